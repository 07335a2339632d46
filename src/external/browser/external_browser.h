#pragma once

// The browser of one external platform connection: its main web view and
// the popups it opens, the sign-in, and the session it hands back. It ends
// exactly once through its owner's completion, with a result document or a
// failure code. Main thread only; keychain, receipt and engine work runs on
// the global queue and returns to the main thread before touching it.
//
// This object holds the lifecycle (construction, start, finish,
// diagnostics, the launch-state trail, platform frames), the session
// restore and entry load, the access failures and the saved platform
// login. The page probe, the official launch, the course-context proof,
// the inspection and the session exports live in their own files; every
// navigation and response of every web view is decided by the navigation
// policy over plain values.

#include "web_view.h"

#include "external/browser/view_bound_wait.h"
#include "external/browser_cookie.h"
#include "external/navigation_policy.h"
#include "external/session_snapshot.h"
#include "external/text_inventory.h"

#include "core/json_document.h"
#include "core/store/store_services.h"
#include "platform/clock.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace fw {

class WebStore;

// Where the browser reaches the keychain and the engine; the real ones by
// default, fakes in tests.
struct ExternalBrowserServices {
    // Blocking; called on the global queue.
    std::function<Json(const QString& account)> readVaultItem;
    std::function<void(const Json& record, const QString& account)> saveVaultItem;
    std::function<Json(const Json& connection)> readSavedPassword;
    std::function<bool(const ExternalRuntime&)> externalWritesEnabled;
    // Calls completion on the main thread.
    std::function<void(const ExternalRuntime&, const Json& request, std::function<void(bool)> completion)>
        runEngineSourceAction;

    static ExternalBrowserServices real();
};

// How the browser names a view in what waits on it and in the navigation
// policy: by its serial, which no later view takes over.
inline WebViewId idOf(const WebView& view)
{
    return view.serial();
}

// A frame of the connection's platform that announced itself.
struct PlatformFrame {
    const WebView* view;
    AnnouncedFrame frame;
};

class ExternalBrowser : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool requiresCanvasEntry READ requiresCanvasEntry NOTIFY requiresCanvasEntryChanged)
    Q_PROPERTY(bool canRememberLogin READ canRememberLogin NOTIFY canRememberLoginChanged)
    Q_PROPERTY(bool rememberingLogin READ rememberingLogin NOTIFY rememberingLoginChanged)
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    Q_PROPERTY(bool checking READ checking NOTIFY checkingChanged)

