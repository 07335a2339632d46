// The external worker's background check modes as the program entry runs
// them, in a process of their own, over a scripted platform browser that
// reports many diagnostics and a diagnostics writer slowed down the way a
// busy disk at idle priority slows it. Tests judge how the process ends:
// its status, its lines and what reached the disk.
//
// FW_TEST_DIAGNOSTIC_EVENTS: how many events the browser reports (default 40).
// FW_TEST_DIAGNOSTIC_WRITE_DELAY_MS: the wait before each write (default 0).
// FW_TEST_BUSY_PAGE=1: the browser reads its page in a real web view of
// its own session instead, and the page, once read, stays busy in a script
// that never yields.
#include "app/connection_controller_factory.h"
#include "app/program_arguments.h"
#include "app/worker/external_worker.h"
#include "external/browser/web_runtime.h"
#include "external/browser/web_store.h"
#include "external/browser/web_view.h"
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

// A page that, once its load has ended, never yields again.
const QString kBusyPage = QStringLiteral(
    "<h1>MATH 101 grades</h1><script>addEventListener('load', () => setTimeout(() => { for (;;) {} }, 0));</script>");

// Reads the page in a web view of a session of its own; the page has been
// read once its load ended, and stays busy after.
class BusyPageCheckReader final : public QuietConnectionReader {
public:
    explicit BusyPageCheckReader(Json connection) : QuietConnectionReader(std::move(connection)) {}

    void start(const std::optional<Json>&, const std::optional<QUrl>&) override
    {
        if (!ensureWebRuntime()) {
            runOnMainThread([this] { completion(std::nullopt, QStringLiteral("unsupported_page")); });
            return;
        }
        m_view = std::make_unique<WebView>(WebStore::ephemeral(),
                                           [](const NavigationRequest&, PolicyAnswer answer) { answer(true); });
        WebView::Callbacks callbacks;
        callbacks.loadEnded = [this](LoadOutcome outcome, const QUrl&) {
            std::weak_ptr<bool> alive = m_alive;
            runOnMainThread([this, alive, outcome] {
                if (alive.expired() || !completion)
                    return;
                if (outcome == LoadOutcome::Finished)
                    completion(Json{{"page", "grades"}}, QString());
                else
                    completion(std::nullopt, QStringLiteral("network_unavailable"));
            });
        };
        m_view->setCallbacks(std::move(callbacks));
        m_view->loadHTML(kBusyPage, QUrl(QStringLiteral("https://platform.example/grades")));
    }
    void exportSession(std::function<void(SessionExportOutcome)> done) override
    {
        runOnMainThread([done] { done(SessionExportOutcome{true, Json{{"cookies", "S"}}}); });
    }

private:
    std::unique_ptr<WebView> m_view;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace

int main(int argc, char** argv)
{
    fw::test::useBuildBundle();
    const int events = environmentNumber("FW_TEST_DIAGNOSTIC_EVENTS", 40);
    const int delayMs = environmentNumber("FW_TEST_DIAGNOSTIC_WRITE_DELAY_MS", 0);
    setConnectionDiagnosticsWriteHook([delayMs] { QThread::msleep(static_cast<unsigned long>(delayMs)); });

    const bool busyPage = qgetenv("FW_TEST_BUSY_PAGE") == "1";
    const auto makeController = [events, busyPage](const ExternalRuntime& runtime) {
        ConnectionControllerServices services;
        services.surfaces.makeReader = [events, busyPage](const ConnectionReaderOptions& options)
            -> std::unique_ptr<ConnectionReader> {
            if (busyPage)
                return std::make_unique<BusyPageCheckReader>(options.connection);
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
