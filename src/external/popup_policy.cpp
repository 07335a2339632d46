/*
 * Decides whether a page may open a window and which view is shown once one closes. A request is
 * recorded first and then meets the checks in turn; the first that fails adds its own record and
 * ends the decision with creation still off. Background requests face an extra check before the
 * ones shared with the login window.
 */
#include "popup_policy.h"

#include "official_launch_receipt.h"
#include "platform_rules.h"

namespace fw {
namespace {

const QString kTooManyWindowsMessage = QStringLiteral(
    "学校登录打开了过多窗口。请点“返回 Canvas 官方入口”重新打开；已有本次登录会话仍保留。");

// The record gets one of four words for the address, not the address itself.
QString initialWindow(const std::optional<QUrl>& url)
{
    if (!url || url->isEmpty())
        return QStringLiteral("empty");
    const QString text = url->toString(QUrl::FullyEncoded);
    if (text == QLatin1String("about:blank"))
        return QStringLiteral("blank");
    return url->scheme() == QLatin1String("https") ? QStringLiteral("https") : QStringLiteral("other");
}

} // namespace

PopupDecision decidePopup(const PopupRequest& request)
{
    PopupDecision decision;
    auto record = [&](const char* event, Json details = Json::object()) {
        decision.records.push_back(PolicyRecord{QString::fromLatin1(event), request.opener, std::move(details)});
    };
    record("popup_requested", Json{{"window_count", request.childCount},
                                   {"initial_window", initialWindow(request.requestURL).toStdString()}});
    const Json& connection = request.connection;
    if (!request.interactive) {
        const bool launch = request.sourceFrameURL
            && isCanvasCourseEntry(request.sourceFrameURL->toString(QUrl::FullyEncoded), connection)
            && strictBoolValue(member(officialLaunchContract(connection), "automatic_launch_allowed"));
        // With a limit of 3, counts 0 to 2 pass and 3 is refused. Passing only leads on to the
        // shared checks below.
        if (!launch || request.childCount >= kBackgroundPopupLimit) {
            record("popup_rejected_background");
            return decision;
        }
    }
    if (request.hasTargetFrame) {
        record("popup_rejected_existing_frame");
        return decision;
    }
    std::optional<QUrl> url = request.requestURL;
    if (url && url->isEmpty())
        url.reset();
    if (!isPermittedPopupURL(url)) {
        record("popup_rejected_scheme");
        return decision;
    }
    if (stringValue(connection, "reader_kind") != QLatin1String("generic") && request.persistentStore) {
        record("popup_rejected_data_store");
        return decision;
    }
    // A count of 11 allows the twelfth window; 12 is refused. Background requests stop at their
    // lower limit above, so this message arises only in interactive use.
    if (request.childCount >= kInteractivePopupLimit) {
        record("popup_limit_reached");
        decision.limitMessage = kTooManyWindowsMessage;
        return decision;
    }
    decision.create = true;
    return decision;
}

WebViewId shownViewAfterClose(const std::vector<WebViewId>& remainingChildren, WebViewId shown, WebViewId closed)
{
    if (shown != closed)
        return shown;
    // With 4 and 7 remaining after the shown view 9 closes, 7 is shown.
    return remainingChildren.empty() ? 0 : remainingChildren.back();
}

} // namespace fw
