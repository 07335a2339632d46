#include "web_view.h"

#include "later_release.h"

#include "load_error.h"
#include "web_runtime.h"
#include "web_store.h"

#include "external/platform_rules.h"
#include "external/script_templates.h"
#include "platform/serial_queue.h"

#include <QHash>
#include <QRegularExpression>
#include <QUuid>

#include <cstddef>
#include <utility>

#include <webkit/webkit.h>

namespace fw {
namespace {

constexpr const char* kFrameHandler = "fernwhistleExternalFrame";
constexpr std::chrono::seconds kFrameRunTimeout{15};
// As many frames as the main frame's agent relays to.
constexpr std::size_t kAnnouncedFramesKept = 64;

// Hidden pages get throttled timers and suspended animations; a view that
// is never shown must run a page's timers as a shown one does, or lists
// that render late would never appear.
void runTimersAsShown(WebKitSettings* settings)
{
    WebKitFeatureList* features = webkit_settings_get_all_features();
    for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
        WebKitFeature* feature = webkit_feature_list_get(features, i);
        const QByteArray id(webkit_feature_get_identifier(feature));
        if (id == "HiddenPageDOMTimerThrottling" || id == "DOMTimersThrottling"
            || id == "HiddenPageCSSAnimationSuspension" || id == "PageVisibilityBasedProcessSuppression")
            webkit_settings_set_feature_enabled(settings, feature, FALSE);
    }
    webkit_feature_list_unref(features);
}

int navigationTypeValue(WebKitNavigationType type)
{
    switch (type) {
    case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED: return 0;
    case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED: return 1;
    case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD: return 2;
    case WEBKIT_NAVIGATION_TYPE_RELOAD: return 3;
    case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED: return 4;
    default: return -1;
    }
}

// The one answer of a kept decision; dropping it unanswered stops it.
struct DecisionAnswer {
    WebKitPolicyDecision* decision;
    bool answered = false;
    explicit DecisionAnswer(WebKitPolicyDecision* d) : decision(WEBKIT_POLICY_DECISION(g_object_ref(d))) {}
    ~DecisionAnswer()
    {
        if (!answered)
            webkit_policy_decision_ignore(decision);
        g_object_unref(decision);
    }
    void answer(bool allow)
    {
        if (answered)
            return;
        answered = true;
        if (allow)
            webkit_policy_decision_use(decision);
        else
            webkit_policy_decision_ignore(decision);
    }
};

NavigationRequest navigationRequest(WebKitWebView* view, WebKitNavigationAction* action, NavigationRequest::Kind kind)
{
    NavigationRequest request;
    request.kind = kind;
    WebKitURIRequest* uriRequest = webkit_navigation_action_get_request(action);
    const char* uri = uriRequest ? webkit_uri_request_get_uri(uriRequest) : nullptr;
    request.urlText = uri ? QString::fromUtf8(uri) : QString();
    request.url = QUrl(request.urlText);
    if (const char* method = uriRequest ? webkit_uri_request_get_http_method(uriRequest) : nullptr)
        request.method = QString::fromLatin1(method);
    request.redirect = webkit_navigation_action_is_redirect(action);
    // A server redirect is no click or form of the student's: it counts as
    // "other".
    request.navigationType
        = request.redirect ? -1 : navigationTypeValue(webkit_navigation_action_get_navigation_type(action));
    request.userGesture = webkit_navigation_action_is_user_gesture(action);
    const char* current = webkit_web_view_get_uri(view);
    request.sourceURL = current ? QUrl(QString::fromUtf8(current)) : QUrl();
    request.mainFrameLoading = webkit_web_view_is_loading(view);
    return request;
}

void addStartScript(WebKitUserContentManager* content, const QString& source)
{
    const QByteArray text = source.toUtf8();
    WebKitUserScript* script = webkit_user_script_new_for_world(
        text.constData(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
        kProgramScriptWorld, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
}

bool isAgentToken(const QString& token)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{32}$"));
    return pattern.match(token).hasMatch();
}

} // namespace

struct WebView::Private : std::enable_shared_from_this<WebView::Private> {
    explicit Private(Clock& c) : clock(c) {}

