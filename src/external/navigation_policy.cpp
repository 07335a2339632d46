#include "navigation_policy.h"

#include "connection_rules.h"
#include "official_launch_receipt.h"
#include "platform_rules.h"

#include "core/regex_search.h"

#include <algorithm>
#include <chrono>

namespace fw {

const QString kUnprovenOfficialPostMessage = QStringLiteral(
    "课程官方跳转未完成，已保留学校页面与登录状态。无需重新输入密码；没有开始任何测验。");
const QString kPlatformWriteMessage = QStringLiteral("此操作可能修改平台内容，Fernwhistle 只读取页面。");
const QString kUntrustedSignInRedirectMessage = QStringLiteral(
    "学校登录跳转未能完成，已停止并保留诊断。无需继续输入密码，也无需寻找新窗口按钮。");

namespace {

constexpr int kMaxPendingAuthOrigins = 12;
constexpr int kMaxRelayPosts = 3;
constexpr std::chrono::seconds kOfficialChainLength{120};

using Answer = NavigationVerdict::Answer;

QString text(const QUrl& url)
{
    return url.toString(QUrl::FullyEncoded);
}

// The request's address as the engine spelled it: the page's forms are
// compared with that, not with QUrl's rewriting of it.
QString requestText(const PolicyNavigationAction& action, const QUrl& url)
{
    return action.urlText.isEmpty() ? text(url) : action.urlText;
}

QString originOf(const QUrl& url)
{
    return httpsOrigin(text(url)).value_or(QString());
}

// An https address whose origin cannot be read: a user name or password in
// it, no host. WebKit still sends it to the host it names, so no rule may
// take the missing origin for "none of mine" and let it go on.
bool lacksOrigin(const QUrl& url)
{
    return url.scheme() == QLatin1String("https") && !httpsOrigin(text(url));
}

bool isGeneric(const Json& connection)
{
    return stringValue(connection, "reader_kind") == QLatin1String("generic");
}

bool automaticLaunchAllowed(const Json& connection)
{
    return strictBoolValue(member(officialLaunchContract(connection), "automatic_launch_allowed"));
}

QString contractText(const Json& connection, std::string_view key)
{
    return stringValue(officialLaunchContract(connection), key);
}

bool isCourseEntry(const std::optional<QUrl>& url, const Json& connection)
{
    return url && isCanvasCourseEntry(text(*url), connection);
}

bool isOneOf(WebViewId id, const NavigationPolicyContext& context)
{
    return id != 0 && std::any_of(context.webViews.begin(), context.webViews.end(),
                                  [id](const PolicyWebView& view) { return view.id == id; });
}

WebViewId mainView(const NavigationPolicyContext& context)
{
    return context.webViews.empty() ? 0 : context.webViews.front().id;
}

const PolicyWebView* viewFor(WebViewId id, const NavigationPolicyContext& context)
{
    for (const PolicyWebView& view : context.webViews) {
        if (view.id == id)
            return &view;
    }
    return nullptr;
}

bool before(const QDateTime& now, const QDateTime& until)
{
    return until.isValid() && now < until;
}

// A missing method counts as "GET" where the rules speak of the method.
QString methodOf(const PolicyNavigationAction& action)
{
    return action.method.value_or(QStringLiteral("GET"));
}

bool presentMethodIs(const PolicyNavigationAction& action, QLatin1String method)
{
    return action.method && *action.method == method;
}

QString pathOf(const QUrl& url)
{
    return url.path(QUrl::FullyDecoded);
}

class Verdict {
public:
    Verdict(const PolicyNavigationAction& action, const NavigationPolicyContext& context, NavigationPolicyState& state)
        : m_action(action), m_context(context), m_state(state)
    {
    }

    void record(const QString& name, bool withView, Json details = Json::object())
    {
        m_verdict.records.push_back(
            PolicyRecord{name, withView ? std::optional<WebViewId>(m_context.navigatingView) : std::nullopt,
                         std::move(details), false});
    }

