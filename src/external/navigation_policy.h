#pragma once

// What the browser lets a web view navigate to, decided over plain values:
// the sign-in chain, the one official Canvas launch that the launch control
// approved and the LTI form it leads to, and read-only pages of the
// platform. Everything that could change platform content, start an
// assessment or leave for an unproven origin is refused. The web layer
// turns each engine decision into these values and carries out the verdict
// (records, message, answer, failure report), in that order.

#include "core/json_document.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <optional>
#include <vector>

namespace fw {

// The identity of one web view of the browser, never reused for another
// (WebView::serial); 0 names none.
using WebViewId = std::uint64_t;

// A frame as a navigation action names it.
struct PolicyFrame {
    std::optional<QUrl> requestURL;
    bool isMainFrame = true;
    WebViewId webView = 0; // 0: the frame names no web view of ours
};

struct PolicyNavigationAction {
    std::optional<QUrl> url;       // none: the action has no request address
    // The address as the engine spelled it; empty: as `url` spells it.
    QString urlText;
    std::optional<QString> method; // none: the request carries no method
    PolicyFrame sourceFrame;
    std::optional<bool> targetIsMainFrame; // none: the action opens a new window
    int navigationType = -1; // link 0, form 1, back/forward 2, reload 3, resubmit 4, other -1
};

struct PolicyWebView {
    WebViewId id = 0;
    QUrl currentURL;
};

// The browser's fields that the navigation and response decisions read and
// write. An invalid date is the distant past.
struct NavigationPolicyState {
    std::optional<QUrl> approvedOfficialTarget;
    WebViewId approvedOfficialOwner = 0;
    QString approvedOfficialMethod;
    QDateTime approvedOfficialUntil;
    bool approvedOfficialPopupStarted = false;
    QDateTime officialChainUntil;
    QSet<WebViewId> officialChainViews;
    QHash<WebViewId, QUrl> observedLaunchRelay;
    int officialRelayPosts = 0;
    QHash<WebViewId, QUrl> verifiedPlatformResponses;
    QSet<WebViewId> authenticatedPlatformViews;
    QHash<WebViewId, QString> lastAcceptedOrigins;
    std::optional<QString> blockedNavigationMessage;
    QSet<QString> authOrigins;
    QSet<QString> pendingAuthOrigins;
    std::optional<QUrl> approvedLoginTarget;
    std::optional<QUrl> approvedAccessTarget;
    std::optional<Json> pendingPassword;
    bool pendingPasswordSubmitted = false;
    Json loginProof = Json::object();
};

// What the browser is and shows when an action arrives.
struct NavigationPolicyContext {
    Json connection;
    bool interactive = false;
    QDateTime now;
    std::vector<PolicyWebView> webViews; // the main web view first, then the popups
    WebViewId navigatingView = 0;
};

// A diagnostic event or, with launchState set, a step of the launch trail.
struct PolicyRecord {
    QString name;
    std::optional<WebViewId> view;
    Json details = Json::object();
    bool launchState = false;
    bool operator==(const PolicyRecord&) const = default;
};

// The LTI form check to run in the owner web view's page before a POST of
// the official launch may go on.
struct LtiPostCheck {
    WebViewId owner = 0;
    bool relay = false;         // an authorization return document vouches for it
    bool inMainFrame = true;    // run in the owner's main frame
    Json arguments;             // canvasOrigin, courseID, launchAllowed, target, verifiedRelay
};

struct NavigationVerdict {
    enum class Answer { Cancel, Allow, AfterLtiPostCheck };
    Answer answer = Answer::Cancel;
    std::vector<PolicyRecord> records;
    std::optional<QString> message;
    bool requiresCanvasEntry = false;
    std::optional<WebViewId> showView; // the login window shows this web view again
    std::optional<QString> accessFailure;
    std::optional<LtiPostCheck> ltiPostCheck;
};

extern const QString kUnprovenOfficialPostMessage;
extern const QString kPlatformWriteMessage;
extern const QString kUntrustedSignInRedirectMessage;

NavigationVerdict decideNavigationPolicy(const PolicyNavigationAction& action, const NavigationPolicyContext& context,
                                         NavigationPolicyState& state);

// The answer of a POST that waited for the LTI form check: allowed only
// when the script succeeded and returned the boolean true.
NavigationVerdict completeLtiPostCheck(const PolicyNavigationAction& action, const NavigationPolicyContext& context,
                                       NavigationPolicyState& state, const LtiPostCheck& check, bool scriptSucceeded,
                                       const Json& scriptValue);

struct PolicyResponse {
    std::optional<QUrl> url;
    int statusCode = 0;
    bool mainFrame = true;
    bool http = true;
};

struct ResponseVerdict {
    bool allow = true;
    std::vector<PolicyRecord> records;
    std::optional<QString> accessFailure;
};

ResponseVerdict decideResponsePolicy(const PolicyResponse& response, const NavigationPolicyContext& context,
                                     NavigationPolicyState& state);

// A new provisional navigation in the view forgets its relay and platform
// response records.
void forgetViewNavigation(NavigationPolicyState& state, WebViewId view);

// Opens the 120-second official navigation chain, once, and adds the view.
void extendOfficialChain(NavigationPolicyState& state, WebViewId view, const QDateTime& now);

// The web view whose main frame shows the observed official authorization
// return document that this frame is, or 0.
WebViewId verifiedRelayView(const PolicyFrame& frame, const NavigationPolicyContext& context,
                            const NavigationPolicyState& state);

// The web view that owns the source frame, only when that frame's page is
// the official course entry; 0 otherwise.
WebViewId officialSourceOwner(const PolicyFrame& frame, const NavigationPolicyContext& context);

// A redirect continuing a sign-in chain from a known or pending sign-in
// origin, with at most 12 pending origins.
bool isTrustedInteractiveRedirect(const QString& priorOrigin, const QUrl& target, const QSet<QString>& authOrigins,
                                  const QSet<QString>& pendingAuthOrigins, const QString& method, int navigationType);

// A subframe navigation to an origin that is neither the platform's nor a
// known or pending sign-in origin.
bool isForeignSubframeNavigation(const QUrl& target, std::optional<bool> targetIsMainFrame, const Json& connection,
                                 const QSet<QString>& authOrigins, const QSet<QString>& pendingAuthOrigins);

// The https address without query and fragment; nothing for another
// scheme or an address with a user or password.
std::optional<QString> strippedPageURL(const QUrl& url);

} // namespace fw