    struct PendingRun {
        QString token;
        QString reader;
        Json arguments;
        std::function<void(ScriptResult)> done;
        std::unique_ptr<ClockTimer> timer;
    };

    Clock& clock;
    NavigationPolicy policy;
    Callbacks callbacks;
    std::unique_ptr<ClockTimer> loadTimer;
    bool loadTimedOut = false;
    QHash<QString, std::shared_ptr<PendingRun>> runs;
    bool certificateFailed = false;
    // WebKitGTK ends a failed load with "finished" too; that load did not
    // finish a page, so its end is reported once, as the failure.
    bool loadFailed = false;
    // The program asked for a load that has not started yet.
    bool awaitingStart = false;
    // Some document was committed: the view shows a page, not nothing.
    bool showsPage = false;
    // The main-frame start scripts added so far, which a popup inherits.
    std::vector<QString> startScripts;
    // The frames that announced themselves since the main frame's load
    // began, the latest last.
    std::vector<AnnouncedFrame> announced;

    void endLoad(LoadOutcome outcome, const QUrl& url)
    {
        loadTimer.reset();
        if (callbacks.loadEnded)
            callbacks.loadEnded(outcome, url);
    }

    // The navigation has until its document arrives; what the document
    // then loads (pictures, frames, scripts) is not bounded here.
    void armRequestTimeout(WebKitWebView* view, std::chrono::milliseconds timeout, const QUrl& url)
    {
        std::weak_ptr<Private> weak = weak_from_this();
        loadTimer = clock.schedule(timeout, false, [weak, view, url] {
            const auto owner = weak.lock();
            if (!owner)
                return;
            owner->loadTimedOut = true;
            webkit_web_view_stop_loading(view);
            // A server that takes the connection and never answers is a
            // network failure like any other, of the class a request's own
            // time-out has. The callbacks and the address are copied: either
            // callback may let the view, and with it this timer, go.
            const auto failed = owner->callbacks.loadFailed;
            const auto ended = owner->callbacks.loadEnded;
            const QUrl address = url;
            if (failed)
                failed(timedOutLoadError());
            if (ended)
                ended(LoadOutcome::TimedOut, address);
        });
    }

