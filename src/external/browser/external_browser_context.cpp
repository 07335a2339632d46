// Before a generic platform page is read, the browser proves that it is
// the student's own course reached through the official sign-in: it lets
// the page settle, hides at most three plainly informational dialogs
// (never clicking them), classifies the page, and for platforms with a
// course list confirms the course by seeing the same page twice, going
// back once to a remembered course address or once to the official entry.
// Each step belongs to a run (external_browser.h): results of an older
// navigation, or of a window that closed, are dropped, and the run they
// belonged to is over.
#include "external_browser.h"

#include "external/connection_rules.h"
#include "external/course_context.h"
#include "external/course_context_receipt.h"
#include "external/official_launch_receipt.h"
#include "external/course_page_check_rules.h"
#include "external/platform_rules.h"
#include "external/script_templates.h"

#include "platform/serial_queue.h"

namespace fw {
namespace {

// A fourth SAFE_DISMISS finds the count at 3, so handleDialogVerdict no longer settles the page
// again but goes on to classify it as it stands.
constexpr int kMaxSafeDismissals = 3;
// Six waits of 800 ms give a slow page at most 4.8 seconds of waiting, besides the time the probes
// themselves take.
constexpr int kMaxRenderWaits = 6;
constexpr std::chrono::milliseconds kDismissSettle{400};
constexpr std::chrono::milliseconds kRenderWait{800};
// The pause between the two sightings of a course; it gives a page that is still changing time to
// show a different answer.
constexpr std::chrono::milliseconds kConfirmationDelay{1200};

const QString kConsentMessage
    = QStringLiteral("来源显示新的条款或授权提示，需要你本人确认。没有自动点击同意，也没有清空已有任务。");
const QString kOverlayMessage = QStringLiteral("当前弹层的操作效果尚未确认，已停止自动点击。");
const QString kSignInMessage = QStringLiteral("需要你本人完成官方登录或确认。");
const QString kMismatchMessage = QStringLiteral("当前平台课程与 Canvas 课程不一致，未读取。");
const QString kUnprovenCourseMessage = QStringLiteral("已到达平台，但尚未确认这是对应课程，来源仍为部分覆盖。");
const QString kUnprovenReturnMessage = QStringLiteral("课程已识别，但官方登录回跳尚未核验完成；不会标记已连接。");

// Verdicts that need the student in person. Lower-cased, the same word becomes the failure code of
// a background check, so AUTH_REQUIRED ends as auth_required.
const QStringList kSignInVerdicts{QStringLiteral("AUTH_REQUIRED"), QStringLiteral("MFA_REQUIRED"),
                                  QStringLiteral("CAPTCHA_REQUIRED"), QStringLiteral("CONSENT_REQUIRED"),
                                  QStringLiteral("LAUNCH_EXPIRED")};

// An absent key and a value of another type both give an empty array, so the diagnostics built
// from it hold a list whatever the page script returned.
Json listOrEmpty(const Json& document, std::string_view key)
{
    const Json* value = member(document, key);
    return value && value->is_array() ? *value : Json::array();
}

} // namespace

// Numbers come from a counter that only moves forward, so a late callback holding an older number
// cannot match the current run. Starting a run replaces whichever one was current; zero means that
// none is under way.
ExternalBrowser::PreflightRun ExternalBrowser::beginPreflight()
{
    m_preflight = ++m_preflightRuns;
    return m_preflight;
}

// Each delayed step calls this before touching its view. A null answer means the caller just
// returns: either the run is no longer the current one, or its view is gone or the browser has
// finished, in which case the run is closed here.
WebView* ExternalBrowser::preflightGoesOn(PreflightRun run, WebViewId view)
{
    // Ended by a navigation, or another run is under way: neither is this
    // step's to end.
    if (m_preflight != run)
        return nullptr;
    WebView* still = m_finished ? nullptr : viewFor(view);
    // Without this the dead run would stay current, and waitForPageSettle would turn away every
    // later page.
    if (!still)
        endPreflight(run);
    return still;
}

// Does nothing for a run that is no longer current, so a late step cannot close the run that
// replaced its own.
void ExternalBrowser::endPreflight(PreflightRun run)
{
    if (m_preflight == run)
        m_preflight = 0;
}

// A call made while a run is under way is dropped, not queued: that run is already checking a
// page, and a second chain of scripts beside it would compete for the same counters and messages.
void ExternalBrowser::waitForPageSettle(WebView& view, const std::optional<AnnouncedFrame>& frame, const QUrl& url)
{
    if (m_preflight || m_finished)
        return;
    settlePage(beginPreflight(), view, frame, url);
}

void ExternalBrowser::settlePage(PreflightRun run, WebView& view, const std::optional<AnnouncedFrame>& frame,
                                 const QUrl& url)
{
    // The callback carries the id instead of the reference, because the view may be closed before
    // the script answers; preflightGoesOn turns the id back into a view or stops the step.
    const WebViewId settling = idOf(view);
    // Whatever the settle answers, the dialog check follows.
    runPageScript(view, frame, QStringLiteral("domSettle"), scriptTemplate(ScriptTemplate::DomSettle), Json::object(),
                  [this, run, settling, frame, url](ScriptResult) {
                      if (WebView* still = preflightGoesOn(run, settling))
                          dismissInformationalDialog(run, *still, frame, url);
                  });
}

void ExternalBrowser::dismissInformationalDialog(PreflightRun run, WebView& view,
                                                 const std::optional<AnnouncedFrame>& frame, const QUrl& url)
{
    const WebViewId checked = idOf(view);
    runPageScript(view, frame, QStringLiteral("dialogDismissal"), scriptTemplate(ScriptTemplate::DialogDismissal),
                  Json::object(), [this, run, checked, frame, url](ScriptResult result) {
                      if (WebView* still = preflightGoesOn(run, checked))
                          handleDialogVerdict(run, result, *still, frame, url);
                  });
}

// Decides on the dialog script's answer: a consent prompt or an unclear overlay ends the run, a
// harmless dialog sends the page back to settling, and whatever is left goes to the classifier.
void ExternalBrowser::handleDialogVerdict(PreflightRun run, const ScriptResult& result, WebView& view,
                                          const std::optional<AnnouncedFrame>& frame, const QUrl& url)
{
    // A failed script leaves the state empty. That matches none of the branches below, so the page
    // is still classified.
    const QString state = result.ok ? stringValue(result.value, "state") : QString();
    if (state == QLatin1String("CONSENT_REQUIRED")) {
        endPreflight(run);
        recordLaunchState(state);
        setMessage(kConsentMessage);
        // With the student at the window, the message is enough and the window stays open; a
        // background check has nobody to answer the prompt, so it finishes with a code instead.
        if (!m_interactive)
            finish(std::nullopt, QStringLiteral("consent_required"));
        return;
    }
    // The count goes 0, 1, 2 for the first three dialogs and reaches 3; the limit keeps a page
    // that shows one dialog after another from holding the run in this loop.
    if (state == QLatin1String("SAFE_DISMISS") && m_safeDismissCount < kMaxSafeDismissals) {
        ++m_safeDismissCount;
        recordDiagnostic(QStringLiteral("safe_informational_dismiss"), &view,
                         Json{{"proof", listOrEmpty(result.value, "proof")}});
        // The run waits on: nothing else settles the page meanwhile.
        const WebViewId settling = idOf(view);
        // Goes back to settling, not straight to the dialog check, since hiding one dialog can
        // change the page or uncover another.
        after(kDismissSettle, [run, settling, frame, url](ExternalBrowser& self) {
            if (WebView* still = self.preflightGoesOn(run, settling))
                self.settlePage(run, *still, frame, url);
        });
        return;
    }
    // An overlay whose effect is unclear stops the check before anything is classified. Only its
    // classification and shape are recorded, and a shape that is not an object is recorded as an
    // empty one.
    if (state == QLatin1String("UNSAFE") || state == QLatin1String("UNKNOWN")) {
        const Json* shape = member(result.value, "shape");
        recordDiagnostic(QStringLiteral("overlay_boundary"), &view,
                         Json{{"classification", state.toStdString()},
                              {"shape", shape && shape->is_object() ? *shape : Json::object()}});
        endPreflight(run);
        setMessage(kOverlayMessage);
        if (!m_interactive)
            finish(std::nullopt, QStringLiteral("unsafe_or_unknown_overlay"));
        return;
    }
    const WebViewId classified = idOf(view);
    runPageScript(view, frame, QStringLiteral("authContextClassifier"),
                  scriptTemplate(ScriptTemplate::AuthContextClassifier),
                  Json{{"courseCode", classifierCourseCode(m_connection).toStdString()}},
                  [this, run, classified, frame, url](ScriptResult verdict) {
                      WebView* still = preflightGoesOn(run, classified);
                      if (!still)
                          return;
                      // The run closes before the verdict is judged, because verifyCourseContext
                      // may open a new run for the course list or hand the page over to the
                      // inspection.
                      endPreflight(run);
                      verifyCourseContext(verdict, *still, frame, url);
                  });
}

// The tests run from the most basic to the most specific, and the first that fails decides: usable
// answer, sign-in, course list, wrong course, course not shown, launch not shown. A page that
// passes them all is opened for reading.
void ExternalBrowser::verifyCourseContext(const ScriptResult& result, WebView& view,
                                          const std::optional<AnnouncedFrame>& frame, const QUrl& url)
{
    if (!result.ok || !result.value.is_object()) {
        handleAccessFailure(std::nullopt, QStringLiteral("course_context_unverified"));
        return;
    }
    const Json& verdict = result.value;
    const QString auth = stringValue(verdict, "auth");
    recordDiagnostic(QStringLiteral("course_context_proof"), &view,
                     Json{{"auth", auth.toStdString()},
                          {"course_codes", listOrEmpty(verdict, "course_codes")},
                          {"course_match", strictBoolValue(verdict, "course_match")}});
    if (kSignInVerdicts.contains(auth)) {
        recordLaunchState(auth);
        setMessage(kSignInMessage);
        if (!m_interactive)
            handleAccessFailure(std::nullopt, auth.toLower());
        return;
    }
    const Json contract = officialLaunchContract(m_connection);
    const bool requiresCanvas = strictBoolValue(member(contract, "requires_canvas_session"));
    // Where a receipt key exists and the contract asks for a Canvas session, the course list
    // decides in a run of its own. The match and mismatch flags of this verdict are then not
    // consulted.
    if (courseContextReceiptKey(m_connection) && requiresCanvas) {
        probeCourseList(beginPreflight(), view, frame, url, auth, std::nullopt);
        return;
    }
    if (strictBoolValue(verdict, "course_mismatch")) {
        // A directory that does not list the course is weaker evidence than a page of another
        // course: the first is reported as unverified, the second below as a mismatch.
        if (stringValue(verdict, "page_kind") == QLatin1String("COURSE_DIRECTORY")) {
            recordLaunchState(QStringLiteral("COURSE_CONTEXT_UNVERIFIED"));
            setMessage(QStringLiteral("已打开平台课程列表，但当前可见列表中尚未找到 ") + classifierCourseCode(m_connection)
                       + QStringLiteral("。未建立本课程连接；不需要重复尝试登录。"));
            if (!m_interactive)
                finish(std::nullopt, QStringLiteral("course_context_unverified"));
            return;
        }
        recordLaunchState(QStringLiteral("COURSE_CONTEXT_MISMATCH"));
        setMessage(kMismatchMessage);
        if (!m_interactive)
            finish(std::nullopt, QStringLiteral("course_context_mismatch"));
        return;
    }
    // An empty address becomes no value, so the comparisons below can tell a page without an
    // address from a page with a different one.
    const std::optional<QUrl> page = url.isEmpty() ? std::nullopt : std::optional<QUrl>(url);
    const bool courseMatch = strictBoolValue(verdict, "course_match");
    // Either proof is enough: the classifier saw the course on the page, or the address is exactly
    // the official resource of this connection.
    if (!courseMatch && !isExactOfficialResource(m_connection, page)) {
        setMessage(kUnprovenCourseMessage);
        recordLaunchState(QStringLiteral("COURSE_CONTEXT_UNVERIFIED"));
        if (!m_interactive)
            finish(std::nullopt, QStringLiteral("course_context_unverified"));
        return;
    }
    // The response recorded for this view must carry the address of the page being judged.
    // Recorded A with page A agrees, recorded A with page B does not; with nothing recorded, only
    // a page without an address agrees.
    const auto response = m_policy.verifiedPlatformResponses.constFind(idOf(view));
    const bool sameResponse = response != m_policy.verifiedPlatformResponses.constEnd()
        ? (page && *response == *page)
        : !page;
    // A matching response alone is not a return from the official sign-in; at least one relay post
    // must have been counted too.
    const bool officialReturn = sameResponse && m_policy.officialRelayPosts >= 1;
    const QString state = courseContextAuthState(auth, requiresCanvas, officialReturn);
    if (state == QLatin1String("UNVERIFIED")) {
        setMessage(kUnprovenReturnMessage);
        recordLaunchState(QStringLiteral("AUTH_UNVERIFIED"));
        if (!m_interactive)
            finish(std::nullopt, QStringLiteral("authentication_unverified"));
        return;
    }
    // The three states go in before the receipt is built, because the receipt takes m_launchStates
    // as it stands at that moment.
    for (const char* step : {"PLATFORM_SESSION_ESTABLISHED", "COURSE_CONTEXT_VERIFIED", "READY_FOR_READ"})
        recordLaunchState(QString::fromLatin1(step));
    m_launchReceipt = pageProofLaunchReceipt(m_connection, m_launchStates, page, state, officialReturn, auth,
                                             courseMatch, m_clock.now());
    m_contextReady = true;
    startInspection();
}

// Serves both sightings: without a previous probe this is the first look, with one it is the
// confirmation that resolveCourseList compares against it.
void ExternalBrowser::probeCourseList(PreflightRun run, WebView& view, const std::optional<AnnouncedFrame>& frame,
                                      const QUrl& url, const QString& auth, const std::optional<Json>& previous)
{
    // Taken when the probe is sent and compared again in acceptVerifiedCourseContext, so a result
    // is dropped if the navigation generation has changed by then, even after this run has ended.
    const QUuid generation = m_navigationGeneration;
    const WebViewId probed = idOf(view);
    runPageScript(view, frame, QStringLiteral("courseListProbe"), scriptTemplate(ScriptTemplate::CourseListProbe),
                  Json::object(), [this, run, generation, probed, frame, url, auth, previous](ScriptResult result) {
                      if (WebView* still = preflightGoesOn(run, probed))
                          resolveCourseList(run, result, generation, *still, frame, url, auth, previous);
                  });
}

// One probe leads to one of five ends: wait for the page to render, load the remembered course
// address, relaunch or report a failure, schedule the confirming probe, or accept the context. The
// first and fourth keep the run open; the others close it.
void ExternalBrowser::resolveCourseList(PreflightRun run, const ScriptResult& result, const QUuid& generation,
                                        WebView& view, const std::optional<AnnouncedFrame>& frame, const QUrl& url,
                                        const QString& auth, const std::optional<Json>& previous)
{
    if (!result.ok || !result.value.is_object()) {
        endPreflight(run);
        reportCourseContextFailure(QStringLiteral("FAILED"));
        return;
    }
    const Json& probe = result.value;
    const auto bodySize = strictIntValue(member(probe, "body_size"));
    // A missing size or one below 20 counts as not yet drawn: 19 waits, 20 does not. After six
    // waits a short page is resolved as it is, so an empty page ends in a result rather than an
    // endless loop.
    if ((!bodySize || *bodySize < 20) && m_contextRenderWaits < kMaxRenderWaits) {
        ++m_contextRenderWaits;
        recordDiagnostic(QStringLiteral("course_context_waiting_for_visible_page"), &view,
                         Json{{"attempt", m_contextRenderWaits}});
        const WebViewId probed = idOf(view);
        after(kRenderWait, [run, probed, frame, url, auth](ExternalBrowser& self) {
            // The wait passes no previous probe, so an earlier sighting is forgotten and both
            // matching probes have to be taken afresh.
            if (WebView* still = self.preflightGoesOn(run, probed))
                self.probeCourseList(run, *still, frame, url, auth, std::nullopt);
        });
        return;
    }
    // Looked up by view, not by address: it tells whether this very view is among those recorded
    // as authenticated.
    const bool officialLaunchObserved = m_policy.authenticatedPlatformViews.contains(idOf(view));
    const Json resolution = resolveCourseContext(probe, m_connection, m_storedContextReceipt, officialLaunchObserved);
    const QString resolved = stringValue(resolution, "result");
    m_courseContextResult = resolved;
    recordDiagnostic(QStringLiteral("course_context_resolution"), &view,
                     Json{{"result", resolved.toStdString()},
                          {"page_kind", stdStringValue(probe, "page_kind")},
                          {"visible_course_codes", listOrEmpty(probe, "visible_course_codes")},
                          {"list_complete", strictBoolValue(probe, "list_complete")}});

    // The flag allows one such load. If the page that arrives asks for it again, or no stable
    // address can be made from the reference, control falls through to the failure handling below.
    if (isSafeGetResolution(resolved) && !m_contextReferenceAttempted) {
        if (const auto address = stableReferenceURL(stringValue(resolution, "reference"), m_connection)) {
            // The run has to be over before the load, since the page that arrives needs a run of
            // its own.
            endPreflight(run);
            m_contextReferenceAttempted = true;
            // Both flags outlive this page: they are handed to buildCourseContextReceipt once the
            // reloaded page has been confirmed, to tell how the course was reached.
            m_contextWasReentered = true;
            m_contextSelectedFromList = resolved == QLatin1String("SELECT_VERIFIED_COURSE");
            setChecking(false);
            recordDiagnostic(QStringLiteral("course_context_safe_get"), &view,
                             Json{{"strategy", resolved.toStdString()}});
            view.load(*address, true, std::chrono::seconds(20));
            return;
        }
    }
    if (resolved != QLatin1String("VERIFIED_COURSE_CONTEXT")) {
        endPreflight(run);
        // A remembered receipt is given up only after a course address has been tried and the
        // result is still not verified; a failure before that attempt leaves it in place.
        if (m_contextReferenceAttempted && !m_storedContextReceipt.empty()) {
            const Json invalidated = invalidatedCourseContextReceipt(m_storedContextReceipt, resolved);
            m_storedContextReceipt = Json::object();
            if (m_allowLaunchPersistence) {
                // The job holds its own copies and no pointer to this object, so it can still run
                // after the window is gone.
                const Json connection = m_connection;
                // An invalidation that cannot be written is dropped.
                runOnGlobalQueue([invalidated, connection] {
                    try {
                        writeCourseContextReceipt(invalidated, connection);
                    } catch (...) {
                    }
                });
            }
            recordDiagnostic(QStringLiteral("course_context_pin_invalidated"), &view,
                             Json{{"reason", resolved.toStdString()}});
        }
        // The official entry gets one relaunch, marked in relaunchOfficialEntry. When the same
        // result comes back after it, it is reported as a failure.
        if (resolved == QLatin1String("OFFICIAL_RELAUNCH_REQUIRED") && !m_contextOfficialRetryUsed)
            relaunchOfficialEntry();
        else
            reportCourseContextFailure(resolved);
        return;
    }
    if (!previous) {
        // A context counts only once two probes of the same page agree.
        const WebViewId probedID = idOf(view);
        after(kConfirmationDelay, [run, probedID, frame, url, auth, probe](ExternalBrowser& self) {
            WebView* probed = self.preflightGoesOn(run, probedID);
            if (!probed)
                return;
            // A page read in a frame is still there while its agent's
            // announcement stands; the view's own address is another page's.
            const bool samePage = frame ? std::any_of(self.m_platformFrames.begin(), self.m_platformFrames.end(),
                                                      [&](const PlatformFrame& kept) {
                                                          return kept.view == probed && kept.frame == *frame;
                                                      })
                                        : probed->currentURL() == url;
            // A page still loading, or gone from its frame, is not the page
            // seen first: the run is over, and the next settle starts afresh.
            if (probed->isLoading() || !samePage) {
                self.endPreflight(run);
                return;
            }
            // The first probe travels along as the previous one, which makes the next
            // resolveCourseList call compare instead of waiting a second time.
            self.probeCourseList(run, *probed, frame, url, auth, probe);
        });
        return;
    }
    // From here on the run no longer guards the result; the navigation generation does, as the
    // receipt may still have to be written on another queue.
    endPreflight(run);
    if (!courseListProbesAgree(*previous, probe)) {
        reportCourseContextFailure(QStringLiteral("FAILED"));
        return;
    }
    // A return through the remembered address counts as such only if no official control was used
    // in between. A missing receipt is treated like a failed check.
    const auto receipt = buildCourseContextReceipt(m_connection, probe, m_storedContextReceipt, officialLaunchObserved,
                                                   m_contextWasReentered && !m_officialControlUsed,
                                                   m_contextSelectedFromList, m_contextOfficialRetryUsed,
                                                   m_clock.now());
    if (!receipt) {
        reportCourseContextFailure(QStringLiteral("FAILED"));
        return;
    }
    // The copy in memory is set before the write, so this window goes on with the new receipt even
    // if storing it fails. inspectStudentPage later attaches it to the page.
    m_courseContextReceipt = *receipt;
    m_storedContextReceipt = *receipt;
    m_courseContextResult = QStringLiteral("VERIFIED_COURSE_CONTEXT");
    if (!m_allowLaunchPersistence) {
        acceptVerifiedCourseContext(generation, officialLaunchObserved, *receipt);
        return;
    }
    const Json connection = m_connection;
    const Json written = *receipt;
    // The write runs off the main thread, where this object must not be touched. Back on the main
    // thread the weak pointer tells whether it still exists before a member is used.
    std::weak_ptr<bool> alive = m_alive;
    runOnGlobalQueue([this, alive, connection, written, generation, officialLaunchObserved] {
        bool stored = true;
        try {
            writeCourseContextReceipt(written, connection);
        } catch (...) {
            // A failed write is noted in the diagnostic and nothing more: the course was
            // confirmed, so reading goes on, but the next session may not find the receipt.
            stored = false;
        }
        runOnMainThread([this, alive, stored, generation, officialLaunchObserved, written] {
            if (!alive.lock())
                return;
            recordDiagnostic(QStringLiteral("course_context_receipt_saved"), nullptr, Json{{"stored", stored}});
            acceptVerifiedCourseContext(generation, officialLaunchObserved, written);
        });
    });
}

// The common end of failed course checks. One name supplies the stored result, the launch state,
// the message and the finish code, which keeps the four in step; with the student present the
// window stays open.
void ExternalBrowser::reportCourseContextFailure(const QString& name)
{
    m_courseContextResult = name;
    m_contextReady = false;
    setChecking(false);
    setMessage(courseContextFailureMessage(name));
    recordLaunchState(name);
    if (!m_interactive)
        finish(std::nullopt, courseContextFailureCode(name));
}

void ExternalBrowser::relaunchOfficialEntry()
{
    const QUrl entry(stringValue(m_connection, "entry_url"), QUrl::StrictMode);
    const bool launchAllowed = strictBoolValue(member(officialLaunchContract(m_connection), "automatic_launch_allowed"));
    // The entry must be an absolute address, the contract must allow an automatic launch, and the
    // address must be a Canvas entry of this connection. If one of these fails, the failure is
    // reported and the single retry is not spent.
    if (!entry.isValid() || entry.scheme().isEmpty() || !launchAllowed
        || !isCanvasCourseEntry(entry.toString(QUrl::FullyEncoded), m_connection)) {
        reportCourseContextFailure(QStringLiteral("OFFICIAL_RELAUNCH_REQUIRED"));
        return;
    }
    // Marked before the load, so a page that asks for another relaunch is reported instead of
    // sending the window round in circles.
    m_contextOfficialRetryUsed = true;
    m_officialRetryUsed = true;
    m_officialControlUsed = false;
    m_launchAttempt.end();
    setChecking(false);
    // The page under check may have been in a popup, while the entry loads in the main view, so
    // that view becomes the active one first.
    setActiveWeb(m_web.get());
    recordDiagnostic(QStringLiteral("course_context_official_relaunch"), nullptr, Json::object());
    m_web->load(entry, true, std::chrono::seconds(25));
}

// Both ways of accepting a receipt end here, with or without a write in between. It mirrors the
// end of verifyCourseContext, but builds the launch receipt from the course receipt.
void ExternalBrowser::acceptVerifiedCourseContext(const QUuid& generation, bool officialLaunchObserved,
                                                  const Json& receipt)
{
    // The write takes time. If the browser finished or the navigation generation changed
    // meanwhile, the receipt speaks of a page that is no longer the current one.
    if (m_finished || m_navigationGeneration != generation)
        return;
    for (const char* step : {"PLATFORM_SESSION_ESTABLISHED", "COURSE_CONTEXT_VERIFIED", "READY_FOR_READ"})
        recordLaunchState(QString::fromLatin1(step));
    m_launchReceipt = receiptLaunchReceipt(m_connection, m_launchStates, receipt, officialLaunchObserved, m_clock.now());
    m_contextReady = true;
    setMessage(QStringLiteral("已连接 · ") + classifierCourseCode(m_connection));
    startInspection();
}

} // namespace fw