    void launchState(const QString& state) { m_verdict.records.push_back(PolicyRecord{state, std::nullopt, {}, true}); }

    void setMessage(const QString& message) { m_verdict.message = message; }

    // Remembers the origin of an allowed main-frame or new-window navigation.
    NavigationVerdict answer(Answer answer)
    {
        if (answer == Answer::Allow && (!m_action.targetIsMainFrame || *m_action.targetIsMainFrame) && m_action.url) {
            if (const auto origin = httpsOrigin(text(*m_action.url)))
                m_state.lastAcceptedOrigins.insert(m_context.navigatingView, *origin);
        }
        m_verdict.answer = answer;
        return std::move(m_verdict);
    }

    NavigationVerdict allow() { return answer(Answer::Allow); }
    NavigationVerdict cancel() { return answer(Answer::Cancel); }

    NavigationVerdict cancelWithFailure(const QString& failure)
    {
        m_verdict.accessFailure = failure;
        return cancel();
    }

    // Refuses an unproven POST of the official launch and keeps the session.
    NavigationVerdict blockUnprovenPost(const QString& layer)
    {
        record(QStringLiteral("unproven_post_blocked"), true, Json{{"failure_layer", layer.toStdString()}});
        m_state.blockedNavigationMessage = kUnprovenOfficialPostMessage;
        setMessage(kUnprovenOfficialPostMessage);
        m_verdict.requiresCanvasEntry = true;
        const WebViewId main = mainView(m_context);
        const PolicyWebView* mainWeb = viewFor(main, m_context);
        if (m_context.navigatingView != main && mainWeb
            && isCanvasCourseEntry(text(mainWeb->currentURL), m_context.connection))
            m_verdict.showView = main;
        return cancel();
    }

