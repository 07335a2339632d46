#include "program_entry.h"

#include "mode_dispatch.h"
#include "private_settings.h"
#include "program_arguments.h"
#include "settings_file_guard.h"
#include "shell/app_delegate.h"

#include "core/project_home.h"
#include "external/browser/web_runtime.h"
#include "platform/desktop_file_portal.h"
#include "platform/secure_file.h"
#include "platform/serial_queue.h"

#include <QDBusConnection>
#include <QGuiApplication>

namespace fw {

int runProgram(int argc, char** argv)
{
    // Everything this program and the engine it runs create holds the
    // student's data or traces of it: settings, pictures of the pages,
    // documents, logs, folders. The umask makes each one private from its
    // creation, also where a library (settings, caches) picks the mode.
    makeNewFilesPrivate();

    // Command-line roles are chosen from the raw arguments before any
    // application object exists, so Qt's own options never take part.
    const ProgramArguments arguments = ProgramArguments::fromArgv(argc, argv);
    // The roles drain their own queues while their application exists; this
    // catches what a role without one left behind.
    if (const auto status = runCommandLineRole(arguments))
        return finishQueuedWork(*status);

    // The project folder is settled before any window exists: a preview
    // bundle whose isolated home is unusable stops here with status 64.
    // The central store resolves it again when it is created.
    (void)resolveProjectHome();

    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Fernwhistle"));
    QGuiApplication::setOrganizationName(QStringLiteral("Fernwhistle"));
    QGuiApplication::setDesktopFileName(QStringLiteral("local.fernwhistle.beta"));
    guardSettingsFile();
    makeSettingsFilePrivate();
    // The file choosers and the exports' save panels ask the desktop's own
    // dialog first.
    setFilePortalBus(QDBusConnection::sessionBus());

    int status = 1;
    {
        AppDelegate delegate(arguments);
        // The self-check flags end the run with their own status.
        if (delegate.finishLaunching())
            status = QGuiApplication::exec();
    }
    // So are the sign-in windows and background checks: the web engine's
    // processes end with the program, not after it.
    endWebProcesses();
    // The window is gone; what it queued (usage records, diagnostics) lands
    // before the run ends.
    return finishQueuedWork(status);
}

} // namespace fw