    void frameMessage(JSCValue* value)
    {
        const ScriptResult message = scriptResultFromValue(value);
        if (!message.ok || !message.value.is_object())
            return;
        const QString token = stringValue(message.value, "token");
        if (!isAgentToken(token))
            return;
        if (strictBoolValue(member(message.value, "ready"))) {
            const QUrl url(stringValue(message.value, "url"), QUrl::StrictMode);
            if (!url.isValid())
                return;
            const AnnouncedFrame frame{token, url, stringValue(message.value, "origin")};
            std::erase_if(announced, [&](const AnnouncedFrame& kept) { return kept.token == token; });
            announced.push_back(frame);
            if (announced.size() > kAnnouncedFramesKept)
                announced.erase(announced.begin());
            if (callbacks.frameAnnounced)
                callbacks.frameAnnounced(frame);
            return;
        }
        if (!strictBoolValue(member(message.value, "reply")))
            return;
        const QString nonce = stringValue(message.value, "nonce");
        const auto run = runs.value(nonce);
        // Unknown nonces, and answers that do not match what was asked, are
        // dropped: the page could have sent the request itself.
        if (!run || run->token != token || stringValue(message.value, "name") != run->reader)
            return;
        const Json* arguments = member(message.value, "args");
        if (!arguments || *arguments != run->arguments)
            return;
        runs.remove(nonce);
        ScriptResult result;
        result.ok = strictBoolValue(member(message.value, "ok"));
        if (result.ok)
            result.value = message.value.value("result", Json());
        else
            result.error = QStringLiteral("reader failed in frame");
        run->done(result);
    }
};

namespace {

// What a call answers once the view it was made on has gone: WebKit still
// finishes the call, but the view's state is no longer there to read.
const QString kViewGone = QStringLiteral("view closed");

// Each asynchronous call of the view answers its caller exactly once,
// whether WebKit answers it, fails it, or the view goes first: a caller may
// be waiting on it with state of its own (a check under way, a busy flag).
// Only the view's state is read under the owner's guard; the caller's
// answer checks for itself that what it answers still stands.
struct ScriptCall {
    std::weak_ptr<WebView::Private> owner;
    std::function<void(ScriptResult)> done;
    // The view outlives the call's answer (later_release.h).
    LaterRelease view;
};

struct PictureCall {
    std::weak_ptr<WebView::Private> owner;
    std::function<void(std::optional<ViewPicture>)> done;
    LaterRelease view;
};

void pictureFinished(GObject* source, GAsyncResult* result, gpointer data)
{
    std::unique_ptr<PictureCall> call(static_cast<PictureCall*>(data));
    GError* error = nullptr;
    GdkTexture* texture = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, &error);
    g_clear_error(&error);
    std::optional<ViewPicture> picture;
    // The visible region is at most the view on screen: a screenful. A
    // picture of a view that has gone shows nothing on screen.
    if (texture && !call->owner.expired()) {
        const int width = gdk_texture_get_width(texture);
        const int height = gdk_texture_get_height(texture);
        if (width > 0 && height > 0) {
            picture.emplace();
            picture->width = width;
            picture->height = height;
            picture->pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
            gdk_texture_download(texture, reinterpret_cast<guchar*>(picture->pixels.data()),
                                 static_cast<gsize>(width) * 4);
        }
    }
    if (texture)
        g_object_unref(texture);
    call->done(std::move(picture));
}

template <JSCValue* (*Finish)(WebKitWebView*, GAsyncResult*, GError**)>
void scriptFinished(GObject* source, GAsyncResult* result, gpointer data)
{
    std::unique_ptr<ScriptCall> call(static_cast<ScriptCall*>(data));
    GError* error = nullptr;
    JSCValue* value = Finish(WEBKIT_WEB_VIEW(source), result, &error);
    ScriptResult outcome;
    if (call->owner.expired()) {
        outcome.error = kViewGone;
        g_clear_error(&error);
    } else if (error) {
        // The engine's message may quote the page; only the fact is kept.
        outcome.error = QStringLiteral("script error");
        outcome.errorDomain = QString::fromLatin1(g_quark_to_string(error->domain));
        outcome.errorCode = error->code;
        g_error_free(error);
    } else {
        outcome = scriptResultFromValue(value);
    }
    if (value)
        g_object_unref(value);
    call->done(std::move(outcome));
}

} // namespace

