#pragma once

// What the connection controller needs of one platform browser, and of the
// login window that shows one. The desktop program makes both over the
// embedded web engine; tests make scripted ones. A reader ends through its
// completion, with a result document or a failure code, and may be asked to
// finish again after the controller cleared its finished flag.

#include "core/json_document.h"
#include "core/store/store_services.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace fw {

// How the controller wants a reader made.
struct ConnectionReaderOptions {
    Json connection;
    bool interactive = false;
    // A check's shared, non-persistent website data: readers of one group
    // pass the same key; an empty key means the connection's own persistent
    // profile.
    QString sharedStore;
    bool courseIndex = false;
    bool isolated = false;
    bool freshLogin = false;
};

// What an export of the verified page's session found.
struct SessionExportOutcome {
    // False when the reader had no verified page and cookie store on the
    // connection's platform.
    bool exportable = false;
    // The session document; nothing when none could be built.
    std::optional<Json> session;
};

class ConnectionReader {
public:
    virtual ~ConnectionReader() = default;

    std::function<void(std::optional<Json> result, const QString& failure)> completion;
    std::function<void()> onAuthenticationRequired;
    std::function<void(const Json& event)> onDiagnostic;
    std::optional<ExternalRuntime> identityRuntime;

    virtual void start(const std::optional<Json>& session, const std::optional<QUrl>& url) = 0;
    virtual const Json& connection() const = 0;
    virtual const std::vector<Json>& diagnostics() const = 0;
    // Records an event without fields.
    virtual void recordDiagnostic(const QString& event) = 0;
    virtual void setMessage(const QString& message) = 0;
    virtual void setChecking(bool checking) = 0;
    // Lets the reader finish again.
    virtual void clearFinished() = 0;
    virtual std::optional<Json> takePendingPassword() = 0;
    virtual void stopLoading() = 0;
    virtual bool persistentProfile() const = 0;
    // Turns the verified page's cookies into a session document; the
    // outcome comes on the main thread.
    virtual void exportSession(std::function<void(SessionExportOutcome)> done) = 0;
};

// A reader that keeps nothing and shows nothing: no diagnostics, no
// password, no profile; messages and state changes go nowhere. Readers that
// only decide how a reading ends (no browser at all, a script) build on it.
class QuietConnectionReader : public ConnectionReader {
public:
    explicit QuietConnectionReader(Json connection) : m_connection(std::move(connection)) {}
    const Json& connection() const override { return m_connection; }
    const std::vector<Json>& diagnostics() const override { return m_diagnostics; }
    void recordDiagnostic(const QString&) override {}
    void setMessage(const QString&) override {}
    void setChecking(bool) override {}
    void clearFinished() override {}
    std::optional<Json> takePendingPassword() override { return std::nullopt; }
    void stopLoading() override {}
    bool persistentProfile() const override { return false; }

private:
    Json m_connection;
    std::vector<Json> m_diagnostics;
};

// The login window around the reader of a sign-in. Closing it, by the
// student or by close(), calls willClose once. The window holds the reader
// it shows: whatever else lets the sign-in go, its browser outlives the
// window's views of it.
class ConnectionLoginWindow {
public:
    virtual ~ConnectionLoginWindow() = default;
    virtual void close() = 0;
};

struct ConnectionSurfaces {
    std::function<std::unique_ptr<ConnectionReader>(const ConnectionReaderOptions&)> makeReader;
    // Shows the window hosting the reader; willClose runs when it closes.
    std::function<std::unique_ptr<ConnectionLoginWindow>(std::shared_ptr<ConnectionReader> reader,
                                                         std::function<void()> willClose)>
        showLoginWindow;
    // Removes the website data of the connection's persistent profile;
    // done(false) when the profile's data could not be reached (another
    // process holds it) and so is still there.
    std::function<void(const Json& connection, std::function<void(bool cleared)> done)> clearPersistentDataStore;
    // Forgets a check's shared website data once its group is done.
    std::function<void(const QString& sharedStore)> dropSharedStore;
};

} // namespace fw
