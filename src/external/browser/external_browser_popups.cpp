// Windows that pages open: school sign-in pages and the official Canvas
// launch. An allowed popup becomes a child view that the same policy
// decides and the login window shows in place of the previous page; a
// closed one is dropped and the last remaining one shown.
#include "external_browser.h"

#include "web_store.h"

#include "external/popup_policy.h"
#include "platform/serial_queue.h"

namespace fw {
namespace {

const QString kPopupOpenedMessage
    = QStringLiteral("已打开官方认证窗口，请完成学校登录；之后回到本课程学生列表并点连接。");

} // namespace

void ExternalBrowser::wireView(WebView& view)
{
    WebView* wired = &view;
    view.setNavigationPolicy([this, wired](const NavigationRequest& request, PolicyAnswer answer) {
        decideNavigation(*wired, request, std::move(answer));
    });
    WebView::Callbacks callbacks;
    callbacks.loadEnded = [this, wired](LoadOutcome outcome, const QUrl&) {
        if (outcome == LoadOutcome::Finished && !m_finished)
            navigationFinished(*wired);
    };
    callbacks.frameAnnounced = [this, wired](const AnnouncedFrame& frame) { recordPlatformFrame(*wired, frame); };
    callbacks.createPopup = [this, wired](const NavigationRequest& request) {
        return createPopupWebView(*wired, request);
    };
    callbacks.closed = [this, wired] { closePopup(*wired); };
    callbacks.navigationStarted = [this, wired] { handleNavigationStart(*wired); };
    callbacks.serverRedirected = [this, wired] { recordServerRedirect(*wired); };
    callbacks.loadFailed = [this, wired](const LoadErrorClass& error) { handleNavigationFailure(*wired, error); };
    view.setCallbacks(std::move(callbacks));
}

WebView* ExternalBrowser::createPopupWebView(WebView& opener, const NavigationRequest& request)
{
    if (m_finished)
        return nullptr;
    PopupRequest popup;
    popup.interactive = m_interactive;
    popup.connection = m_connection;
    popup.childCount = static_cast<int>(m_children.size());
    const QUrl source = opener.currentURL();
    if (!source.isEmpty())
        popup.sourceFrameURL = source;
    // WebKit asks only for windows of their own: no target frame.
    popup.hasTargetFrame = false;
    if (!request.url.isEmpty())
        popup.requestURL = request.url;
    popup.persistentStore = m_store->isPersistent();
    popup.opener = idOf(opener);
    const PopupDecision decision = decidePopup(popup);
    for (const PolicyRecord& record : decision.records)
        recordDiagnostic(record.name, record.view ? viewFor(*record.view) : nullptr, record.details);
    if (decision.limitMessage) {
        setRequiresCanvasEntry(true);
        setMessage(*decision.limitMessage);
    }
    if (!decision.create)
        return nullptr;
    WebView* made = makePopupWebView(opener);
    // WebKit loads a window's first page without asking again: the window
    // the approved launch opened takes part in the official chain from
    // its first response on.
    if (m_policy.approvedOfficialPopupStarted && m_policy.officialChainViews.contains(idOf(opener))
        && m_policy.officialChainUntil.isValid() && m_clock.now() < m_policy.officialChainUntil)
        extendOfficialChain(m_policy, idOf(*made), m_clock.now());
    return made;
}

WebView* ExternalBrowser::makePopupWebView(WebView& opener)
{
    std::unique_ptr<WebView> popup = WebView::popupOf(opener, nullptr);
    WebView* made = popup.get();
    wireView(*made);
    m_children.push_back(std::move(popup));
    setActiveWeb(made);
    recordDiagnostic(QStringLiteral("popup_created"), made,
                     Json{{"window_count", static_cast<int>(m_children.size())}});
    setMessage(kPopupOpenedMessage);
    return made;
}

void ExternalBrowser::closePopup(WebView& view)
{
    recordDiagnostic(QStringLiteral("popup_closed"), &view, Json::object());
    const auto kept = std::find_if(m_children.begin(), m_children.end(),
                                   [&](const std::unique_ptr<WebView>& child) { return child.get() == &view; });
    if (kept == m_children.end())
        return;
    std::shared_ptr<WebView> closing(std::move(*kept));
    m_children.erase(kept);
    std::erase_if(m_platformFrames, [&](const PlatformFrame& frame) { return frame.view == &view; });
    endLaunchAttemptIn(view);
    endAccessProbeIn(view);
    // Nothing the policy kept of the window outlives it.
    const WebViewId closed = idOf(view);
    forgetViewNavigation(m_policy, closed);
    m_policy.lastAcceptedOrigins.remove(closed);
    m_policy.officialChainViews.remove(closed);
    m_policy.authenticatedPlatformViews.remove(closed);
    std::vector<WebViewId> remaining;
    for (const auto& child : m_children)
        remaining.push_back(idOf(*child));
    const WebViewId shown = shownViewAfterClose(remaining, m_activeWeb ? idOf(*m_activeWeb) : 0, closed);
    setActiveWeb(shown ? viewFor(shown) : nullptr);
    // The view is inside its own close signal: it goes once that returns.
    runOnMainThread([closing] {});
}

} // namespace fw