public:
    ExternalBrowser(Json connection, bool interactive, std::shared_ptr<WebStore> dataStore, bool courseIndex,
                    bool isolated, bool freshLogin, ExternalBrowserServices services = ExternalBrowserServices::real(),
                    Clock& clock = Clock::current());
    ~ExternalBrowser() override;

    // Set by the owner before start.
    std::function<void(std::optional<Json> result, const QString& failure)> completion;
    std::function<void()> onAuthenticationRequired;
    std::function<void(const Json& record)> onDiagnostic;
    std::optional<ExternalRuntime> identityRuntime;
    // The controller's step that receives an exported session snapshot
    // (nothing when the snapshot was refused); it carries its own context.
    using SnapshotStep = std::function<void(std::optional<Json> snapshot)>;

    void start(const std::optional<Json>& session, const std::optional<QUrl>& url);
    void finish(const std::optional<Json>& result, const QString& failure);
    void recordDiagnostic(const QString& event, const WebView* view, const Json& details);
    void recordLaunchState(const QString& state);
    std::vector<WebView*> allWebViews() const;

    void handleAccessFailure(const std::optional<Json>& result, const QString& failure);
    // Reads the page's text inventory in the view's main frame, adds it to
    // the page result as "semantic_inventory" and finishes with that result.
    void requestInventorySlice(const Json& pageResult, WebView& view, std::int64_t offset,
                               const std::optional<AnnouncedFrame>& frame = std::nullopt);
    // An export found no verified session: the window says so and stays
    // open for the student to go on.
    void refuseSessionExport(SessionExport kind);
    void rememberLogin();
    std::optional<Json> takePendingPassword();

    // What the browser does with each finished page: classify it, perform
    // the one official Canvas launch, settle and prove the course context,
    // then read the student's page.
    void navigationFinished(WebView& view);
    void probePage(WebView& view);
    void startInspection();
    // Whether the view the login window shows has a page at all: a document
    // committed in it.
    bool showsPage() const;
    // Whether the view the login window shows shows the student a page
    // (shown_page_check.h): nothing to confirm as the student's own before
    // one is on screen. Answers once, later, unless the browser is gone:
    // "not shown" when the view closed, or another took its place, before
    // its picture came. A page found drawn takes down the notice that none
    // was reached.
    void checkPageShown(std::function<void(bool shown)> answer);
    // "连接" over a view that shows no page: told as a check that reached no
    // student page is, with the way back to the official entry, and without
    // reading anything. The page is pictured again every
    // kShownPageRecheckInterval while that notice stands.
    void reportNoPageShown();
    // The login window's button "返回 Canvas 官方入口".
    void reopenOfficialEntry();
    void requireLMSEntry(bool lmsOnly);

    // The session exports the connection controller calls after a reading.
    // Each hands the verified session's snapshot to the controller's step,
    // or applies its own rule when there is no verified session.
    void exportSessionForConfirmation(SnapshotStep confirmVerifiedAccount);
    void exportSessionForResult(SnapshotStep handleBackgroundSession,
                                std::function<void(const QString& failure)> handleSessionResult);
    void exportSessionOrRefuse(ExternalBrowser& receiver, SnapshotStep handleLoginSession);
    // becomeReader: the controller keeps the receiving browser as its reader.
    void exportSessionAfterRead(ExternalBrowser& receiver, SnapshotStep handleReplaySession,
                                std::function<void(ExternalBrowser& reader)> becomeReader);
    void exportSessionForCheck(SnapshotStep recordCheckResult);
    void buildSessionSnapshot(const std::vector<BrowserCookie>& cookies, const QUrl& page,
                              std::function<void(std::optional<Json>)> completion);

    // Published state.
    WebView* activeWeb() const { return m_activeWeb; }
    bool requiresCanvasEntry() const { return m_requiresCanvasEntry; }
    bool canRememberLogin() const { return m_canRememberLogin; }
    bool rememberingLogin() const { return m_rememberingLogin; }
    QString message() const { return m_message; }
    bool checking() const { return m_checking; }
    void setCanRememberLogin(bool value);
    void setMessage(const QString& value);
    void setChecking(bool value);

    // Read by the other steps of the session and by tests.
    const Json& connection() const { return m_connection; }
    bool interactive() const { return m_interactive; }
    bool finished() const { return m_finished; }
    // Lets an interactive browser finish again after its owner refused the result.
    void clearFinished() { m_finished = false; }
    WebView& web() const { return *m_web; }
    const std::vector<Json>& diagnostics() const { return m_diagnostics; }
    const QStringList& launchStates() const { return m_launchStates; }
    const QSet<QString>& authOrigins() const { return m_policy.authOrigins; }
    // The fields the navigation policy reads and writes.
    NavigationPolicyState& policyState() { return m_policy; }
    const std::vector<PlatformFrame>& platformFrames() const { return m_platformFrames; }
    const Json& storedContextReceipt() const { return m_storedContextReceipt; }
    bool officialRetryUsed() const { return m_officialRetryUsed; }
    const Json& launchReceipt() const { return m_launchReceipt; }
    const Json& courseContextReceipt() const { return m_courseContextReceipt; }
    const QString& courseContextResult() const { return m_courseContextResult; }
    const std::optional<QUrl>& verifiedPage() const { return m_verifiedPage; }
    bool contextReady() const { return m_contextReady; }
    void setLoginProof(const Json& proof) { m_policy.loginProof = proof; }
    // The page posted a form to the captured record's action.
    void setPendingPasswordSubmitted() { m_policy.pendingPasswordSubmitted = true; }

    // Pure predicates the navigation policy asks.
    static bool isTrustedInteractiveRedirect(const QString& priorOrigin, const QUrl& target,
                                             const QSet<QString>& authOrigins,
                                             const QSet<QString>& pendingAuthOrigins, const QString& method,
                                             int navigationType);
    static bool isForeignSubframeNavigation(const QUrl& target, std::optional<bool> targetIsMainFrame,
                                            const Json& connection, const QSet<QString>& authOrigins,
                                            const QSet<QString>& pendingAuthOrigins);
    static std::optional<QString> strippedPageURL(const QUrl& url);

