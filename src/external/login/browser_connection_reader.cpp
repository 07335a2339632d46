/*
 * Adapts an ExternalBrowser to the ConnectionReader and login view interfaces, and builds the set
 * of functions through which the rest of the program makes readers, shows login windows and clears
 * stored profiles. The constructor wires the browser's callbacks to the reader's own; start then
 * either runs the browser or reports that its profile is taken. When the browser completes, the
 * page it ended on is remembered, and exportSession later uses that page to decide whether a
 * session can be exported and to build the snapshot. Callbacks that may arrive late hold a weak
 * reference to m_alive and do nothing once the reader is gone.
 */
#include "browser_connection_reader.h"

#include "login_window.h"

#include "external/browser/external_browser.h"
#include "external/browser/persistent_data_store.h"
#include "external/browser/web_runtime.h"
#include "external/browser/web_store.h"
#include "external/browser_identity.h"
#include "external/connection_controller_texts.h"
#include "external/session_snapshot.h"
#include "platform/serial_queue.h"

#include <QHash>
#include <QMetaObject>

#include <webkit/webkit.h>

namespace fw {

BrowserConnectionReader::BrowserConnectionReader(const ConnectionReaderOptions& options, std::shared_ptr<WebStore> store)
    : m_browser(std::make_unique<ExternalBrowser>(options.connection, options.interactive, std::move(store),
                                                  options.courseIndex, options.isolated, options.freshLogin))
{
    // The callbacks capture a bare this, so they check this weak pointer before touching a member.
    // A shared pointer here would keep the flag alive and defeat the check.
    std::weak_ptr<bool> alive = m_alive;
    m_browser->completion = [this, alive](std::optional<Json> result, const QString& failure) {
        if (alive.expired())
            return;
        // The page the browser finished on is the one whose session may be kept.
        WebView* page = m_browser->activeWeb() ? m_browser->activeWeb() : &m_browser->web();
        // Recorded before completion is called, so a handler can call exportSession at once. A run
        // without a result clears the page, so an earlier success is not exported after a later
        // failure.
        m_finishedPage = result ? std::optional<QUrl>(page->currentURL()) : std::nullopt;
        if (completion)
            completion(result, failure);
    };
    m_browser->onDiagnostic = [this, alive](const Json& event) {
        if (!alive.expired() && onDiagnostic)
            onDiagnostic(event);
    };
    m_browser->onAuthenticationRequired = [this, alive] {
        if (!alive.expired() && onAuthenticationRequired)
            onAuthenticationRequired();
    };
    // One handler serves every signal below: the view is told that something changed, not what,
    // and reads the current values through the getters.
    const auto publish = [this] {
        if (LoginViewModel::changed)
            LoginViewModel::changed();
    };
    for (auto signal : {&ExternalBrowser::messageChanged, &ExternalBrowser::checkingChanged,
                        &ExternalBrowser::canRememberLoginChanged, &ExternalBrowser::rememberingLoginChanged,
                        &ExternalBrowser::requiresCanvasEntryChanged, &ExternalBrowser::webViewsChanged})
        m_connections.push_back(QObject::connect(m_browser.get(), signal, publish));
}

// The handlers capture this and were connected without a receiver object, so Qt would not drop
// them when the reader goes. Disconnecting here, before the members are destroyed, keeps a late
// browser signal from reaching a half-destroyed reader.
BrowserConnectionReader::~BrowserConnectionReader()
{
    for (const QMetaObject::Connection& connection : m_connections)
        QObject::disconnect(connection);
}

// The held flag has to be set before this call, as it is read here and decides whether the browser
// starts at all.
void BrowserConnectionReader::start(const std::optional<Json>& session, const std::optional<QUrl>& url)
{
    if (m_profileHeld) {
        // Another process browses in this connection's profile.
        if (m_browser->interactive()) {
            // The window stays open with this message and completion is not called, so the person
            // can read it. A reader without interaction has nobody to tell and reports a failure
            // through completion instead.
            m_browser->setMessage(connection_texts::profileInUse());
            return;
        }
        std::weak_ptr<bool> alive = m_alive;
        runOnMainThread([this, alive] {
            if (!alive.expired() && completion)
                completion(std::nullopt, QStringLiteral("network_unavailable"));
        });
        return;
    }
    // Handed over before the browser starts, so a value assigned to the reader after construction
    // still reaches it; one assigned after start does not.
    m_browser->identityRuntime = identityRuntime;
    m_browser->start(session, url);
}

const Json& BrowserConnectionReader::connection() const { return m_browser->connection(); }
const std::vector<Json>& BrowserConnectionReader::diagnostics() const { return m_browser->diagnostics(); }
void BrowserConnectionReader::recordDiagnostic(const QString& event)
{
    m_browser->recordDiagnostic(event, nullptr, Json::object());
}
void BrowserConnectionReader::setMessage(const QString& message) { m_browser->setMessage(message); }
void BrowserConnectionReader::setChecking(bool checking) { m_browser->setChecking(checking); }
void BrowserConnectionReader::clearFinished() { m_browser->clearFinished(); }
std::optional<Json> BrowserConnectionReader::takePendingPassword() { return m_browser->takePendingPassword(); }
void BrowserConnectionReader::stopLoading()
{
    for (WebView* view : m_browser->allWebViews())
        view->stopLoading();
}
bool BrowserConnectionReader::persistentProfile() const { return m_browser->web().store().isPersistent(); }

// Answers with a default outcome when there is no session to export. Otherwise the outcome starts
// with true, followed by the snapshot, or by nothing when the cookies could not be read. If the
// reader is destroyed before the cookies arrive, done is not called, so a caller must not wait for
// it beyond the reader's life.
void BrowserConnectionReader::exportSession(std::function<void(SessionExportOutcome)> done)
{
    if (!hasExportableSession(m_finishedPage, true, m_browser->connection())) {
        runOnMainThread([done] { done({}); });
        return;
    }
    std::weak_ptr<bool> alive = m_alive;
    // Taken as text now, because the cookies arrive through a callback and m_finishedPage may have
    // changed by then.
    const QString page = m_finishedPage->toString(QUrl::FullyEncoded);
    m_browser->web().store().allCookies([alive, done, page](std::optional<std::vector<BrowserCookie>> cookies) {
        if (alive.expired())
            return;
        if (!cookies) {
            done({true, std::nullopt});
            return;
        }
        done({true, sessionSnapshot(*cookies, page, std::nullopt)});
    });
}

QString BrowserConnectionReader::sourcePlatform() const { return stringValue(connection(), "source_platform"); }
QString BrowserConnectionReader::courseCode() const { return stringValue(connection(), "course_code"); }
QString BrowserConnectionReader::message() const { return m_browser->message(); }
bool BrowserConnectionReader::canRememberLogin() const { return m_browser->canRememberLogin(); }
bool BrowserConnectionReader::rememberingLogin() const { return m_browser->rememberingLogin(); }
bool BrowserConnectionReader::requiresCanvasEntry() const { return m_browser->requiresCanvasEntry(); }
bool BrowserConnectionReader::checking() const { return m_browser->checking(); }

std::vector<GtkWidget*> BrowserConnectionReader::webViews() const
{
    std::vector<GtkWidget*> views;
    for (WebView* view : m_browser->allWebViews())
        views.push_back(GTK_WIDGET(view->webView()));
    return views;
}

// Null while no view is active. The completion handler differs here: it falls back to the
// browser's main view.
GtkWidget* BrowserConnectionReader::selectedWebView() const
{
    WebView* active = m_browser->activeWeb();
    return active ? GTK_WIDGET(active->webView()) : nullptr;
}

void BrowserConnectionReader::rememberLogin() { m_browser->rememberLogin(); }

void BrowserConnectionReader::reopenOfficialEntry() { m_browser->reopenOfficialEntry(); }
void BrowserConnectionReader::startInspection() { m_browser->startInspection(); }
bool BrowserConnectionReader::showsPage() const { return m_browser->showsPage(); }
void BrowserConnectionReader::checkPageShown(std::function<void(bool shown)> answer)
{
    m_browser->checkPageShown(std::move(answer));
}
void BrowserConnectionReader::reportNoPageShown() { m_browser->reportNoPageShown(); }

// Both makeReader and dropSharedStore capture the same map of stores, which lives as long as
// either function or a copy of it. The map has no lock of its own, so the two must not run at the
// same time on different threads.
ConnectionSurfaces desktopConnectionSurfaces(const std::optional<LoginWindowPalette>& palette)
{
    // A check's group shares one non-persistent store, forgotten when the
    // group is done.
    auto shared = std::make_shared<QHash<QString, std::shared_ptr<WebStore>>>();
    ConnectionSurfaces surfaces;
    surfaces.makeReader = [shared](const ConnectionReaderOptions& options) -> std::unique_ptr<ConnectionReader> {
        if (!ensureWebRuntime())
            return nullptr;
        std::shared_ptr<WebStore> store;
        // The first reader of a group creates the store and later ones with the same key reuse it,
        // so they share cookies: two readers with the key "a" get one store, a third with "b" gets
        // another. Without a key the store stays null and the browser is given none.
        if (!options.sharedStore.isEmpty()) {
            store = shared->value(options.sharedStore);
            if (!store) {
                store = WebStore::ephemeral();
                shared->insert(options.sharedStore, store);
            }
        }
        // The connection's own profile, held while the browser is made so
        // that the browser takes this very store.
        std::shared_ptr<WebStore> own;
        bool held = false;
        // Only this kind of connection, neither isolated nor freshly logging in, claims the
        // persistent profile. When no store comes back the profile counts as held and start will
        // refuse to browse; in other cases held stays false.
        if (stringValue(options.connection, "reader_kind") == u"generic" && !options.isolated && !options.freshLogin) {
            own = WebStore::persistent(academicProfileIdentifier(options.connection));
            held = !own;
        }
        auto reader = std::make_unique<BrowserConnectionReader>(options, store);
        // Set before the reader is returned, so no caller can start it without the flag.
        reader->setProfileHeld(held);
        return reader;
    };
    surfaces.showLoginWindow = [palette](std::shared_ptr<ConnectionReader> reader, std::function<void()> willClose)
        -> std::unique_ptr<ConnectionLoginWindow> {
        // The cast shares ownership, so the window can keep the reader alive. A reader of another
        // type gives null, and no window is made.
        std::shared_ptr<BrowserConnectionReader> model = std::dynamic_pointer_cast<BrowserConnectionReader>(reader);
        if (!model)
            return nullptr;
        return std::make_unique<LoginWindow>(std::move(model), std::move(willClose), palette);
    };
    surfaces.clearPersistentDataStore = [](const Json& connection, std::function<void(bool)> done) {
        // Without a browser nothing can be cleared; only a profile never
        // made is no obstacle.
        if (!ensureWebRuntime()) {
            // With no browser available, a profile on disk gives false and a missing one gives
            // true.
            done(!persistentDataOnDisk(connection));
            return;
        }
        clearPersistentDataStore(connection, std::move(done));
    };
    // Drops only the map's reference; a store still used elsewhere lives on. The next reader with
    // this key gets a new, empty store.
    surfaces.dropSharedStore = [shared](const QString& key) { shared->remove(key); };
    return surfaces;
}

} // namespace fw