namespace {

// The page readers a frame's agent may run for the browser, by name, with
// the arguments the request carries; the same scripts the main frame runs
// directly.
QString pageReadersForFrames()
{
    struct Reader {
        const char* name;
        QString source;
        const char* arguments; // a function body's free variables; null: an expression
    };
    const Reader readers[] = {
        {"domSettle", scriptTemplate(ScriptTemplate::DomSettle), ""},
        {"dialogDismissal", scriptTemplate(ScriptTemplate::DialogDismissal), ""},
        {"authContextClassifier", scriptTemplate(ScriptTemplate::AuthContextClassifier), "courseCode"},
        {"courseListProbe", scriptTemplate(ScriptTemplate::CourseListProbe), ""},
        {"navigationDiscovery", scriptTemplate(ScriptTemplate::NavigationDiscovery), "expected, visited, remainingLinks"},
        {"textInventory", scriptTemplate(ScriptTemplate::TextInventory), "offset, taskTitles"},
        {"webworkOverview", QStringLiteral("return await ") + webworkOverviewFetchScript(), ""},
        {"pageShapeProbe", scriptTemplate(ScriptTemplate::PageShapeProbe), nullptr},
        {"genericPageShape", scriptTemplate(ScriptTemplate::GenericPageShape), nullptr},
        {"practiceClassStructure", scriptTemplate(ScriptTemplate::PracticeClassStructure), nullptr},
        {"courseIndex", scriptTemplate(ScriptTemplate::CourseIndex), nullptr},
        {"studentPageReader", scriptTemplate(ScriptTemplate::StudentPageReader), nullptr},
        {"gradeReader", gradeReaderScript(), nullptr},
    };
    QString entries;
    for (const Reader& reader : readers) {
        entries += QString::fromLatin1(reader.name);
        if (reader.arguments)
            entries += QStringLiteral(": async (args) => {\nconst {") + QString::fromLatin1(reader.arguments)
                + QStringLiteral("} = args;\n") + reader.source + QStringLiteral("\n},\n");
        else
            entries += QStringLiteral(": async () => (\n") + reader.source + QStringLiteral("\n),\n");
    }
    return QStringLiteral("Object.assign(") + scriptTemplate(ScriptTemplate::FrameReaders) + QStringLiteral(", {\n")
        + entries + QStringLiteral("})");
}

} // namespace

QString WebView::frameAgentScript()
{
    return scriptTemplate(ScriptTemplate::FrameAgent).replace(QLatin1String("READERS"), pageReadersForFrames());
}

WebView::WebView(std::shared_ptr<WebStore> store, NavigationPolicy policy, Clock& clock)
    : WebView(std::move(store), std::move(policy), clock, nullptr)
{
}

std::unique_ptr<WebView> WebView::popupOf(const WebView& opener, NavigationPolicy policy)
{
    return std::unique_ptr<WebView>(new WebView(opener.m_store, std::move(policy), opener.d->clock, &opener));
}

namespace {

// Main thread only, as every view.
std::uint64_t s_lastSerial = 0;

struct OnePlace {
    bool on = false;
    bool taken = false;
    alignas(std::max_align_t) std::byte bytes[256];
};
OnePlace s_onePlace;

} // namespace

void WebView::reuseOnePlaceForTesting(bool on)
{
    s_onePlace.on = on;
}

void* WebView::operator new(std::size_t size)
{
    static_assert(sizeof(WebView) <= sizeof(OnePlace::bytes));
    if (s_onePlace.on && !s_onePlace.taken) {
        s_onePlace.taken = true;
        return s_onePlace.bytes;
    }
    return ::operator new(size);
}

void WebView::operator delete(void* place) noexcept
{
    if (place == s_onePlace.bytes)
        s_onePlace.taken = false;
    else
        ::operator delete(place);
}

