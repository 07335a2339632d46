// The external worker's background check modes as the program entry runs
// them, in a process of their own, over a scripted platform browser that
// reports many diagnostics and a diagnostics writer slowed down the way a
// busy disk at idle priority slows it. Tests judge how the process ends:
// its status, its lines and what reached the disk.
//
// FW_TEST_DIAGNOSTIC_EVENTS: how many events the browser reports (default 40).
// FW_TEST_DIAGNOSTIC_WRITE_DELAY_MS: the wait before each write (default 0).
#include "app/connection_controller_factory.h"
#include "app/program_arguments.h"
#include "app/worker/external_worker.h"
#include "external/connection_diagnostics_log.h"
#include "platform/serial_queue.h"
#include "support/test_paths.h"

#include <QThread>

#include <string>

namespace {

using namespace fw;

int environmentNumber(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

// Reports its events as soon as it starts, then reads the page.
class ScriptedCheckReader final : public QuietConnectionReader {
public:
    ScriptedCheckReader(Json connection, int events) : QuietConnectionReader(std::move(connection)), m_events(events) {}

    void start(const std::optional<Json>&, const std::optional<QUrl>&) override
    {
        for (int i = 0; i < m_events; ++i) {
            if (onDiagnostic)
                onDiagnostic(Json{{"event", "navigation_finished"}, {"time", "t" + std::to_string(i)},
                                  {"reader_mode", "background"}, {"url", "https://platform.example/private"}});
        }
        std::weak_ptr<bool> alive = m_alive;
        runOnMainThread([this, alive] {
            if (!alive.expired() && completion)
                completion(Json{{"page", "grades"}}, QString());
        });
    }
    void exportSession(std::function<void(SessionExportOutcome)> done) override
    {
        runOnMainThread([done] { done(SessionExportOutcome{true, Json{{"cookies", "S"}}}); });
    }

private:
    int m_events;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace

int main(int argc, char** argv)
{
    fw::test::useBuildBundle();
    const int events = environmentNumber("FW_TEST_DIAGNOSTIC_EVENTS", 40);
    const int delayMs = environmentNumber("FW_TEST_DIAGNOSTIC_WRITE_DELAY_MS", 0);
    setConnectionDiagnosticsWriteHook([delayMs] { QThread::msleep(static_cast<unsigned long>(delayMs)); });

    const auto makeController = [events](const ExternalRuntime& runtime) {
        ConnectionControllerServices services;
        services.surfaces.makeReader = [events](const ConnectionReaderOptions& options) {
            return std::make_unique<ScriptedCheckReader>(options.connection, events);
        };
        services.readVaultItem = [](const QString&, bool) { return Json{{"cookies", "S"}}; };
        services.saveVaultItem = [](const Json&, const QString&) {};
        services.deleteVaultItem = [](const QString&) {};
        // The engine (the build's stand-in) and the usage record are the
        // program's own.
        return makeConnectionControllerWith(runtime, std::move(services));
    };
    return runExternalWorkerProcess(ProgramArguments::fromArgv(argc, argv), makeController, [] { return true; });
}
