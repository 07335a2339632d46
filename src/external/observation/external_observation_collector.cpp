/*
 * Runs one timed observation of a single external connection and writes its outcome to an output
 * profile. The constructor checks the project, profile and connection record, and throws if one is
 * refused. After that, start() reads the vault item on a background queue, returns to the main
 * thread to launch the browser, and passes what comes back to finish(). The deadline, a failed
 * read, a failed launch and the browser's end all lead to finish(), where the first caller wins
 * and the write goes to a background queue.
 */
#include "external_observation_collector.h"

#include "external/browser/external_browser.h"
#include "external/browser/web_runtime.h"
#include "external/browser/web_store.h"
#include "external/external_grade_state.h"
#include "external/external_session_vault.h"

#include "core/platform_error.h"
#include "core/write_gate.h"
#include "platform/serial_queue.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace fw {
namespace {

constexpr int kConnectionRefused = 3;
constexpr int kFolderRefused = 2;

// The platform browser reading one course page, with a store that keeps
// nothing and no saved launch sessions.
class PlatformObservationBrowser final : public ObservationBrowser {
public:
    PlatformObservationBrowser(const Json& connection, const Json& seed, std::function<void(std::optional<Json>)> done)
        : m_browser(std::make_unique<ExternalBrowser>(connection, false, WebStore::ephemeral(), false, true, false))
    {
        // The completion is set before start() because the browser may end inside that call. Its
        // text argument is dropped, so a failure reaches the collector only as an empty result.
        m_browser->completion = [done = std::move(done)](std::optional<Json> result, const QString&) { done(result); };
        m_browser->start(seed, std::nullopt);
    }
    ~PlatformObservationBrowser() override
    {
        // Loading is stopped in each web view, popups included, while the browser still exists;
        // the member is destroyed only after this body.
        for (WebView* view : m_browser->allWebViews())
            view->stopLoading();
    }

private:
    std::unique_ptr<ExternalBrowser> m_browser;
};

void writeLine(FILE* stream, const QString& text)
{
    std::fputs(text.toUtf8().constData(), stream);
    std::fflush(stream);
}

} // namespace

ObservationCollectorServices ObservationCollectorServices::real()
{
    ObservationCollectorServices services;
    services.readVaultItem = [](const QString& account) { return ExternalSessionVault::readVaultItem(account, false); };
    services.launchBrowser = [](const Json& connection, const Json& seed,
                                std::function<void(std::optional<Json>)> done) -> std::unique_ptr<ObservationBrowser> {
        // A null return makes launchBrowser() finish at once without an observation instead of
        // waiting for the deadline.
        if (!ensureWebRuntime())
            return nullptr;
        return std::make_unique<PlatformObservationBrowser>(connection, seed, std::move(done));
    };
    return services;
}

QStringList ExternalObservationCollector::protectedFolders(const QString& project)
{
    return {project + QStringLiteral("/data"), project + QStringLiteral("/cache"), project + QStringLiteral("/logs")};
}

// m_self is a shared cell holding the collector's address. Queued callbacks keep only a weak
// pointer to it and the destructor clears it, so a callback that runs late finds nothing and
// returns.
ExternalObservationCollector::ExternalObservationCollector(const QString& connectionID, const QString& profile,
                                                           ExternalRuntime runtime, std::function<void(bool)> done,
                                                           ObservationCollectorServices services)
    : m_runtime(std::move(runtime)), m_done(std::move(done)), m_services(std::move(services)),
      m_clock(m_services.clock ? *m_services.clock : Clock::current()),
      m_self(std::make_shared<ExternalObservationCollector*>(this))
{
    m_startedAt = m_clock.now();
    // A read-only project is never observed.
    if (!dailyWritesEnabled(m_runtime.project))
        throwObservationError(kConnectionRefused);
    m_output = openObservationProfile(connectionID, profile, protectedFolders(m_runtime.project));
    const QString project = QFileInfo(m_runtime.project).canonicalFilePath();
    // The protected folders are only three subfolders, so the project root itself is compared
    // here. Both the cleaned and the canonical spelling are tried, because a project reached
    // through a symbolic link has two different paths.
    if (m_output->root == QDir::cleanPath(m_runtime.project) || m_output->root == project)
        throwObservationError(kFolderRefused);

    const Json registry = loadExternalGradeState(m_runtime);
    JsonList matching;
    for (const Json& record : dictionaryArrayValue(registry, "connections")) {
        if (stringValue(record, "id") == connectionID)
            matching.push_back(record);
    }
    // Exactly one record must carry the ID. None means an unknown connection, and two with the
    // same ID would leave the choice open, so both cases are refused.
    if (matching.size() != 1)
        throwObservationError(kConnectionRefused);
    m_output->validateObservationConnection(matching.front());
    // An entry into an assessment tool is never observed.
    if (stringValue(matching.front(), "reader_kind") == QStringLiteral("generic")
        && strictBoolValue(objectValue(matching.front(), "official_launch_contract"), "assessment_entry"))
        throwObservationError(kConnectionRefused);
    m_connection = matching.front();
}

