#pragma once

// The website data (cookies, web storage, caches) a browser uses: one
// network session per profile identifier per process. A persistent store
// lives in <data location>/Fernwhistle/WebProfiles/<UUID>/ (0700), keeps
// its cookies in a database there, and is held with an exclusive flock on
// a file in that folder, so two processes never use one profile at once.
// Every other store is ephemeral. Main thread only.

#include "external/browser_cookie.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

typedef struct _WebKitNetworkSession WebKitNetworkSession;

namespace fw {

class WebStore {
public:
    ~WebStore();
    WebStore(const WebStore&) = delete;
    WebStore& operator=(const WebStore&) = delete;

    // The process's store for the profile; nothing when its folder cannot
    // be made or another process holds it. Requires ensureWebRuntime().
    static std::shared_ptr<WebStore> persistent(const QUuid& profile);
    // A fresh store that keeps nothing after the process.
    static std::shared_ptr<WebStore> ephemeral();

    // The profile's folder (its data is there even while no store is open).
    static QString profileFolder(const QUuid& profile);

    bool isPersistent() const;
    WebKitNetworkSession* session() const { return m_session; }

    // Removes every kind of website data; done runs when WebKit reports it.
    void clear(std::function<void(bool cleared)> done);

    // Every cookie of the store, in WebKit's order; nothing on an error.
    void allCookies(std::function<void(std::optional<std::vector<BrowserCookie>>)> done);
    // Sets one cookie; done(false) when WebKit refuses it.
    void addCookie(const BrowserCookie& cookie, std::function<void(bool added)> done);

    // Test seams: every store made afterwards sends its traffic through
    // this proxy and accepts this certificate (PEM) for these hosts.
    struct TestNetwork {
        QString proxy; // e.g. "http://127.0.0.1:8080"
        QByteArray certificatePem;
        QStringList hosts;
    };
    static void setTestNetworkForTesting(const std::optional<TestNetwork>& network);

private:
    WebStore(WebKitNetworkSession* session, int lockFD);
    static void applyTestNetwork(WebKitNetworkSession* session);

    WebKitNetworkSession* m_session = nullptr;
    int m_lockFD = -1;
};

} // namespace fw
