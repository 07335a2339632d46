/*
 * Gives each test a temporary directory with a configuration and a registry file, and a controller
 * whose outside services are closures over the fixture's members. A test sets scripts and failure
 * lists, starts the controller, and runs the event loop through settle until its callback or
 * message arrives. The closures log every call in order, so the test then compares those logs. The
 * files are the state shared between the test, the fake engine and the controller, and can be
 * rewritten in the middle of a run.
 */
#include "connection_controller_fixture.h"

namespace fw::testing {

// The folders must exist before the registry is written, because opening a QFile for writing does
// not create them.
ConnectionControllerFixture::ConnectionControllerFixture()
{
    QDir(dir.path()).mkpath(QStringLiteral("cache"));
    QDir(dir.path()).mkpath(QStringLiteral("data"));
    writeConfig(true);
    writeRegistry({});
}

// Queued work and posted callbacks capture this fixture, so they are run off before its members
// go.
ConnectionControllerFixture::~ConnectionControllerFixture()
{
    waitForGlobalQueueIdle();
    QCoreApplication::processEvents();
}

void ConnectionControllerFixture::writeConfig(bool writable)
{
    QFile config(dir.filePath(QStringLiteral("config.json")));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly | QIODevice::Truncate));
    config.write(Json{{"setup_complete", true}, {"daily_writes_enabled", writable}}.dump().c_str());
}