ExternalObservationCollector::~ExternalObservationCollector()
{
    *m_self = nullptr;
}

void ExternalObservationCollector::start()
{
    std::weak_ptr<ExternalObservationCollector*> weak = m_self;
    m_deadline = m_clock.schedule(kDeadline, false, [weak] {
        if (const auto self = weak.lock(); self && *self)
            (*self)->finish(std::nullopt);
    });
    const QString account = stringValue(m_connection, "credential_id");
    // The reader is copied so that the worker never touches the collector, which may be destroyed
    // while the read is running.
    const auto readVaultItem = m_services.readVaultItem;
    runOnGlobalQueue([weak, account, readVaultItem] {
        std::optional<Json> item;
        try {
            item = readVaultItem(account);
        } catch (...) {
            // A throwing read ends like an empty one: finish() runs without an observation.
            item.reset();
        }
        runOnMainThread([weak, item] {
            const auto self = weak.lock();
            if (!self || !*self)
                return;
            if (item)
                (*self)->launchBrowser(*item);
            else
                (*self)->finish(std::nullopt);
        });
    });
}

void ExternalObservationCollector::launchBrowser(const Json& item)
{
    // The deadline may have fired while the vault was being read; without this check a browser
    // would start after the result was already settled.
    if (m_finished)
        return;
    std::weak_ptr<ExternalObservationCollector*> weak = m_self;
    m_browser = m_services.launchBrowser(m_connection, item, [weak](std::optional<Json> observation) {
        // The browser may end inside its own start; finishing drops it, so
        // the end is taken after the current call.
        runOnMainThread([weak, observation] {
            if (const auto self = weak.lock(); self && *self)
                (*self)->finish(observation);
        });
    });
    if (!m_browser)
        finish(std::nullopt);
}

void ExternalObservationCollector::finish(const std::optional<Json>& observation)
{
    if (m_finished)
        return;
    m_finished = true;
    // Dropping the timer and the browser here ends the page loads before the result is written.
    // The values the worker needs are copied below, so it does not use the collector's members.
    m_deadline.reset();
    m_browser.reset();
    const QDateTime attemptedAt = m_clock.now();
    const QDateTime startedAt = m_startedAt;
    const auto output = m_output;
    const Json connection = m_connection;
    const auto done = m_done;
    Clock* clock = &m_clock;
    runOnGlobalQueue([output, observation, connection, startedAt, attemptedAt, done, clock] {
        bool success = false;
        try {
            const QString path =
                output->writeObservationResult(observation, connection, startedAt, attemptedAt, false, clock->now());
            writeLine(stdout, QString::fromLatin1(kObservationWrittenPrefix) + path + QLatin1Char('\n'));
            // A run without an observation is still written and its path printed, but done
            // receives false. It receives true only when an observation exists and the write did
            // not throw.
            success = observation.has_value();
        } catch (...) {
            writeLine(stderr, QString::fromLatin1(kObservationOutputRefused));
        }
        runOnMainThread([done, success] { done(success); });
    });
}

} // namespace fw