    void waitForCheck(LtiPostCheck check)
    {
        m_verdict.ltiPostCheck = std::move(check);
    }

private:
    const PolicyNavigationAction& m_action;
    const NavigationPolicyContext& m_context;
    NavigationPolicyState& m_state;
    NavigationVerdict m_verdict;
};

QString frameKind(const PolicyNavigationAction& action)
{
    if (!action.targetIsMainFrame)
        return QStringLiteral("new_window");
    return *action.targetIsMainFrame ? QStringLiteral("main") : QStringLiteral("subframe");
}

QString schemeClass(const QUrl& url)
{
    const QString scheme = url.scheme();
    return scheme == QLatin1String("https") || scheme == QLatin1String("about") ? scheme : QStringLiteral("other");
}

QString methodClass(const PolicyNavigationAction& action)
{
    const QString method = methodOf(action);
    return method == QLatin1String("GET") || method == QLatin1String("POST") ? method : QStringLiteral("other");
}

bool containsAny(const QString& text, std::initializer_list<const char*> words)
{
    return std::any_of(words.begin(), words.end(), [&](const char* word) { return text.contains(QLatin1String(word)); });
}

// The generic reader's official launch: the approved target, the LTI form
// it posts, its blank window and the course page itself. Answers, or
// nothing to go on with the sign-in and platform rules.
std::optional<NavigationVerdict> officialLaunchStep(const PolicyNavigationAction& action, const QUrl& url,
                                                    const NavigationPolicyContext& context,
                                                    NavigationPolicyState& state, Verdict& verdict)
{
    const Json& connection = context.connection;
    const bool launchAllowed = automaticLaunchAllowed(connection);
    const QString method = methodOf(action);

    // The approved target, used once by the frame it opens in; a new window
    // may carry it once.
    const bool approved = state.approvedOfficialTarget && text(*state.approvedOfficialTarget) == text(url)
        && !lacksOrigin(url) && method == state.approvedOfficialMethod && before(context.now, state.approvedOfficialUntil)
        && launchAllowed && isOneOf(state.approvedOfficialOwner, context)
        && officialSourceOwner(action.sourceFrame, context) == state.approvedOfficialOwner;
    if (approved) {
        if (action.targetIsMainFrame) {
            state.approvedOfficialTarget.reset();
        } else if (state.approvedOfficialPopupStarted) {
            return verdict.blockUnprovenPost(QStringLiteral("duplicate_popup"));
        } else {
            state.approvedOfficialPopupStarted = true;
        }
        state.blockedNavigationMessage.reset();
        extendOfficialChain(state, state.approvedOfficialOwner, context.now);
        extendOfficialChain(state, context.navigatingView, context.now);
        verdict.record(QStringLiteral("official_launch_policy_allowed"), true,
                       Json{{"stage", action.targetIsMainFrame ? "destination_frame" : "create_child"},
                            {"method", method.toStdString()}});
        verdict.launchState(QStringLiteral("OFFICIAL_LAUNCH"));
        return verdict.allow();
    }

    const WebViewId relay = verifiedRelayView(action.sourceFrame, context, state);

    if (method == QLatin1String("POST")
        && (isCourseEntry(action.sourceFrame.requestURL, connection) || relay != 0) && launchAllowed) {
        // It may name the tool, but no form check can prove a POST to an
        // address whose origin it cannot compare.
        if (lacksOrigin(url))
            return verdict.blockUnprovenPost(QStringLiteral("observed_form_not_proven"));
        const auto origin = httpsOrigin(text(url));
        if (origin && *origin == contractText(connection, "expected_platform_origin")) {
            const WebViewId owner = relay != 0 ? relay : officialSourceOwner(action.sourceFrame, context);
            if (owner == 0)
                return verdict.blockUnprovenPost(QStringLiteral("source_frame_owner_unverified"));
            const std::int64_t courseID = strictIntValue(member(connection, "course_id")).value_or(0);
            verdict.waitForCheck(LtiPostCheck{owner, relay != 0, action.sourceFrame.isMainFrame,
                                              Json{{"canvasOrigin", contractText(connection, "launch_origin").toStdString()},
                                                   {"courseID", std::to_string(courseID)},
                                                   {"launchAllowed", true},
                                                   {"target", requestText(action, url).toStdString()},
                                                   {"verifiedRelay", relay != 0}}});
            return verdict.answer(Answer::AfterLtiPostCheck);
        }
    }

    if (text(url) == QLatin1String("about:blank") && isCourseEntry(action.sourceFrame.requestURL, connection)
        && launchAllowed)
        return verdict.allow();

    if (method == QLatin1String("GET") && isCanvasCourseEntry(text(url), connection)) {
        if (matchesPattern(QStringLiteral("launch_type=assessment|start|attempt"), url.query(QUrl::FullyEncoded),
                           RegexCaseInsensitive)) {
            verdict.record(QStringLiteral("assessment_launch_blocked"), false);
            return verdict.cancel();
        }
        return verdict.allow();
    }
    return std::nullopt;
}

} // namespace

void extendOfficialChain(NavigationPolicyState& state, WebViewId view, const QDateTime& now)
{
    if (!state.officialChainUntil.isValid())
        state.officialChainUntil = now.addSecs(kOfficialChainLength.count());
    if (view != 0)
        state.officialChainViews.insert(view);
}

void forgetViewNavigation(NavigationPolicyState& state, WebViewId view)
{
    state.observedLaunchRelay.remove(view);
    state.verifiedPlatformResponses.remove(view);
}

WebViewId verifiedRelayView(const PolicyFrame& frame, const NavigationPolicyContext& context,
                            const NavigationPolicyState& state)
{
    if (!frame.isMainFrame || !before(context.now, state.officialChainUntil)
        || state.officialRelayPosts > kMaxRelayPosts || !isOneOf(frame.webView, context)
        || !state.officialChainViews.contains(frame.webView) || !state.observedLaunchRelay.contains(frame.webView)
        || !frame.requestURL)
        return 0;
    const QUrl relay = state.observedLaunchRelay.value(frame.webView);
    if (text(relay) != text(*frame.requestURL))
        return 0;
    const auto origin = httpsOrigin(text(relay));
    if (!origin || *origin != contractText(context.connection, "launch_origin"))
        return 0;
    return frame.webView;
}

WebViewId officialSourceOwner(const PolicyFrame& frame, const NavigationPolicyContext& context)
{
    if (!isCourseEntry(frame.requestURL, context.connection))
        return 0;
    if (isOneOf(frame.webView, context))
        return frame.webView;
    if (frame.isMainFrame) {
        const auto page = strippedPageURL(*frame.requestURL);
        WebViewId found = 0;
        int matches = 0;
        for (const PolicyWebView& view : context.webViews) {
            if (page && strippedPageURL(view.currentURL) == page) {
                found = view.id;
                ++matches;
            }
        }
        return matches == 1 ? found : 0;
    }
    const PolicyWebView* navigating = viewFor(context.navigatingView, context);
    return navigating && isCanvasCourseEntry(text(navigating->currentURL), context.connection) ? navigating->id : 0;
}

NavigationVerdict decideNavigationPolicy(const PolicyNavigationAction& action, const NavigationPolicyContext& context,
                                         NavigationPolicyState& state)
{
    Verdict verdict(action, context, state);
    if (!action.url || action.url->isEmpty())
        return verdict.cancel();
    const QUrl& url = *action.url;
    const Json& connection = context.connection;
    const bool generic = isGeneric(connection);
    const bool interactive = context.interactive;
    const QString method = methodOf(action);

    if (generic) {
        if (auto decided = officialLaunchStep(action, url, context, state, verdict))
            return std::move(*decided);
    }

    if (interactive) {
        if (state.pendingPassword && presentMethodIs(action, QLatin1String("POST"))
            && text(url) == stringValue(*state.pendingPassword, "action_url"))
            state.pendingPasswordSubmitted = true;
        if (generic && stringValue(state.loginProof, "kind") == QLatin1String("ordinary_login")
            && presentMethodIs(action, QLatin1String("POST"))
            && text(url) == stringValue(state.loginProof, "action_url")) {
            const auto origin = httpsOrigin(text(url));
            if (origin && *origin == stringValue(connection, "allowed_origin"))
                return verdict.allow();
        }
    }

    // Foreign frames inside a page change nothing the student reads.
    if (generic
        && isForeignSubframeNavigation(url, action.targetIsMainFrame, connection, state.authOrigins,
                                       state.pendingAuthOrigins))
        return verdict.cancel();
    if (!interactive && action.targetIsMainFrame && !*action.targetIsMainFrame
        && !isAllowedPlatformOrigin(url, connection))
        return verdict.cancel();

    verdict.record(QStringLiteral("navigation_policy"), true,
                   Json{{"frame", frameKind(action).toStdString()},
                        {"scheme", schemeClass(url).toStdString()},
                        {"navigation_type", action.navigationType},
                        {"method", methodClass(action).toStdString()}});

    if (interactive && text(url) == QLatin1String("about:blank"))
        return verdict.allow();
    if (url.scheme() != QLatin1String("https"))
        return verdict.cancel();

    const bool platform = isAllowedPlatformOrigin(url, connection);
    if (generic) {
        if (presentMethodIs(action, QLatin1String("POST")) && state.approvedLoginTarget
            && text(*state.approvedLoginTarget) == text(url) && !lacksOrigin(url)) {
            state.approvedLoginTarget.reset();
            return verdict.allow();
        }
        // An address without an origin is at no sign-in origin.
        const auto origin = httpsOrigin(text(url));
        if (interactive && !platform && (!origin || !state.authOrigins.contains(*origin))) {
            QString prior = state.lastAcceptedOrigins.value(context.navigatingView);
            if (!state.lastAcceptedOrigins.contains(context.navigatingView))
                prior = httpsOrigin(stringValue(connection, "entry_url")).value_or(QString());
            if (isTrustedInteractiveRedirect(prior, url, state.authOrigins, state.pendingAuthOrigins, method,
                                             action.navigationType)) {
                state.blockedNavigationMessage.reset();
                state.pendingAuthOrigins.insert(*origin);
            } else {
                verdict.record(QStringLiteral("untrusted_interactive_redirect"), false,
                               Json{{"prior_origin", prior.toStdString()},
                                    {"target_origin", origin.value_or(QString()).toStdString()}});
                state.blockedNavigationMessage = kUntrustedSignInRedirectMessage;
                verdict.setMessage(kUntrustedSignInRedirectMessage);
                return verdict.cancel();
            }
        }
        if (!interactive && !platform) {
            const bool signInPost = presentMethodIs(action, QLatin1String("POST"))
                && matchesPattern(QStringLiteral("login|signin|sign_in|sso|saml|oauth|authenticate|cas"), pathOf(url),
                                  RegexCaseInsensitive);
            if (state.authOrigins.contains(origin.value_or(QString())) && (method == QLatin1String("GET") || signInPost))
                return verdict.allow();
            return verdict.cancelWithFailure(QStringLiteral("untrusted_auth_origin"));
        }
        if (platform) {
            if (presentMethodIs(action, QLatin1String("POST")) && state.approvedAccessTarget
                && text(*state.approvedAccessTarget) == text(url)) {
                state.approvedAccessTarget.reset();
                return verdict.allow();
            }
            // Case-sensitive on purpose: a capitalised sign-in word is no
            // sign-in path here.
            const bool signInPath
                = matchesPattern(QStringLiteral("login|signin|sign_in|sso|saml|oauth|authenticate"), pathOf(url));
            const bool safe = isSafePlatformPath(url);
            if (!(safe && ((interactive && signInPath) || method == QLatin1String("GET")))) {
                verdict.record(QStringLiteral("platform_mutation_blocked"), true,
                               Json{{"method", method.toStdString()},
                                    {"safe_url", safe},
                                    {"verified_official_chain", before(context.now, state.officialChainUntil)}});
                verdict.setMessage(kPlatformWriteMessage);
                return interactive ? verdict.cancel() : verdict.cancelWithFailure(QStringLiteral("unsupported_page"));
            }
        }
    }

    const QString lowerPath = pathOf(url).toLower();
    if (platform && containsAny(lowerPath, {"/submit", "/delete", "/unenroll", "/regrade", "/instructor"}))
        return verdict.cancel();

    // The window lets the student go anywhere an https origin names; an
    // address without one is let through by no rule.
    if (interactive)
        return lacksOrigin(url) ? verdict.cancel() : verdict.allow();

    const bool presentNonGet = action.method && *action.method != QLatin1String("GET");
    if (!presentNonGet && platform && !(!generic && lowerPath.contains(QLatin1String("login")))) {
        if (containsAny(lowerPath, {"submit", "delete", "unenroll", "regrade", "logout", "instructor"}))
            return verdict.cancelWithFailure(QStringLiteral("unsupported_page"));
        return verdict.allow();
    }
    verdict.record(QStringLiteral("background_auth_navigation"), false,
                   Json{{"origin_class", platform ? "platform" : "outside_platform"}});
    return verdict.cancelWithFailure(QStringLiteral("authentication_required"));
}

NavigationVerdict completeLtiPostCheck(const PolicyNavigationAction& action, const NavigationPolicyContext& context,
                                       NavigationPolicyState& state, const LtiPostCheck& check, bool scriptSucceeded,
                                       const Json& scriptValue)
{
    Verdict verdict(action, context, state);
    // Only the boolean true proves the form: an error, a time-out or any
    // other value keeps the POST from leaving.
    if (!scriptSucceeded || !scriptValue.is_boolean() || !scriptValue.get<bool>())
        return verdict.blockUnprovenPost(QStringLiteral("observed_form_not_proven"));
    extendOfficialChain(state, check.owner, context.now);
    extendOfficialChain(state, context.navigatingView, context.now);
    if (check.relay)
        ++state.officialRelayPosts;
    verdict.launchState(QStringLiteral("OFFICIAL_LAUNCH"));
    verdict.record(QStringLiteral("observed_lti_form_allowed"), false, Json{{"authorization_return", check.relay}});
    return verdict.allow();
}

ResponseVerdict decideResponsePolicy(const PolicyResponse& response, const NavigationPolicyContext& context,
                                     NavigationPolicyState& state)
{
    ResponseVerdict verdict;
    const Json& connection = context.connection;
    const WebViewId view = context.navigatingView;
    if (isGeneric(connection) && response.mainFrame && response.http) {
        const QUrl url = response.url.value_or(QUrl(QStringLiteral("about:blank")));
        QString originClass = QStringLiteral("authentication_or_other");
        if (isAllowedPlatformOrigin(url, connection))
            originClass = QStringLiteral("platform");
        else if (isCanvasCourseEntry(text(url), connection))
            originClass = QStringLiteral("canvas_course");
        verdict.records.push_back(PolicyRecord{QStringLiteral("main_document_response"), view,
                                               Json{{"status", response.statusCode},
                                                    {"origin_class", originClass.toStdString()}}});
        const bool chainOpen = response.statusCode == 200 && before(context.now, state.officialChainUntil)
            && state.officialChainViews.contains(view) && response.url;
        const QString origin = response.url ? originOf(*response.url) : QString();
        if (chainOpen && state.officialRelayPosts >= 1 && !origin.isEmpty()
            && origin == contractText(connection, "expected_platform_origin")) {
            state.verifiedPlatformResponses.insert(view, *response.url);
            state.authenticatedPlatformViews.insert(view);
        }
        if (chainOpen && !origin.isEmpty() && origin == contractText(connection, "launch_origin")) {
            state.observedLaunchRelay.insert(view, *response.url);
            verdict.records.push_back(PolicyRecord{QStringLiteral("observed_official_auth_return_document"), view});
        }
    }
    if (!context.interactive && response.mainFrame && response.http
        && (response.statusCode == 401 || response.statusCode == 403)) {
        verdict.allow = false;
        verdict.accessFailure = response.statusCode == 403 ? QStringLiteral("course_access_required")
                                                            : QStringLiteral("authentication_required");
    }
    return verdict;
}

bool isTrustedInteractiveRedirect(const QString& priorOrigin, const QUrl& target, const QSet<QString>& authOrigins,
                                  const QSet<QString>& pendingAuthOrigins, const QString& method, int navigationType)
{
    const auto targetOrigin = httpsOrigin(text(target));
    if (!targetOrigin)
        return false;
    if (!authOrigins.contains(priorOrigin) && !pendingAuthOrigins.contains(priorOrigin))
        return false;
    if (pendingAuthOrigins.size() >= kMaxPendingAuthOrigins && !pendingAuthOrigins.contains(*targetOrigin))
        return false;
    if ((*targetOrigin == priorOrigin && method == QLatin1String("GET")) || navigationType == -1)
        return true;
    return matchesPattern(QStringLiteral("login|signin|sign_in|sso|saml|oauth|auth|cas|/frame/"), pathOf(target),
                          RegexCaseInsensitive)
        && (navigationType == 0 || navigationType == 1 || navigationType == 4);
}

bool isForeignSubframeNavigation(const QUrl& target, std::optional<bool> targetIsMainFrame, const Json& connection,
                                 const QSet<QString>& authOrigins, const QSet<QString>& pendingAuthOrigins)
{
    if (!targetIsMainFrame || *targetIsMainFrame)
        return false;
    if (isAllowedPlatformOrigin(target, connection))
        return false;
    const QString origin = originOf(target);
    return !authOrigins.contains(origin) && !pendingAuthOrigins.contains(origin);
}

std::optional<QString> strippedPageURL(const QUrl& url)
{
    if (!url.isValid() || !text(url).startsWith(QLatin1String("https:")) || !url.userName().isEmpty()
        || !url.password().isEmpty())
        return std::nullopt;
    const QUrl stripped(url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::FullyEncoded), QUrl::StrictMode);
    if (!stripped.isValid())
        return std::nullopt;
    return text(stripped);
}

} // namespace fw
