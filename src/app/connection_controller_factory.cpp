/*
 * Builds the connection controller by filling the services the caller left empty with the desktop
 * program's own, then handing the completed set to the controller. The plain factory is the same
 * path with an empty set, so defaults are decided in one place.
 */
#include "connection_controller_factory.h"

#include "external/agent/external_grades_agent.h"
#include "external/login/browser_connection_reader.h"
#include "shell/connection_check_usage.h"
#include "ui/main/views/theme_colours.h"

namespace fw {

namespace {

// The sign-in window in the main window's colours.
LoginWindowPalette themedLoginWindowPalette()
{
    // The palette is filled by position, so the colour names must stay in the order it expects.
    const auto hex = [](const char* name) { return themeColour(QString::fromLatin1(name)).name(); };
    return LoginWindowPalette{hex("background"), hex("card"),  hex("ink"),        hex("secondary"), hex("accent"),
                              hex("textOnAccent"), hex("line"), hex("strongLine"), hex("selection")};
}

} // namespace

std::unique_ptr<ExternalConnectionController> makeExternalConnectionController(const ExternalRuntime& runtime)
{
    return makeConnectionControllerWith(runtime, ConnectionControllerServices{});
}

std::unique_ptr<ExternalConnectionController> makeConnectionControllerWith(const ExternalRuntime& runtime,
                                                                           ConnectionControllerServices services)
{
    // The reader and the sign-in window are defaulted as a pair, only when both are empty.
    if (!services.surfaces.makeReader && !services.surfaces.showLoginWindow)
        services.surfaces = desktopConnectionSurfaces(themedLoginWindowPalette());
    if (!services.recordCheckUsage)
        services.recordCheckUsage = connectionCheckUsageRecorder(runtime.project);
    // The runtime is captured by value because the controller can call this after the factory has
    // returned.
    if (!services.ensureExternalGradesAgent)
        services.ensureExternalGradesAgent = [runtime] { ensureExternalGradesAgent(runtime); };
    return std::make_unique<external::ExternalConnectionController>(runtime, std::move(services));
}

} // namespace fw
