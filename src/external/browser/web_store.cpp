#include "web_store.h"

#include "later_release.h"

#include "platform/exclusive_file_lock.h"
#include "platform/secure_file.h"

#include <QHash>
#include <QStandardPaths>

#include <webkit/webkit.h>

namespace fw {
namespace {

std::optional<WebStore::TestNetwork>& testNetwork()
{
    static std::optional<WebStore::TestNetwork> network;
    return network;
}

// One store per profile per process; weak, so a profile is unlocked when
// its last browser is gone.
QHash<QString, std::weak_ptr<WebStore>>& openStores()
{
    static QHash<QString, std::weak_ptr<WebStore>> stores;
    return stores;
}

// The store's network session outlives the call's answer (later_release.h).
template <typename F>
struct Callback {
    F function;
    LaterRelease session;
};

QDateTime cookieExpiry(SoupCookie* cookie)
{
    GDateTime* expires = soup_cookie_get_expires(cookie);
    if (!expires)
        return {};
    return QDateTime::fromSecsSinceEpoch(g_date_time_to_unix(expires), Qt::UTC);
}

} // namespace

WebStore::WebStore(WebKitNetworkSession* session, int lockFD)
    : m_session(session), m_lockFD(lockFD)
{
    applyTestNetwork(m_session);
    // Downloads never happen: no response becomes a file.
    g_signal_connect(m_session, "download-started",
                     G_CALLBACK(+[](WebKitNetworkSession*, WebKitDownload* download, gpointer) {
                         webkit_download_cancel(download);
                     }),
                     nullptr);
}

WebStore::~WebStore()
{
    if (m_session)
        g_object_unref(m_session);
    releaseFileLock(m_lockFD);
}

QString WebStore::profileFolder(const QUuid& profile)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Fernwhistle/WebProfiles/") + profile.toString(QUuid::WithoutBraces).toUpper();
}