WebView::WebView(std::shared_ptr<WebStore> store, NavigationPolicy policy, Clock& clock, const WebView* opener)
    : m_serial(++s_lastSerial), d(std::make_shared<Private>(clock)), m_store(std::move(store))
{
    d->policy = std::move(policy);

    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    webkit_settings_set_enable_write_console_messages_to_stdout(settings, FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(
        settings, opener && webkit_settings_get_javascript_can_open_windows_automatically(
                                webkit_web_view_get_settings(opener->m_view)));
    runTimersAsShown(settings);

    WebKitUserContentManager* content = webkit_user_content_manager_new();
    webkit_user_content_manager_register_script_message_handler(content, kFrameHandler, kProgramScriptWorld);
    const QByteArray agent = frameAgentScript().toUtf8();
    WebKitUserScript* script = webkit_user_script_new_for_world(
        agent.constData(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
        kProgramScriptWorld, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
    // A popup carries its opener's own scripts too (the practice platform's
    // sign-in restore).
    if (opener) {
        for (const QString& source : opener->d->startScripts)
            addStartScript(content, source);
        d->startScripts = opener->d->startScripts;
    }

    // A popup shares its opener's web process and session, as WebKit
    // requires of a window a page opens.
    m_view = WEBKIT_WEB_VIEW(g_object_ref_sink(
        opener ? g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", opener->m_view, "settings", settings,
                              "user-content-manager", content, nullptr)
               : g_object_new(WEBKIT_TYPE_WEB_VIEW, "network-session", m_store->session(), "settings", settings,
                              "user-content-manager", content, nullptr)));
    g_object_unref(settings);
    g_object_unref(content);
    // WebKit may finish with a web view some turns after this wrapper let it
    // go (its web process, a pending load); the view's network session and
    // the profile's lock go only once the view itself is finalised.
    g_object_set_data_full(G_OBJECT(m_view), "fernwhistle-web-store", new std::shared_ptr<WebStore>(m_store),
                           +[](gpointer store) { delete static_cast<std::shared_ptr<WebStore>*>(store); });

    // Laid out without a window: the page sees a 1000 x 800 viewport.
    const GtkAllocation allocation{0, 0, kWebViewSize.width(), kWebViewSize.height()};
    gtk_widget_size_allocate(GTK_WIDGET(m_view), &allocation, -1);

    Private* p = d.get();
    g_signal_connect(webkit_web_view_get_user_content_manager(m_view),
                     "script-message-received::fernwhistleExternalFrame",
                     G_CALLBACK(+[](WebKitUserContentManager*, JSCValue* value, gpointer data) {
                         static_cast<Private*>(data)->frameMessage(value);
                     }),
                     p);
    g_signal_connect(m_view, "decide-policy",
                     G_CALLBACK(+[](WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                    gpointer data) -> gboolean {
                         auto* self = static_cast<Private*>(data);
                         NavigationRequest request;
                         if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
                             auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
                             WebKitURIResponse* uriResponse = webkit_response_policy_decision_get_response(response);
                             request.kind = NavigationRequest::Kind::Response;
                             request.url = QUrl(QString::fromUtf8(webkit_uri_response_get_uri(uriResponse)));
                             request.statusCode = static_cast<int>(webkit_uri_response_get_status_code(uriResponse));
                             request.mainFrame = webkit_response_policy_decision_is_main_frame_main_resource(response);
                             request.displayable = webkit_response_policy_decision_is_mime_type_supported(response);
                             // Nothing is ever downloaded.
                             if (!request.displayable) {
                                 webkit_policy_decision_ignore(decision);
                                 return TRUE;
                             }
                         } else {
                             auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
                             request = navigationRequest(
                                 view, webkit_navigation_policy_decision_get_navigation_action(navigation),
                                 type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION
                                     ? NavigationRequest::Kind::NewWindow
                                     : NavigationRequest::Kind::Navigation);
                         }
                         auto kept = std::make_shared<DecisionAnswer>(decision);
                         if (!self->policy) {
                             kept->answer(false);
                             return TRUE;
                         }
                         self->policy(request, [kept](bool allow) { kept->answer(allow); });
                         return TRUE;
                     }),
                     p);
    g_signal_connect(m_view, "load-changed",
                     G_CALLBACK(+[](WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
                         auto* self = static_cast<Private*>(data);
                         if (event == WEBKIT_LOAD_STARTED) {
                             // The frames of the page that goes are going too.
                             self->announced.clear();
                             self->certificateFailed = false;
                             self->loadFailed = false;
                             // A new navigation's end is reported again.
                             self->loadTimedOut = false;
                             // A navigation the page starts itself (a
                             // script's redirect, a click) has as long as the
                             // program's own loads; the program's load keeps
                             // the time-out it was given.
                             if (!std::exchange(self->awaitingStart, false)) {
                                 const char* uri = webkit_web_view_get_uri(view);
                                 self->armRequestTimeout(view, kPageNavigationTimeout,
                                                         uri ? QUrl(QString::fromUtf8(uri)) : QUrl());
                             }
                             if (self->callbacks.navigationStarted)
                                 self->callbacks.navigationStarted();
                         }
                         // A page is on show from its first commit on; a
                         // later load that fails leaves it there. Its
                         // document has arrived: the request did not time out.
                         if (event == WEBKIT_LOAD_COMMITTED) {
                             self->showsPage = true;
                             self->loadTimer.reset();
                         }
                         if (event == WEBKIT_LOAD_REDIRECTED && self->callbacks.serverRedirected)
                             self->callbacks.serverRedirected();
                         if (event == WEBKIT_LOAD_FINISHED) {
                             const bool failed = std::exchange(self->loadFailed, false);
                             if (!failed && !self->loadTimedOut)
                                 self->endLoad(LoadOutcome::Finished,
                                               QUrl(QString::fromUtf8(webkit_web_view_get_uri(view))));
                         }
                     }),
                     p);
    g_signal_connect(m_view, "load-failed",
                     G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent, const char* uri, GError* error, gpointer data)
                                    -> gboolean {
                         auto* self = static_cast<Private*>(data);
                         // A load that the program's newer one replaced (it
                         // loads again right after a refused response) fails
                         // before the newer one starts: the end, the flags
                         // and the time-out are the newer load's.
                         const bool superseded = self->awaitingStart;
                         // WebKitGTK ends every failed load with "finished"
                         // at once: that end is never a finished page.
                         self->loadFailed = true;
                         // The program stopped this load on its time-out,
                         // which was reported as such: WebKit's cancellation
                         // of it says nothing more.
                         if (self->loadTimedOut)
                             return TRUE;
                         if (self->callbacks.loadFailed) {
                             // Only the domain and code are kept: the message
                             // may quote the address.
                             const QString domain
                                 = error ? QString::fromLatin1(g_quark_to_string(error->domain)) : QString();
                             self->callbacks.loadFailed(
                                 loadErrorClass(domain, error ? error->code : 0, self->certificateFailed));
                         }
                         if (!superseded)
                             self->endLoad(LoadOutcome::Failed, QUrl(QString::fromUtf8(uri)));
                         // No error page: the failure is the program's to report.
                         return TRUE;
                     }),
                     p);
    // A certificate error fails the load; load-failed follows and reports it.
    g_signal_connect(m_view, "load-failed-with-tls-errors",
                     G_CALLBACK(+[](WebKitWebView*, const char*, GTlsCertificate*, GTlsCertificateFlags,
                                    gpointer data) -> gboolean {
                         static_cast<Private*>(data)->certificateFailed = true;
                         return FALSE;
                     }),
                     p);
    g_signal_connect(m_view, "script-dialog",
                     G_CALLBACK(+[](WebKitWebView*, WebKitScriptDialog* dialog, gpointer) -> gboolean {
                         switch (webkit_script_dialog_get_dialog_type(dialog)) {
                         case WEBKIT_SCRIPT_DIALOG_CONFIRM:
                             webkit_script_dialog_confirm_set_confirmed(dialog, FALSE);
                             break;
                         case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
                             webkit_script_dialog_confirm_set_confirmed(dialog, TRUE);
                             break;
                         default: // an alert is ignored, a prompt answers nothing
                             break;
                         }
                         return TRUE;
                     }),
                     nullptr);
    const auto suppressed = G_CALLBACK(+[](WebKitWebView*, gpointer, gpointer) -> gboolean { return TRUE; });
    g_signal_connect(m_view, "print", suppressed, nullptr);
    g_signal_connect(m_view, "show-notification", suppressed, nullptr);
    g_signal_connect(m_view, "permission-request",
                     G_CALLBACK(+[](WebKitWebView*, WebKitPermissionRequest* request, gpointer) -> gboolean {
                         webkit_permission_request_deny(request);
                         return TRUE;
                     }),
                     nullptr);
    g_signal_connect(m_view, "run-file-chooser",
                     G_CALLBACK(+[](WebKitWebView*, WebKitFileChooserRequest* request, gpointer) -> gboolean {
                         webkit_file_chooser_request_cancel(request);
                         return TRUE;
                     }),
                     nullptr);
    g_signal_connect(m_view, "authenticate",
                     G_CALLBACK(+[](WebKitWebView*, WebKitAuthenticationRequest* request, gpointer) -> gboolean {
                         // A sign-in server may ask for an optional client
                         // certificate; the page goes on without one, where
                         // leaving the question open would stall the load.
                         if (webkit_authentication_request_get_scheme(request)
                             == WEBKIT_AUTHENTICATION_SCHEME_CLIENT_CERTIFICATE_REQUESTED) {
                             webkit_authentication_request_authenticate(request, nullptr);
                             return TRUE;
                         }
                         webkit_authentication_request_cancel(request);
                         return TRUE;
                     }),
                     nullptr);
    // Popups are the owner's to allow and keep; without an owner's answer
    // no window opens.
    g_signal_connect(m_view, "create",
                     G_CALLBACK(+[](WebKitWebView* view, WebKitNavigationAction* action, gpointer data) -> GtkWidget* {
                         auto* self = static_cast<Private*>(data);
                         if (!self->callbacks.createPopup)
                             return nullptr;
                         WebView* popup = self->callbacks.createPopup(
                             navigationRequest(view, action, NavigationRequest::Kind::NewWindow));
                         // WebKit takes a reference of its own; the popup
                         // keeps its own until its owner drops it.
                         return popup ? GTK_WIDGET(g_object_ref(popup->webView())) : nullptr;
                     }),
                     p);
    g_signal_connect(m_view, "close", G_CALLBACK(+[](WebKitWebView*, gpointer data) {
                         auto* self = static_cast<Private*>(data);
                         if (self->callbacks.closed)
                             self->callbacks.closed();
                     }),
                     p);
}

