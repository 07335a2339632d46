#pragma once

// Whether a page may open a new window, over plain values. School sign-in
// pages and the official Canvas launch open windows; a background run
// allows only the launch's few, the login window at most twelve.

#include "navigation_policy.h"

namespace fw {

struct PopupRequest {
    bool interactive = false;
    Json connection;
    int childCount = 0;                  // popups open before this one
    std::optional<QUrl> sourceFrameURL;  // the opener's page
    bool hasTargetFrame = false;
    std::optional<QUrl> requestURL;      // none or empty: the window starts blank
    bool persistentStore = false;        // the popup would share a persistent data store
    WebViewId opener = 0;
};

struct PopupDecision {
    bool create = false;
    std::vector<PolicyRecord> records;
    // The limit was reached: the login window offers the way back to the
    // official entry with this message.
    std::optional<QString> limitMessage;
};

inline constexpr int kBackgroundPopupLimit = 3;
inline constexpr int kInteractivePopupLimit = 12;

PopupDecision decidePopup(const PopupRequest& request);

// The web view the login window shows after a popup closed: unchanged
// unless the closed one was shown, then the last remaining popup, or the
// main web view (0).
WebViewId shownViewAfterClose(const std::vector<WebViewId>& remainingChildren, WebViewId shown, WebViewId closed);

} // namespace fw
