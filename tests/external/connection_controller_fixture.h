#pragma once

// The connection controller with fakes at every seam: browsers that finish
// with scripted results and sessions, a login window the test closes, a
// keychain with failure injection, and an engine that answers each action
// and may change the registry as the real one would.

#include "external/external_connection_controller.h"
#include "platform/exclusive_file_lock.h"
#include "platform/serial_queue.h"
#include "support/fake_clock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <deque>
#include <map>
#include <mutex>

namespace fw::testing {

// How one scripted browser ends.
struct ReaderScript {
    std::optional<Json> result;
    QString failure;
    SessionExportOutcome exported;
};

inline ReaderScript readsPage(const char* page, const char* session)
{
    return ReaderScript{Json{{"page", page}}, QString(), SessionExportOutcome{true, Json{{"cookies", session}}}};
}
inline ReaderScript failsWith(const char* failure)
{
    return ReaderScript{std::nullopt, QString::fromLatin1(failure), {}};
}

class FakeReader;

class ConnectionControllerFixture : public ::testing::Test {
protected:
    ConnectionControllerFixture();
    ~ConnectionControllerFixture() override;

    void writeConfig(bool writable);
    void writeRegistry(const JsonList& connections);
    Json registry() const;
    std::unique_ptr<external::ExternalConnectionController> makeController();

    QStringList actions() const;
    const Json& request(const char* action) const;
    // Runs the event loop until the condition holds (or fails the test).
    void settle(const std::function<bool()>& done, const char* what);
    // The same without waiting for the global queue, where a held engine
    // run or keyring step may sit.
    bool waitFor(const std::function<bool()>& done, const char* what);
    void settleIdle();
    bool lockFree(const QString& path) const;

    QTemporaryDir dir;
    test::FakeClock clock;
    // Browsers in the order they were made; each takes the next script.
    std::deque<ReaderScript> scripts;
    std::vector<FakeReader*> readers;
    std::vector<ConnectionReaderOptions> readerOptions;
    std::vector<std::optional<Json>> startSessions;
    std::vector<std::optional<QUrl>> startURLs;
    int windowsShown = 0;
    std::function<void()> closeWindowByHand;
    bool windowClosed = false;
    // Keychain.
    mutable std::mutex guard;
    std::map<QString, Json> vault;
    QStringList vaultLog;
    QStringList failingSaves, failingReads, failingDeletes;
    // Engine.
    std::vector<Json> requests;
    QStringList failingActions;
    std::function<void(const Json& request)> engineEffect;
    // Each entry holds the engine's next run of that action: its effect and
    // its answer wait until the test releases it, as an engine still at
    // work would.
    QStringList heldActions;
    std::vector<std::pair<QString, std::function<void()>>> heldRuns;
    bool holding(const char* action) const;
    void releaseHeld(const char* action);
    QStringList messages;
    int usageRecords = 0;
    QStringList usageOutcomes;
    int agentRequests = 0;
    int cleared = 0;
    // How many of the browsers made are still alive.
    std::shared_ptr<int> liveReaders = std::make_shared<int>(0);
    // Changes the fakes before the controller takes them (a real keychain).
    std::function<void(ConnectionControllerServices&)> adjustServices;
};

class FakeReader final : public ConnectionReader {
public:
    FakeReader(std::vector<std::optional<Json>>& sessions, std::vector<std::optional<QUrl>>& urls,
               std::optional<ReaderScript> script, Json connection)
        : m_sessions(sessions), m_urls(urls), m_index(sessions.size()), m_script(std::move(script)),
          m_connection(std::move(connection))
    {
        sessions.emplace_back();
        urls.emplace_back();
    }
    ~FakeReader() override
    {
        if (live)
            --*live;
    }
    void start(const std::optional<Json>& session, const std::optional<QUrl>& url) override
    {
        started = true;
        // Kept by the fixture: the controller may drop this reader.
        m_sessions[m_index] = session;
        m_urls[m_index] = url;
        startSession = session;
        startURL = url;
        if (!m_script)
            return; // waits, like a window waiting for the student
        finishLater(*m_script);
    }
    // The student (or the script) ends the reading.
    void finishLater(ReaderScript script)
    {
        std::weak_ptr<bool> alive = m_alive;
        runOnMainThread([this, alive, script] {
            if (alive.expired() || finished)
                return;
            finished = true;
            exported = script.exported;
            if (completion)
                completion(script.result, script.failure);
        });
    }
    const Json& connection() const override { return m_connection; }
    const std::vector<Json>& diagnostics() const override { return m_diagnostics; }
    void recordDiagnostic(const QString& event) override { events.append(event); }
    void setMessage(const QString& text) override { message = text; }
    void setChecking(bool value) override { checking = value; }
    void clearFinished() override { finished = false; }
    std::optional<Json> takePendingPassword() override { return std::exchange(pendingPassword, std::nullopt); }
    void stopLoading() override { stopped = true; }
    bool persistentProfile() const override { return false; }
    void exportSession(std::function<void(SessionExportOutcome)> done) override
    {
        runOnMainThread([done, outcome = exported] { done(outcome); });
    }

    bool started = false;
    bool finished = false;
    bool stopped = false;
    bool checking = true;
    std::optional<Json> startSession;
    std::optional<QUrl> startURL;
    QString message;
    QStringList events;
    std::optional<Json> pendingPassword;
    SessionExportOutcome exported;
    std::vector<Json> m_diagnostics;
    // The fixture's count of live browsers, lowered when this one goes.
    std::shared_ptr<int> live;

private:
    std::vector<std::optional<Json>>& m_sessions;
    std::vector<std::optional<QUrl>>& m_urls;
    std::size_t m_index;
    std::optional<ReaderScript> m_script;
    Json m_connection;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

class FakeLoginWindow final : public ConnectionLoginWindow {
public:
    // Holds the browser it shows, as the real window does.
    FakeLoginWindow(std::shared_ptr<ConnectionReader> reader, std::function<void()> willClose)
        : m_reader(std::move(reader)), m_willClose(std::move(willClose))
    {
    }
    void close() override
    {
        if (std::exchange(m_closed, true))
            return;
        m_willClose();
    }

private:
    std::shared_ptr<ConnectionReader> m_reader;
    std::function<void()> m_willClose;
    bool m_closed = false;
};

} // namespace fw::testing