void ConnectionControllerFixture::writeRegistry(const JsonList& connections)
{
    QFile file(dir.filePath(QStringLiteral("data/external_grade_state.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(Json{{"connections", connections}}.dump().c_str());
}

// A registry that cannot be opened reads as an empty object, without a "connections" key.
Json ConnectionControllerFixture::registry() const
{
    QFile file(dir.filePath(QStringLiteral("data/external_grade_state.json")));
    if (!file.open(QIODevice::ReadOnly))
        return Json::object();
    return Json::parse(file.readAll().toStdString());
}

// Everything a test wants to change through adjustServices must be set before this call. The
// controller refers back to the fixture and must not outlive it.
std::unique_ptr<external::ExternalConnectionController> ConnectionControllerFixture::makeController()
{
    ConnectionControllerServices services;
    services.clock = &clock;
    services.runEngine = [this](const ExternalRuntime&, const Json& request, EngineSourceActionCompletion done) {
        // Recorded before the outcome is decided, so actions() also lists refused and held
        // requests.
        requests.push_back(request);
        const QString action = stringValue(request, "action");
        auto answer = [this, request, action, done] {
            const bool ok = !failingActions.contains(action);
            // The effect comes before the posted answer, as the controller may read the registry
            // as soon as it is told. A failing action changes nothing.
            if (ok && engineEffect)
                engineEffect(request);
            runOnMainThread([done, ok, action] { done(ok, "reply " + action); });
        };
        // removeOne uses up one entry, so naming an action twice holds its next two runs.
        if (heldActions.removeOne(action)) {
            heldRuns.emplace_back(action, std::move(answer));
            return;
        }
        answer();
    };
    services.readVaultItem = [this](const QString& account, bool interaction) {
        // The keychain closures share one mutex, which keeps the log and the items consistent if
        // calls come from a queue's thread.
        std::lock_guard lock(guard);
        vaultLog.append((interaction ? "read! " : "read ") + account);
        if (failingReads.contains(account) || !vault.count(account))
            throw std::runtime_error("no item");
        return vault.at(account);
    };
    services.saveVaultItem = [this](const Json& value, const QString& account) {
        std::lock_guard lock(guard);
        vaultLog.append("save " + account);
        // "password.*" is a wildcard for accounts whose generated name the test cannot know
        // beforehand.
        if (failingSaves.contains(account) || (account.startsWith("password.") && failingSaves.contains("password.*")))
            throw std::runtime_error("refused");
        vault[account] = value;
    };
    services.deleteVaultItem = [this](const QString& account) {
        std::lock_guard lock(guard);
        vaultLog.append("delete " + account);
        if (failingDeletes.contains(account))
            throw std::runtime_error("refused");
        vault.erase(account);
    };
    services.surfaces.makeReader = [this](const ConnectionReaderOptions& options) -> std::unique_ptr<ConnectionReader> {
        std::optional<ReaderScript> script;
        // With no script left the reader is made without one and stays open until the test calls
        // finishLater.
        if (!scripts.empty()) {
            script = scripts.front();
            scripts.pop_front();
        }
        auto reader = std::make_unique<FakeReader>(startSessions, startURLs, script, options.connection);
        reader->live = liveReaders;
        ++*liveReaders;
        // A plain pointer: the controller owns the reader, and the entry is valid only while it
        // keeps it. Start sessions and URLs are therefore stored in the fixture.
        readers.push_back(reader.get());
        readerOptions.push_back(options);
        return reader;
    };
    services.surfaces.showLoginWindow = [this](std::shared_ptr<ConnectionReader> reader, std::function<void()> willClose)
        -> std::unique_ptr<ConnectionLoginWindow> {
        ++windowsShown;
        windowClosed = false;
        auto window = std::make_unique<FakeLoginWindow>(std::move(reader), [this, willClose] {
            windowClosed = true;
            willClose();
        });
        FakeLoginWindow* raw = window.get();
        // Refers to the latest window without owning it, so it may be called only while that
        // window exists.
        closeWindowByHand = [raw] { raw->close(); };
        return window;
    };
    services.surfaces.clearPersistentDataStore = [this](const Json&, std::function<void(bool)> done) {
        ++cleared;
        done(true);
    };
    services.ensureExternalGradesAgent = [this] { ++agentRequests; };
    services.recordCheckUsage = [this](const QString&, bool succeeded, const QDateTime&, std::function<void()> done) {
        ++usageRecords;
        usageOutcomes.append(succeeded ? "success" : "failure");
        runOnMainThread(done);
    };
    int next = 0;
    // The counter lives in the closure, so a new controller begins again at NEW-1.
    services.newCredentialID = [next]() mutable { return QStringLiteral("NEW-%1").arg(++next); };
    // Runs last, so it can replace any of the fakes above.
    if (adjustServices)
        adjustServices(services);
    auto controller = std::make_unique<external::ExternalConnectionController>(
        ExternalRuntime{dir.path(), QStringLiteral("python3")}, services);
    controller->onChange = [this](const QString& message) { messages.append(message); };
    // Every confirmation is answered yes at once.
    controller->confirm = [](const ConfirmationAlert&, ConfirmationAnswer answer) { answer(true); };
    return controller;
}

bool ConnectionControllerFixture::holding(const char* action) const
{
    return std::any_of(heldRuns.begin(), heldRuns.end(), [&](const auto& run) { return run.first == QLatin1String(action); });
}

void ConnectionControllerFixture::releaseHeld(const char* action)
{
    const auto run = std::find_if(heldRuns.begin(), heldRuns.end(),
                                  [&](const auto& held) { return held.first == QLatin1String(action); });
    ASSERT_NE(run, heldRuns.end()) << "no held " << action;
    // Copied out first, since erasing the entry destroys the stored function.
    const std::function<void()> answer = run->second;
    heldRuns.erase(run);
    answer();
}

QStringList ConnectionControllerFixture::actions() const
{
    QStringList names;
    for (const Json& request : requests)
        names.append(stringValue(request, "action"));
    return names;
}

// Returns the first match, and a reference into requests that a later engine call may invalidate.
// If there is none the test fails but goes on with an empty object.
const Json& ConnectionControllerFixture::request(const char* action) const
{
    static const Json none = Json::object();
    for (const Json& request : requests)
        if (stringValue(request, "action") == QLatin1String(action))
            return request;
    ADD_FAILURE() << "no request " << action;
    return none;
}

void ConnectionControllerFixture::settle(const std::function<bool()>& done, const char* what)
{
    // Draining after the condition lets work that follows the callback finish, such as releasing a
    // lock.
    if (waitFor(done, what))
        settleIdle();
}

bool ConnectionControllerFixture::waitFor(const std::function<bool()>& done, const char* what)
{
    const bool reached = QTest::qWaitFor(
        [&] {
            QCoreApplication::processEvents();
            return done();
        },
        30000);
    EXPECT_TRUE(reached) << "never reached: " << what << "; engine saw " << actions().join(' ').toStdString()
                         << "; said " << messages.join(" | ").toStdString();
    return reached;
}

// Work can hop between the global queue and the main thread, each step posting the next. Five
// rounds follow such a chain for several hops; one round would stop after the first.
void ConnectionControllerFixture::settleIdle()
{
    for (int i = 0; i < 5; ++i) {
        waitForGlobalQueueIdle();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
}

// Takes the lock only to test it and gives it back at once, so asking leaves nothing held.
bool ConnectionControllerFixture::lockFree(const QString& path) const
{
    const std::optional<int> fd = tryExclusiveFileLock(path);
    if (fd)
        releaseFileLock(*fd);
    return fd.has_value();
}

} // namespace fw::testing