Q_SIGNALS:
    void requiresCanvasEntryChanged();
    void canRememberLoginChanged();
    void rememberingLoginChanged();
    void messageChanged();
    void checkingChanged();
    // The shown web view or the set of web views changed (a popup opened
    // or closed): the login window shows the new selection.
    void webViewsChanged();

private:
    void recordPlatformFrame(const WebView& view, const AnnouncedFrame& frame);
    // A window's page that is still white once it has had as long as a
    // load may take: told as "连接" over it would be, without a press.
    void reportPageStillWhite();
    void decideNavigation(WebView& view, const NavigationRequest& request, PolicyAnswer answer);
    NavigationPolicyContext policyContext(const WebView& navigating) const;
    WebView* viewFor(WebViewId id) const;
    void applyVerdict(const NavigationVerdict& verdict, const PolicyAnswer& answer);
    void checkLtiPost(const PolicyNavigationAction& action, const WebView& navigating, const LtiPostCheck& check,
                      PolicyAnswer answer);
    void decideAction(const PolicyNavigationAction& action, WebView& view, PolicyAnswer answer);
    struct KeptDecision;
    std::shared_ptr<KeptDecision> keepDecision(PolicyAnswer answer);
    void askTargetFrame(WebView& view, const QUrl& url, std::function<void(bool subframe)> decided);
    void setRequiresCanvasEntry(bool value);
    QString pageNotReachedMessage() const;
    // The notice that no student page was reached, while nothing else has
    // replaced it; withdrawn, it gives back what it replaced.
    bool noPageNoticeStands() const;
    void recheckNoPageLater();
    void withdrawNoPageNotice();
    void setActiveWeb(WebView* view);
    void answerPendingDecisions();
    void readInventorySlice(const ScriptResult& result, Json pageResult, std::int64_t offset, WebViewId view,
                            const std::optional<AnnouncedFrame>& frame);
    // Policy and callbacks of the main web view and of every popup.
    void wireView(WebView& view);
    WebView* createPopupWebView(WebView& opener, const NavigationRequest& request);
    WebView* makePopupWebView(WebView& opener);
    void closePopup(WebView& view);
    void handleNavigationStart(WebView& view);
    void recordServerRedirect(WebView& view);
    void handleNavigationFailure(WebView& view, const LoadErrorClass& error);
    void loadSavedSessionState(const std::optional<Json>& session, const std::optional<QUrl>& url);
    void restoreSessionAndLoad(const std::optional<Json>& session, const std::optional<QUrl>& url,
                               const JsonList& launchCookies);
    void restoreLaunchCookies(const std::vector<BrowserCookie>& presentCookies, const std::optional<Json>& session,
                              const JsonList& launchCookies, const std::optional<QUrl>& url);
    void loadEntryAfterRestore(const std::optional<QUrl>& url, const std::optional<Json>& session);
    void claimSavedLogin();
    void handleSavedLoginClaim(bool claimed);
    void touchSavedPassword();
    void fillSavedLogin(const Json& record);
    void handleLoginFill(const ScriptResult& result, WebViewId view);
    void handleLoginCapture(const ScriptResult& result);
    bool isGeneric() const;

    // A page script in the program's own world of the main frame, or in a
    // frame through its agent: the DOM is the page's, but the built-ins the
    // script calls are not, so the page cannot patch what it answers.
    void runPageScript(WebView& view, const std::optional<AnnouncedFrame>& frame, const QString& name,
                       const QString& body, const Json& arguments, std::function<void(ScriptResult)> done);
    // Runs later on the clock unless the browser is gone by then.
    void after(std::chrono::milliseconds delay, std::function<void(ExternalBrowser&)> step);

    // Probe and official launch.
    void handleLoginProbe(const ScriptResult& result, WebView& view);
    void handleLaunchPageAuth(const ScriptResult& result, WebView& view);
    void handleLaunchControlProbe(const ScriptResult& result, WebView& view, const Json& arguments);
    // A launch the navigation check allowed is still within its chain.
    bool officialLaunchUnderway() const;
    // The one official launch of a session is an attempt from its control's
    // probe to its click, which waits on the launch session's checkpoint.
    // The attempt ends with the page its control was found on: when that
    // window closes or its page moves on before the click, the control was
    // never used and a later page's probe may use it. A step of an attempt
    // that has ended leaves any later attempt alone.
    void endLaunchAttemptIn(const WebView& view);
    void executeOfficialLaunch(const QUrl& target, WebView& view, const Json& probeResult, Json arguments);
    void checkpointLaunchSession(ViewBoundWait::Number attempt, const QUrl& target, WebView& view, const Json& probeResult,
                                 const Json& arguments);
    void saveLaunchSession(const Json& record, const QString& key, std::function<void()> continuation);
    // The launch page's sign-in check, or a page's settle, dialog check and
    // course proof: one run at a time. Each step carries its run and goes
    // on only while that run is current; a navigation ends the run under
    // way, and so does a step that finds the browser finished or its view
    // gone (a window that closed). A step of a run that has ended leaves
    // the run under way, if any, alone.
    using PreflightRun = std::uint64_t;
    PreflightRun beginPreflight();
    // The step's view while its run goes on; null when it has ended.
    WebView* preflightGoesOn(PreflightRun run, WebViewId view);
    void endPreflight(PreflightRun run);
    // Settle, dismissal and the course-context proof.
    void waitForPageSettle(WebView& view, const std::optional<AnnouncedFrame>& frame, const QUrl& url);
    void settlePage(PreflightRun run, WebView& view, const std::optional<AnnouncedFrame>& frame, const QUrl& url);
    void dismissInformationalDialog(PreflightRun run, WebView& view, const std::optional<AnnouncedFrame>& frame,
                                    const QUrl& url);
    void handleDialogVerdict(PreflightRun run, const ScriptResult& result, WebView& view,
                             const std::optional<AnnouncedFrame>& frame, const QUrl& url);
    void verifyCourseContext(const ScriptResult& result, WebView& view, const std::optional<AnnouncedFrame>& frame,
                             const QUrl& url);
    void probeCourseList(PreflightRun run, WebView& view, const std::optional<AnnouncedFrame>& frame, const QUrl& url,
                         const QString& auth, const std::optional<Json>& previous);
    void resolveCourseList(PreflightRun run, const ScriptResult& result, const QUuid& generation, WebView& view,
                           const std::optional<AnnouncedFrame>& frame, const QUrl& url, const QString& auth,
                           const std::optional<Json>& previous);
    void reportCourseContextFailure(const QString& name);
    void relaunchOfficialEntry();
    void acceptVerifiedCourseContext(const QUuid& generation, bool officialLaunchObserved, const Json& receipt);
    // The student page inspection and its ways on.
    void inspectStudentPage(const ScriptResult& result, const QUuid& inspection, const QUrl& url, WebView& view,
                            const std::optional<AnnouncedFrame>& frame);
    void finishStudentPage(Json answer, WebView& view, const std::optional<AnnouncedFrame>& frame);
    void discoverNavigation(WebView& view, const std::optional<AnnouncedFrame>& frame,
                            const std::optional<Json>& expected);
    void followSemanticNavigation(const ScriptResult& result, const std::optional<Json>& expected, WebView& view);
    void startSafeRediscovery(const QString& reason);
    void verificationTimedOut(const QUuid& inspection);
    // The check reached no page of the platform to read: the way back to
    // the official entry is offered, and a background reading ends.
    void reportPlatformPageNotReached();
    // The page under check went with its window before it answered: that
    // check ends at once, as one that reached no platform page.
    void checkedViewWent(const QUuid& inspection);
    // The session snapshot and the access code.
    void exportSession(SnapshotStep step, std::function<void()> unverified);
    void attachPracticeSignIn(const ScriptResult& capture, const QUrl& page, Json snapshot,
                              std::function<void(std::optional<Json>)> completion);
    // The one access-code try is spent when a probe's answer is handled for
    // the page it read. A probe whose window closes, or whose page moves on,
    // before its answer read nothing the student sees: the try goes back to
    // the next page that finishes loading, and the late answer is dropped.
    void probeAccessCode(WebView& view);
    void endAccessProbeIn(const WebView& view);
    void submitAccessCode(const ScriptResult& result, WebView& view, const Json& challenge);
    // Runs on the main thread later, unless this browser is gone by then.
    void onMainThread(std::function<void(ExternalBrowser&)> step);

    Json m_connection;
    bool m_interactive;
    bool m_courseIndex;
    bool m_freshLogin;
    bool m_allowLaunchPersistence;
    ExternalBrowserServices m_services;
    Clock& m_clock;
    std::shared_ptr<WebStore> m_store;
    std::unique_ptr<WebView> m_web;
    WebView* m_activeWeb = nullptr;
    std::vector<std::unique_ptr<WebView>> m_children;
    std::vector<PlatformFrame> m_platformFrames;
    bool m_requiresCanvasEntry = false;
    // The page on screen failed for want of a network and nothing has
    // loaded since: the way to the platform is the network, not Canvas.
    bool m_offline = false;
    bool m_finished = false;
    bool m_canRememberLogin = false;
    bool m_rememberingLogin = false;
    bool m_passwordAttempted = false;
    bool m_recoveringPassword = false;
    bool m_recoveredWithPassword = false;
    NavigationPolicyState m_policy;
    TextInventory m_inventory;
    // A decision waiting for a page check or the frame agents; stopped,
    // once, when the session ends.
    struct KeptDecision {
        bool answered = false;
        PolicyAnswer answer;
        void stop()
        {
            if (answered)
                return;
            answered = true;
            answer(false);
        }
    };
    std::vector<std::shared_ptr<KeptDecision>> m_pendingDecisions;
    // Each with whether it has fired, so that spent ones can go.
    std::vector<std::pair<std::shared_ptr<bool>, std::unique_ptr<ClockTimer>>> m_decisionTimers;
    std::vector<Json> m_diagnostics;
    QString m_message;
    bool m_checking = false;
    std::unique_ptr<ClockTimer> m_timeout;
    std::unique_ptr<ClockTimer> m_inspectionTimeout;
    std::unique_ptr<ClockTimer> m_fillFollowUp;
    // From the start of the latest load in a window's view until that page
    // must show something.
    std::unique_ptr<ClockTimer> m_stillWhiteTimer;
    struct NoPageNotice {
        QString shown;
        QString replaced;
        bool replacedCanvasEntry = false;
    };
    std::optional<NoPageNotice> m_noPageNotice;
    int m_noPageRecheckRound = 0;
    QUuid m_inspectionID = QUuid::createUuid();
    QUuid m_navigationGeneration = QUuid::createUuid();
    QString m_readID = QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool m_officialRetryUsed = false;
    int m_pendingReads = 0;
    int m_genericNavigationSteps = 0;
    int m_replayIndex = 0;
    std::vector<Json> m_genericPages;
    QSet<QString> m_genericVisited;
    std::vector<Json> m_learnedSteps;
    std::optional<Json> m_accessChallenge;
    QStringList m_launchStates;
    Json m_storedContextReceipt = Json::object();
    bool m_contextReferenceAttempted = false;
    bool m_contextWasReentered = false;
    // The reading's own state, per browser session unless said otherwise.
    PreflightRun m_preflight = 0; // the run under way; 0: none
    PreflightRun m_preflightRuns = 0;
    bool m_officialControlUsed = false;
    // The launch attempt waiting for its click.
    ViewBoundWait m_launchAttempt;
    // Set as the checkpoint's cookie read starts: the read and the write go
    // on whichever window closes meanwhile, as the cookies are the
    // session's, not the window's, so one checkpoint a session is kept.
    bool m_launchSessionCheckpointed = false;
    int m_interactiveAuthPolls = 0;
    int m_safeDismissCount = 0;
    int m_contextRenderWaits = 0; // per navigation
    bool m_contextReady = false;  // per navigation
    bool m_contextOfficialRetryUsed = false;
    bool m_contextSelectedFromList = false;
    QString m_courseContextResult;
    Json m_courseContextReceipt = Json::object();
    Json m_launchReceipt = Json::object();
    bool m_followedGrades = false;
    bool m_followedIndex = false;
    bool m_resumeInspection = false;
    bool m_discoveryExhausted = false;
    bool m_repairing = false;
    bool m_genericFollowing = false;
    bool m_reportedAuthenticationRequired = false;
    bool m_accessChallengeAttempted = false;
    // The access-code probe awaiting its answer.
    ViewBoundWait m_accessProbe;
    int m_accessChallengePending = 0;
    // The page that proved to be the student's own, with its session.
    std::optional<QUrl> m_verifiedPage;
    std::shared_ptr<WebStore> m_verifiedCookieStore;
    WebViewId m_verifiedWeb = 0;
    std::optional<AnnouncedFrame> m_verifiedFrame;
    std::vector<std::pair<std::shared_ptr<bool>, std::unique_ptr<ClockTimer>>> m_delayed;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace fw
