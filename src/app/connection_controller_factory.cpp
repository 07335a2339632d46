#include "connection_controller_factory.h"

#include "external/agent/external_grades_agent.h"
#include "external/login/browser_connection_reader.h"
#include "shell/connection_check_usage.h"

namespace fw {

std::unique_ptr<ExternalConnectionController> makeExternalConnectionController(const ExternalRuntime& runtime)
{
    return makeConnectionControllerWith(runtime, ConnectionControllerServices{});
}

std::unique_ptr<ExternalConnectionController> makeConnectionControllerWith(const ExternalRuntime& runtime,
                                                                           ConnectionControllerServices services)
{
    if (!services.surfaces.makeReader && !services.surfaces.showLoginWindow)
        services.surfaces = desktopConnectionSurfaces();
    if (!services.recordCheckUsage)
        services.recordCheckUsage = connectionCheckUsageRecorder(runtime.project);
    if (!services.ensureExternalGradesAgent)
        services.ensureExternalGradesAgent = [runtime] { ensureExternalGradesAgent(runtime); };
    return std::make_unique<external::ExternalConnectionController>(runtime, std::move(services));
}

} // namespace fw