WebView::~WebView()
{
    // The frames' answers can no longer arrive: each run waiting on one is
    // answered on a later turn, not inside whatever lets the view go.
    for (const auto& run : std::exchange(d->runs, {})) {
        runOnMainThread([done = std::move(run->done)] {
            done(ScriptResult{false, nullptr, kViewGone, QString(), 0});
        });
    }
    g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(m_view), d.get());
    g_signal_handlers_disconnect_by_data(m_view, d.get());
    webkit_web_view_stop_loading(m_view);
    g_object_unref(m_view);
}

void WebView::setCallbacks(Callbacks callbacks)
{
    d->callbacks = std::move(callbacks);
}

void WebView::setNavigationPolicy(NavigationPolicy policy)
{
    d->policy = std::move(policy);
}

void WebView::setOpenWindowsAutomatically(bool allowed)
{
    webkit_settings_set_javascript_can_open_windows_automatically(webkit_web_view_get_settings(m_view), allowed);
}

QUrl WebView::currentURL() const
{
    const char* uri = webkit_web_view_get_uri(m_view);
    return uri ? QUrl(QString::fromUtf8(uri)) : QUrl();
}

bool WebView::isLoading() const
{
    return webkit_web_view_is_loading(m_view);
}

bool WebView::showsPage() const
{
    return d->showsPage;
}