std::shared_ptr<WebStore> WebStore::persistent(const QUuid& profile)
{
    const QString folder = profileFolder(profile);
    if (auto open = openStores().value(folder).lock())
        return open;
    if (!ensurePrivateFolder(folder))
        return nullptr;
    const auto lock = tryExclusiveFileLock(folder + QStringLiteral("/profile.lock"));
    if (!lock)
        return nullptr;
    const QByteArray data = QFile::encodeName(folder + QStringLiteral("/data"));
    const QByteArray cache = QFile::encodeName(folder + QStringLiteral("/cache"));
    WebKitNetworkSession* session = webkit_network_session_new(data.constData(), cache.constData());
    // Without a cookie database WebKitGTK keeps no cookie between runs.
    const QByteArray cookies = QFile::encodeName(folder + QStringLiteral("/cookies.sqlite"));
    webkit_cookie_manager_set_persistent_storage(webkit_network_session_get_cookie_manager(session),
                                                 cookies.constData(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    std::shared_ptr<WebStore> store(new WebStore(session, *lock));
    openStores().insert(folder, store);
    return store;
}

std::shared_ptr<WebStore> WebStore::ephemeral()
{
    return std::shared_ptr<WebStore>(new WebStore(webkit_network_session_new_ephemeral(), -1));
}

bool WebStore::isPersistent() const
{
    return !webkit_network_session_is_ephemeral(m_session);
}

void WebStore::clear(std::function<void(bool cleared)> done)
{
    auto* callback = new Callback<std::function<void(bool)>>{std::move(done), LaterRelease(m_session)};
    webkit_website_data_manager_clear(
        webkit_network_session_get_website_data_manager(m_session), WEBKIT_WEBSITE_DATA_ALL, 0, nullptr,
        +[](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Callback<std::function<void(bool)>>> callback(
                static_cast<Callback<std::function<void(bool)>>*>(data));
            GError* error = nullptr;
            const bool cleared = webkit_website_data_manager_clear_finish(WEBKIT_WEBSITE_DATA_MANAGER(source),
                                                                           result, &error);
            g_clear_error(&error);
            if (callback->function)
                callback->function(cleared);
        },
        callback);
}

void WebStore::allCookies(std::function<void(std::optional<std::vector<BrowserCookie>>)> done)
{
    using Done = std::function<void(std::optional<std::vector<BrowserCookie>>)>;
    auto* callback = new Callback<Done>{std::move(done), LaterRelease(m_session)};
    webkit_cookie_manager_get_all_cookies(
        webkit_network_session_get_cookie_manager(m_session), nullptr,
        +[](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Callback<Done>> callback(static_cast<Callback<Done>*>(data));
            GError* error = nullptr;
            GList* list = webkit_cookie_manager_get_all_cookies_finish(WEBKIT_COOKIE_MANAGER(source), result, &error);
            if (error) {
                g_error_free(error);
                callback->function(std::nullopt);
                return;
            }
            std::vector<BrowserCookie> cookies;
            for (GList* item = list; item; item = item->next) {
                auto* cookie = static_cast<SoupCookie*>(item->data);
                BrowserCookie copy;
                copy.name = QString::fromUtf8(soup_cookie_get_name(cookie));
                copy.value = QString::fromUtf8(soup_cookie_get_value(cookie));
                copy.domain = QString::fromUtf8(soup_cookie_get_domain(cookie));
                copy.path = QString::fromUtf8(soup_cookie_get_path(cookie));
                copy.secure = soup_cookie_get_secure(cookie);
                copy.httpOnly = soup_cookie_get_http_only(cookie);
                const QDateTime expires = cookieExpiry(cookie);
                if (expires.isValid())
                    copy.expires = expires;
                cookies.push_back(std::move(copy));
            }
            g_list_free_full(list, reinterpret_cast<GDestroyNotify>(soup_cookie_free));
            callback->function(std::move(cookies));
        },
        callback);
}

void WebStore::addCookie(const BrowserCookie& cookie, std::function<void(bool added)> done)
{
    const QByteArray name = cookie.name.toUtf8();
    const QByteArray value = cookie.value.toUtf8();
    const QByteArray domain = cookie.domain.toUtf8();
    const QByteArray path = cookie.path.toUtf8();
    SoupCookie* soupCookie = soup_cookie_new(name.constData(), value.constData(), domain.constData(),
                                             path.constData(), -1);
    if (!soupCookie) {
        done(false);
        return;
    }
    soup_cookie_set_secure(soupCookie, cookie.secure);
    soup_cookie_set_http_only(soupCookie, cookie.httpOnly);
    if (cookie.expires) {
        GDateTime* expires = g_date_time_new_from_unix_utc(cookie.expires->toSecsSinceEpoch());
        soup_cookie_set_expires(soupCookie, expires);
        g_date_time_unref(expires);
    }
    auto* callback = new Callback<std::function<void(bool)>>{std::move(done), LaterRelease(m_session)};
    webkit_cookie_manager_add_cookie(
        webkit_network_session_get_cookie_manager(m_session), soupCookie, nullptr,
        +[](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Callback<std::function<void(bool)>>> callback(
                static_cast<Callback<std::function<void(bool)>>*>(data));
            GError* error = nullptr;
            const bool added = webkit_cookie_manager_add_cookie_finish(WEBKIT_COOKIE_MANAGER(source), result, &error);
            g_clear_error(&error);
            callback->function(added);
        },
        callback);
    soup_cookie_free(soupCookie);
}

void WebStore::setTestNetworkForTesting(const std::optional<TestNetwork>& network)
{
    testNetwork() = network;
}

void WebStore::applyTestNetwork(WebKitNetworkSession* session)
{
    const auto& network = testNetwork();
    if (!network)
        return;
    if (!network->proxy.isEmpty()) {
        const QByteArray proxy = network->proxy.toUtf8();
        WebKitNetworkProxySettings* settings = webkit_network_proxy_settings_new(proxy.constData(), nullptr);
        webkit_network_session_set_proxy_settings(session, WEBKIT_NETWORK_PROXY_MODE_CUSTOM, settings);
        webkit_network_proxy_settings_free(settings);
    }
    if (!network->certificatePem.isEmpty()) {
        GError* error = nullptr;
        GTlsCertificate* certificate
            = g_tls_certificate_new_from_pem(network->certificatePem.constData(), network->certificatePem.size(), &error);
        g_clear_error(&error);
        if (certificate) {
            for (const QString& host : network->hosts)
                webkit_network_session_allow_tls_certificate_for_host(session, certificate, host.toUtf8().constData());
            g_object_unref(certificate);
        }
    }
}

} // namespace fw
