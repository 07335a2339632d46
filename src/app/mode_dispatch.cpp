#include "mode_dispatch.h"

#include "background_modes.h"
#include "connection_controller_factory.h"
#include "credential_probe.h"
#include "observation_request.h"
#include "offline_check.h"
#include "pdf_text_modes.h"
#include "worker/external_worker.h"

#include "external/browser/identity_probe.h"

#include <cstdio>

namespace fw {
namespace {

void writeError(const char* line)
{
    std::fputs(line, stderr);
    std::fflush(stderr);
}

} // namespace

std::optional<int> runCommandLineRole(const ProgramArguments& arguments)
{
    const QStringList& all = arguments.all();

    // A document reader this program started in a limited child: its
    // arguments are its own, whatever the path after them says.
    if (const auto status = runLimitedReaderRole(all))
        return status;

    if (arguments.contains(QStringLiteral("--external-observation-check"))
        || arguments.contains(QStringLiteral("--observation-profile"))) {
        if (!parseObservationRequest(all.mid(1))) {
            writeError("Explicit isolated source observation arguments required.\n");
            return 64;
        }
    }
    if (arguments.contains(QStringLiteral("--background-sync")))
        return runBackgroundSync();
    if (arguments.contains(QStringLiteral("--beta-scheduler-check")))
        return runBackgroundSchedulerCheck();
    if (const auto status = runIntelligenceTextMode(all))
        return status;
    if (const auto status = runLocationTextMode(all))
        return status;
    if (arguments.contains(QStringLiteral("--student-offline-check")))
        return runStudentOfflineCheck(arguments);
    if (const auto status = runCredentialProbe(arguments))
        return status;
    if (const auto action = arguments.value(QStringLiteral("--identity-browser-probe"))) {
        static int probeArgc = 1;
        static char programName[] = "Fernwhistle";
        static char* probeArgv[] = {programName, nullptr};
        return runIdentityBrowserProbe(probeArgc, probeArgv, *action);
    }
    for (const char* option : {"--external-observation-check", "--external-worker", "--external-check",
                               "--generic-public-connect", "--generic-resume", "--generic-identity-probe"}) {
        if (arguments.contains(QString::fromLatin1(option)))
            return runExternalWorkerProcess(arguments, makeExternalConnectionController);
    }
    return std::nullopt;
}

} // namespace fw