void WebView::load(const QUrl& url, bool ignoreCache, std::chrono::milliseconds timeout)
{
    const QByteArray uri = url.toString(QUrl::FullyEncoded).toUtf8();
    WebKitURIRequest* request = webkit_uri_request_new(uri.constData());
    if (ignoreCache) {
        if (SoupMessageHeaders* headers = webkit_uri_request_get_http_headers(request)) {
            soup_message_headers_replace(headers, "Cache-Control", "no-cache");
            soup_message_headers_replace(headers, "Pragma", "no-cache");
        }
    }
    d->loadTimedOut = false;
    d->awaitingStart = true;
    // From the request on, the policy's answer included.
    d->armRequestTimeout(m_view, timeout, url);
    webkit_web_view_load_request(m_view, request);
    g_object_unref(request);
}

void WebView::loadHTML(const QString& html, const QUrl& baseURL)
{
    d->loadTimedOut = false;
    const QByteArray content = html.toUtf8();
    const QByteArray base = baseURL.toString(QUrl::FullyEncoded).toUtf8();
    webkit_web_view_load_html(m_view, content.constData(), base.constData());
}

void WebView::stopLoading()
{
    // A load the program stops itself does not time out afterwards.
    d->loadTimer.reset();
    webkit_web_view_stop_loading(m_view);
}

