// The browser's side of every navigation decision: it turns what WebKit
// reports into the policy's plain values, carries out the verdict, and runs
// the LTI form check that one kind of POST waits for. Each decision is
// answered exactly once; one still waiting when the session ends is
// stopped.
#include "external_browser.h"

#include "external/connection_rules.h"
#include "external/course_context.h"
#include "external/platform_rules.h"
#include "external/script_templates.h"

namespace fw {
namespace {

// The page check reads one form; a page that never answers gets no POST.
constexpr std::chrono::seconds kLtiPostCheckTimeout{15};
// Frames that do not answer by then count as not loading the address.
constexpr std::chrono::milliseconds kTargetFrameAnswerTime{300};

} // namespace

NavigationPolicyContext ExternalBrowser::policyContext(const WebView& navigating) const
{
    NavigationPolicyContext context;
    context.connection = m_connection;
    context.interactive = m_interactive;
    context.now = m_clock.now();
    for (WebView* view : allWebViews())
        context.webViews.push_back(PolicyWebView{idOf(*view), view->currentURL()});
    context.navigatingView = idOf(navigating);
    return context;
}

WebView* ExternalBrowser::viewFor(WebViewId id) const
{
    for (WebView* view : allWebViews()) {
        if (idOf(*view) == id)
            return view;
    }
    return nullptr;
}

void ExternalBrowser::setRequiresCanvasEntry(bool value)
{
    if (m_requiresCanvasEntry == value)
        return;
    m_requiresCanvasEntry = value;
    Q_EMIT requiresCanvasEntryChanged();
}

void ExternalBrowser::decideNavigation(WebView& view, const NavigationRequest& request, PolicyAnswer answer)
{
    const NavigationPolicyContext context = policyContext(view);
    if (request.kind == NavigationRequest::Kind::Response) {
        PolicyResponse response;
        if (!request.url.isEmpty())
            response.url = request.url;
        response.statusCode = request.statusCode;
        response.mainFrame = request.mainFrame;
        response.http = request.url.scheme() == QLatin1String("https") || request.url.scheme() == QLatin1String("http");
        const ResponseVerdict verdict = decideResponsePolicy(response, context, m_policy);
        for (const PolicyRecord& record : verdict.records)
            recordDiagnostic(record.name, record.view ? viewFor(*record.view) : nullptr, record.details);
        answer(verdict.allow);
        if (verdict.accessFailure)
            handleAccessFailure(std::nullopt, *verdict.accessFailure);
        return;
    }

    PolicyNavigationAction action;
    if (!request.url.isEmpty()) {
        action.url = request.url;
        action.urlText = request.urlText;
    }
    action.method = request.method;
    action.navigationType = request.navigationType;
    // WebKit names no source frame; the navigating view's main frame stands
    // for it, so a POST from a subframe is judged as the main frame's.
    action.sourceFrame.isMainFrame = true;
    action.sourceFrame.webView = idOf(view);
    if (!request.sourceURL.isEmpty())
        action.sourceFrame.requestURL = request.sourceURL;
    if (request.kind == NavigationRequest::Kind::NewWindow) {
        decideAction(action, view, std::move(answer));
        return;
    }
    // WebKit does not say which frame navigates. Only an address outside
    // the platform and the sign-in origins needs to know: a redirect while
    // the main frame loads nothing is a subframe's; otherwise the frame
    // agents are asked whether a frame element loads it.
    const QString origin = httpsOrigin(request.url.toString(QUrl::FullyEncoded)).value_or(QString());
    const bool known = isAllowedPlatformOrigin(request.url, m_connection) || m_policy.authOrigins.contains(origin)
        || m_policy.pendingAuthOrigins.contains(origin);
    action.targetIsMainFrame = true;
    if (known || request.url.isEmpty()) {
        decideAction(action, view, std::move(answer));
        return;
    }
    if (request.redirect && !request.mainFrameLoading) {
        action.targetIsMainFrame = false;
        decideAction(action, view, std::move(answer));
        return;
    }
    auto pending = keepDecision(std::move(answer));
    std::weak_ptr<bool> alive = m_alive;
    const WebViewId navigating = idOf(view);
    askTargetFrame(view, request.url, [this, alive, pending, action, navigating](bool subframe) mutable {
        if (pending->answered)
            return;
        if (!alive.lock()) {
            pending->stop();
            return;
        }
        WebView* still = viewFor(navigating);
        if (!still) {
            pending->stop();
            return;
        }
        action.targetIsMainFrame = !subframe;
        pending->answered = true;
        decideAction(action, *still, pending->answer);
    });
}

void ExternalBrowser::decideAction(const PolicyNavigationAction& action, WebView& view, PolicyAnswer answer)
{
    const NavigationVerdict verdict = decideNavigationPolicy(action, policyContext(view), m_policy);
    if (verdict.answer == NavigationVerdict::Answer::AfterLtiPostCheck && verdict.ltiPostCheck) {
        checkLtiPost(action, view, *verdict.ltiPostCheck, std::move(answer));
        return;
    }
    applyVerdict(verdict, answer);
}

std::shared_ptr<ExternalBrowser::KeptDecision> ExternalBrowser::keepDecision(PolicyAnswer answer)
{
    auto kept = std::make_shared<KeptDecision>();
    kept->answer = std::move(answer);
    std::erase_if(m_pendingDecisions, [](const std::shared_ptr<KeptDecision>& other) { return other->answered; });
    m_pendingDecisions.push_back(kept);
    return kept;
}

void ExternalBrowser::askTargetFrame(WebView& view, const QUrl& url, std::function<void(bool subframe)> decided)
{
    struct Ask {
        int outstanding = 0;
        bool done = false;
        std::function<void(bool)> decided;
        void settle(bool subframe)
        {
            if (done)
                return;
            done = true;
            decided(subframe);
        }
        void reply(bool found)
        {
            if (found)
                settle(true);
            else if (--outstanding == 0)
                settle(false);
        }
    };
    auto ask = std::make_shared<Ask>();
    ask->decided = std::move(decided);
    const QString target = url.toString(QUrl::FullyEncoded);
    std::vector<AnnouncedFrame> frames;
    for (const PlatformFrame& frame : m_platformFrames) {
        if (frame.view == &view)
            frames.push_back(frame.frame);
    }
    ask->outstanding = 1 + static_cast<int>(frames.size());
    std::erase_if(m_decisionTimers, [](const auto& timer) { return *timer.first; });
    auto fired = std::make_shared<bool>(false);
    m_decisionTimers.emplace_back(fired, m_clock.schedule(kTargetFrameAnswerTime, false, [ask, fired] {
                                      *fired = true;
                                      ask->settle(false);
                                  }));
    const Json arguments{{"target", target.toStdString()}};
    // The main frame asks the same reader the frames' agents answer with.
    view.callFunction(QStringLiteral("return (") + scriptTemplate(ScriptTemplate::FrameReaders)
                          + QStringLiteral(").frameElementWithSource({target});"),
                      arguments, true, [ask](ScriptResult result) { ask->reply(result.ok && result.value == Json(true)); });
    for (const AnnouncedFrame& frame : frames)
        view.runInFrame(frame.token, QStringLiteral("frameElementWithSource"), arguments,
                        [ask](ScriptResult result) { ask->reply(result.ok && result.value == Json(true)); });
}

void ExternalBrowser::applyVerdict(const NavigationVerdict& verdict, const PolicyAnswer& answer)
{
    for (const PolicyRecord& record : verdict.records) {
        if (record.launchState)
            recordLaunchState(record.name);
        else
            recordDiagnostic(record.name, record.view ? viewFor(*record.view) : nullptr, record.details);
    }
    if (verdict.message)
        setMessage(*verdict.message);
    if (verdict.requiresCanvasEntry)
        setRequiresCanvasEntry(true);
    if (verdict.showView)
        setActiveWeb(viewFor(*verdict.showView));
    answer(verdict.answer == NavigationVerdict::Answer::Allow);
    if (verdict.accessFailure)
        handleAccessFailure(std::nullopt, *verdict.accessFailure);
}

void ExternalBrowser::checkLtiPost(const PolicyNavigationAction& action, const WebView& navigating,
                                   const LtiPostCheck& check, PolicyAnswer answer)
{
    auto pending = keepDecision(std::move(answer));
    std::weak_ptr<bool> alive = m_alive;
    const WebViewId navigatingView = idOf(navigating);
    auto complete = [this, alive, pending, action, navigatingView, check](bool succeeded, const Json& value) {
        if (pending->answered)
            return;
        if (!alive.lock() || m_finished) {
            pending->stop();
            return;
        }
        pending->answered = true;
        const WebView* still = viewFor(navigatingView);
        const NavigationPolicyContext context = policyContext(still ? *still : *m_web);
        applyVerdict(completeLtiPostCheck(action, context, m_policy, check, succeeded, value), pending->answer);
    };
    auto fired = std::make_shared<bool>(false);
    std::erase_if(m_decisionTimers, [](const auto& timer) { return *timer.first; });
    m_decisionTimers.emplace_back(fired, m_clock.schedule(kLtiPostCheckTimeout, false, [complete, fired] {
                                      *fired = true;
                                      complete(false, Json());
                                  }));

    WebView* owner = viewFor(check.owner);
    // The check runs in the owner's main frame; a subframe cannot be named.
    if (!owner || !check.inMainFrame) {
        complete(false, Json());
        return;
    }
    // In the program's world: the course page's scripts cannot patch the
    // built-ins the check relies on to make it say yes.
    owner->callFunction(scriptTemplate(ScriptTemplate::LtiPostCheck), check.arguments, true,
                        [complete](ScriptResult result) { complete(result.ok, result.value); });
}

void ExternalBrowser::handleNavigationStart(WebView& view)
{
    m_navigationGeneration = QUuid::createUuid();
    m_contextRenderWaits = 0;
    m_offline = false;
    recordDiagnostic(QStringLiteral("navigation_started"), &view, Json::object());
    forgetViewNavigation(m_policy, idOf(view));
    setCanRememberLogin(false);
    m_interactiveAuthPolls = 0;
    m_contextReady = false;
    // Whatever the run under way was proving is leaving, and so is the page
    // whose launch control waits to be clicked or whose access form is
    // being looked for.
    m_preflight = 0;
    endLaunchAttemptIn(view);
    endAccessProbeIn(view);
    std::erase_if(m_platformFrames, [&](const PlatformFrame& frame) { return frame.view == &view; });
    // Whichever view moves, the verified page no longer stands.
    m_verifiedPage.reset();
    m_verifiedCookieStore.reset();
    m_verifiedWeb = 0;
    m_verifiedFrame.reset();
    // In the window, a page the student waits on has as long as a load may
    // take to show itself; a page still white then offers the way back
    // unasked.
    if (m_interactive)
        m_stillWhiteTimer = m_clock.schedule(kPageNavigationTimeout, false, [this] { reportPageStillWhite(); });
}

void ExternalBrowser::recordServerRedirect(WebView& view)
{
    const QUrl current = view.currentURL();
    if (const auto reference = platformRouteReference(current, m_connection)) {
        recordDiagnostic(QStringLiteral("platform_server_redirect"), &view,
                         Json{{"reference", reference->toStdString()}});
        return;
    }
    const auto origin = httpsOrigin(current.toString(QUrl::FullyEncoded));
    recordDiagnostic(QStringLiteral("official_redirect"), &view,
                     Json{{"destination_origin", origin.value_or(QStringLiteral("unavailable")).toStdString()}});
}

void ExternalBrowser::handleNavigationFailure(WebView& view, const LoadErrorClass& error)
{
    recordDiagnostic(QStringLiteral("navigation_failed"), &view,
                     Json{{"error_domain", error.domain.toStdString()}, {"error_code", error.code}});
    const bool urlDomain = error.domain == QLatin1String("NSURLErrorDomain");
    if (urlDomain && error.code == -999)
        return;
    // A load the policy stopped: its message, if any, is the one to show.
    if (error.domain == QLatin1String("WebKitErrorDomain") && error.code == 102) {
        if (m_interactive && m_policy.blockedNavigationMessage)
            setMessage(*m_policy.blockedNavigationMessage);
        return;
    }
    if (!m_interactive) {
        handleAccessFailure(std::nullopt, QStringLiteral("network_unavailable"));
        return;
    }
    // Only the page on screen speaks to the student.
    if ((m_activeWeb && m_activeWeb != &view) || (!m_activeWeb && &view != m_web.get()))
        return;
    setChecking(false);
    m_inspectionTimeout.reset();
    setRequiresCanvasEntry(true);
    m_offline = urlDomain && error.code == -1009;
    if (m_offline)
        setMessage(pageNotReachedMessage());
    else
        setMessage(QStringLiteral("外部平台窗口未能加载（") + error.domain + QLatin1Char(' ') + QString::number(error.code)
                   + QStringLiteral("）。未建立连接；已记录跳转诊断，不包含登录信息。"));
}

void ExternalBrowser::answerPendingDecisions()
{
    auto pending = std::move(m_pendingDecisions);
    m_pendingDecisions.clear();
    m_decisionTimers.clear();
    for (const auto& kept : pending)
        kept->stop();
}

} // namespace fw