void WebView::callFunction(const QString& body, const Json& arguments, bool programWorld,
                           std::function<void(ScriptResult)> done)
{
    const auto wrapped = scriptFunctionSource(body, arguments);
    GVariant* variant = scriptArguments(arguments);
    if (!wrapped || !variant) {
        if (variant)
            g_variant_unref(g_variant_ref_sink(variant));
        done(ScriptResult{false, nullptr, QStringLiteral("arguments not usable"), QString(), 0});
        return;
    }
    const QByteArray source = wrapped->toUtf8();
    webkit_web_view_call_async_javascript_function(
        m_view, source.constData(), source.size(), variant, programWorld ? kProgramScriptWorld : nullptr, nullptr,
        nullptr, scriptFinished<webkit_web_view_call_async_javascript_function_finish>,
        new ScriptCall{d, std::move(done), LaterRelease(m_view)});
}

void WebView::evaluate(const QString& expression, bool programWorld, std::function<void(ScriptResult)> done)
{
    const QByteArray source = expression.toUtf8();
    webkit_web_view_evaluate_javascript(m_view, source.constData(), source.size(),
                                        programWorld ? kProgramScriptWorld : nullptr, nullptr, nullptr,
                                        scriptFinished<webkit_web_view_evaluate_javascript_finish>,
                                        new ScriptCall{d, std::move(done), LaterRelease(m_view)});
}

void WebView::runInFrame(const QString& token, const QString& reader, const Json& arguments,
                         std::function<void(ScriptResult)> done)
{
    const QString nonce = QUuid::createUuid().toString(QUuid::WithoutBraces);
    auto run = std::make_shared<Private::PendingRun>();
    run->token = token;
    run->reader = reader;
    run->arguments = arguments.is_object() ? arguments : Json::object();
    run->done = std::move(done);
    std::weak_ptr<Private> weak = d;
    run->timer = d->clock.schedule(kFrameRunTimeout, false, [weak, nonce] {
        const auto self = weak.lock();
        if (!self)
            return;
        const auto pending = self->runs.take(nonce);
        if (pending)
            pending->done(ScriptResult{false, nullptr, QStringLiteral("no answer from frame"), QString(), 0});
    });
    d->runs.insert(nonce, run);
    const Json request{{"token", token.toStdString()},
                       {"nonce", nonce.toStdString()},
                       {"name", reader.toStdString()},
                       {"args", run->arguments}};
    callFunction(QStringLiteral("return typeof window.__fernwhistleRelay === 'function'"
                                " && window.__fernwhistleRelay(request);"),
                 Json{{"request", request}}, true, [weak, nonce](ScriptResult relayed) {
                     const auto self = weak.lock();
                     if (!self || (relayed.ok && relayed.value == Json(true)))
                         return;
                     if (const auto pending = self->runs.take(nonce))
                         pending->done(ScriptResult{false, nullptr, QStringLiteral("frame relay unavailable"), QString(), 0});
                 });
}

void WebView::pictureVisibleRegion(std::function<void(std::optional<ViewPicture>)> done)
{
    webkit_web_view_get_snapshot(m_view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
                                 pictureFinished, new PictureCall{d, std::move(done), LaterRelease(m_view)});
}

std::vector<AnnouncedFrame> WebView::announcedFrames() const
{
    return d->announced;
}

void WebView::addMainFrameStartScript(const QString& source)
{
    d->startScripts.push_back(source);
    addStartScript(webkit_web_view_get_user_content_manager(m_view), source);
}

} // namespace fw
