// What the browser does first with a page that finished loading: tell a
// sign-in, a verification step, the student's Canvas course page and a
// platform page apart, and on the Canvas course page perform the only
// action it ever takes there: the official external-tool launch, found
// without touching it, approved, and only then clicked. Then the start of
// the page inspection. Nothing is ever submitted, started or accepted for
// the student.
#include "external_browser.h"

#include "web_store.h"

#include "external/connection_rules.h"
#include "external/official_launch_receipt.h"
#include "external/course_page_check_rules.h"
#include "external/platform_rules.h"
#include "external/saved_platform_password.h"
#include "external/script_templates.h"

#include "platform/serial_queue.h"

namespace fw {
namespace {

// The counter is compared with <=, so values 0 to 14 pass and a page can be probed again 15 times,
// one second apart, before polling stops. handleNavigationStart sets the counter back to 0.
constexpr int kMaxInteractiveAuthPolls = 14;
// How long the policy may match a navigation to the approved launch target, counted from just
// before the click is sent.
constexpr std::chrono::seconds kOfficialApproval{10};
constexpr std::chrono::seconds kInspectionTimeout{15};

const QString kUnsafeEntryMessage
    = QStringLiteral("已找到课程外部工具作业入口，但该入口属于测验。已停止自动进入，不会启动或加入测验。");
const QString kOfficialLaunchRequiredMessage
    = QStringLiteral("平台要求从课程官方入口进入，当前页面尚未获得授权。不会自动开始测验或加入课程。");
const QString kConfirmSignInMessage
    = QStringLiteral("需要你本人确认登录。请在官方页面完成验证或确认；不会自动处理验证码或新授权。");
const QString kCanvasSignInMessage = QStringLiteral("官方课程入口需要你本人完成登录或授权。");
const QString kNoSafeControlMessage = QStringLiteral("课程入口已打开，但尚未识别到可安全执行的官方工具跳转。");
const QString kCheckingMessage = QStringLiteral("正在核验学生页面…");

// Verdicts of the classifier that stop the launch. In an unattended run the lower-cased verdict
// becomes the finish reason, so MFA_REQUIRED ends as mfa_required, the same spelling
// handleLoginProbe passes on.
const QStringList kBlockingVerdicts{QStringLiteral("AUTH_REQUIRED"), QStringLiteral("MFA_REQUIRED"),
                                    QStringLiteral("CAPTCHA_REQUIRED"), QStringLiteral("CONSENT_REQUIRED")};

bool contractFlag(const Json& connection, std::string_view key)
{
    return strictBoolValue(member(officialLaunchContract(connection), key));
}

// A view without an address gives nullopt rather than an empty string. The text is fully encoded,
// the form the other origin checks are given too.
std::optional<QString> addressOf(const WebView& view)
{
    const QUrl url = view.currentURL();
    return url.isEmpty() ? std::nullopt : std::optional<QString>(url.toString(QUrl::FullyEncoded));
}

} // namespace

// Runs the step once after the delay, unless the browser is gone by then. The step gets the
// browser as its argument and has to check m_finished and look up its view itself, since both may
// have changed while it waited.
void ExternalBrowser::after(std::chrono::milliseconds delay, std::function<void(ExternalBrowser&)> step)
{
    // Spent timers are swept on the next call instead of by their own callback, which would
    // destroy a timer while it is still running.
    std::erase_if(m_delayed, [](const auto& timer) { return *timer.first; });
    auto fired = std::make_shared<bool>(false);
    std::weak_ptr<bool> alive = m_alive;
    m_delayed.emplace_back(fired, m_clock.schedule(delay, false, [this, alive, fired, step = std::move(step)] {
                               *fired = true;
                               // The flag above is shared and may be written at any time; the
                               // browser's members may be touched only once this check has passed.
                               if (alive.lock())
                                   step(*this);
                           }));
}

// A frame is addressed by the reader's name and the view's main frame by the script body, so a
// caller that may pass a frame must supply both, and they must mean the same reader. The answer is
// dropped if the browser has been destroyed, so callbacks may use it; a view may still have closed
// meanwhile, which is why callers keep its id and look it up again.
void ExternalBrowser::runPageScript(WebView& view, const std::optional<AnnouncedFrame>& frame, const QString& name,
                                    const QString& body, const Json& arguments, std::function<void(ScriptResult)> done)
{
    std::weak_ptr<bool> alive = m_alive;
    auto guarded = [alive, done = std::move(done)](ScriptResult result) {
        if (alive.lock())
            done(std::move(result));
    };
    if (frame)
        view.runInFrame(frame->token, name, arguments, std::move(guarded));
    else
        view.callFunction(body, arguments, true, std::move(guarded));
}

// Splits on the address. The student's Canvas course page goes through the sign-in classifier
// towards the official launch; any other page is first asked what kind of login form it shows, and
// handleLoginProbe decides from there.
void ExternalBrowser::probePage(WebView& view)
{
    if (m_finished)
        return;
    const auto address = addressOf(view);
    if (!isCanvasCourseEntry(address, m_connection)) {
        // While the official chain is open, a view standing exactly on the relay address noted for
        // it is left alone, because it is expected to move on by itself. Once the chain has run
        // out, the same page is probed like any other.
        const auto relay = m_policy.observedLaunchRelay.constFind(idOf(view));
        if (m_policy.officialChainUntil.isValid() && m_clock.now() < m_policy.officialChainUntil
            && relay != m_policy.observedLaunchRelay.constEnd() && *relay == view.currentURL()) {
            recordDiagnostic(QStringLiteral("waiting_for_official_auth_return"), &view, Json::object());
            return;
        }
        const WebViewId probed = idOf(view);
        runPageScript(view, std::nullopt, QString(), scriptTemplate(ScriptTemplate::LoginForm),
                      loginFillPayload(m_connection, QStringLiteral("probe"), Json::object()),
                      [this, probed](ScriptResult result) {
                          if (WebView* still = viewFor(probed))
                              handleLoginProbe(result, *still);
                      });
        return;
    }
    // One preflight at a time: a second finished load of the course page must not start another.
    // handleNavigationStart zeroes the run when a page leaves, which lets the next page begin its
    // own.
    if (m_preflight)
        return;
    recordLaunchState(QStringLiteral("OFFICIAL_LAUNCH"));
    if (contractFlag(m_connection, "automatic_launch_allowed")) {
        const PreflightRun run = beginPreflight();
        const WebViewId probed = idOf(view);
        runPageScript(view, std::nullopt, QString(), scriptTemplate(ScriptTemplate::AuthContextClassifier),
                      Json{{"courseCode", classifierCourseCode(m_connection).toStdString()}},
                      [this, run, probed](ScriptResult result) {
                          // An answer that belongs to a run no longer going on, for instance
                          // because a navigation started meanwhile, is dropped here.
                          WebView* still = preflightGoesOn(run, probed);
                          if (!still)
                              return;
                          endPreflight(run);
                          handleLaunchPageAuth(result, *still);
                      });
        return;
    }
    // Reached when the contract does not allow an automatic launch. Nothing on the page is
    // touched: an interactive window stays open with the message, an unattended run ends.
    setMessage(kUnsafeEntryMessage);
    recordLaunchState(QStringLiteral("UNSAFE_ASSESSMENT_ENTRY"));
    if (!m_interactive)
        finish(std::nullopt, QStringLiteral("unsafe_assessment_entry"));
}

// Sorts the page by the reported kind. Checks that need the student come first and return early;
// the interactive branch also returns, so from here an inspection starts only in an unattended
// run.
void ExternalBrowser::handleLoginProbe(const ScriptResult& result, WebView& view)
{
    if (m_finished)
        return;
    // A script that failed or gave no object says nothing about the page. The student can carry on
    // in an open window, but an unattended run has nobody to wait for and fails.
    if (!result.ok || !result.value.is_object()) {
        if (!m_interactive)
            handleAccessFailure(std::nullopt, QStringLiteral("unsupported_page"));
        return;
    }
    const QString kind = stringValue(result.value, "kind");
    if (kind == QLatin1String("official_launch_required")) {
        recordDiagnostic(QStringLiteral("official_launch_required"), &view, Json::object());
        setMessage(kOfficialLaunchRequiredMessage);
        if (!m_interactive)
            handleAccessFailure(std::nullopt, QStringLiteral("authentication_required"));
        return;
    }
    // These steps belong to the student, so no further probe is scheduled and remembering the
    // login is withdrawn. An unattended run finishes with the kind itself as the reason.
    if (kind == QLatin1String("mfa_required") || kind == QLatin1String("captcha_required")
        || kind == QLatin1String("consent_required")) {
        setCanRememberLogin(false);
        setMessage(kConfirmSignInMessage);
        if (!m_interactive)
            finish(std::nullopt, kind);
        return;
    }
    if (m_interactive) {
        // An ordinary login form showing again after the password was submitted is taken to mean
        // that the sign-in did not succeed, so the waiting password is dropped. This must come
        // before setCanRememberLogin below, which would otherwise still see a pending password and
        // refuse the offer.
        if (kind == QLatin1String("ordinary_login") && m_policy.pendingPasswordSubmitted) {
            m_policy.pendingPassword.reset();
            m_policy.pendingPasswordSubmitted = false;
            if (m_rememberingLogin) {
                m_rememberingLogin = false;
                Q_EMIT rememberingLoginChanged();
            }
        }
        // A pending origin joins authOrigins only after a page on it has reported a login form;
        // having been navigated to is not enough.
        const auto origin = httpsOrigin(addressOf(view));
        if (origin && m_policy.pendingAuthOrigins.contains(*origin)
            && strictBoolValue(member(result.value, "login_present")))
            m_policy.authOrigins.insert(*origin);
        m_policy.loginProof = result.value;
        setCanRememberLogin(kind == QLatin1String("ordinary_login") && !m_policy.pendingPassword);
        // Login pages often build their form after the load has ended, so a page without a usable
        // form is asked again. Polling stops once remembering can be offered or a password is
        // already waiting.
        if (!m_canRememberLogin && !m_policy.pendingPassword && m_interactiveAuthPolls <= kMaxInteractiveAuthPolls) {
            ++m_interactiveAuthPolls;
            const WebViewId probed = idOf(view);
            after(std::chrono::seconds(1), [probed](ExternalBrowser& self) {
                WebView* still = self.viewFor(probed);
                // A view that is loading again is skipped, as this probe would read the page being
                // left. A view no longer on screen is skipped too, and since only handleLoginProbe
                // schedules the next poll, the series ends there.
                if (self.m_finished || !still || still->isLoading())
                    return;
                const WebView* shown = self.m_activeWeb ? self.m_activeWeb : self.m_web.get();
                if (shown == still)
                    self.probePage(*still);
            });
        }
        return;
    }
    // Unattended from here on. A kind not named in this method counts as no sign-in standing in
    // the way and leads to the inspection.
    if (kind == QLatin1String("ordinary_login")) {
        m_policy.loginProof = result.value;
        handleAccessFailure(std::nullopt, QStringLiteral("authentication_required"));
    } else if (kind == QLatin1String("unsupported_login") || kind == QLatin1String("foreign_origin")) {
        handleAccessFailure(std::nullopt, QStringLiteral("authentication_required"));
    } else {
        startInspection();
    }
}

// Works through the course page in a fixed order: a sign-in that blocks, a platform frame already
// present, a launch already on its way, and only then a search for the launch control. A failed
// classifier script does not block; it falls through to the later checks.
void ExternalBrowser::handleLaunchPageAuth(const ScriptResult& result, WebView& view)
{
    const QString auth = result.ok ? stringValue(result.value, "auth") : QString();
    if (result.ok && result.value.is_object() && kBlockingVerdicts.contains(auth)) {
        recordLaunchState(auth);
        setMessage(kCanvasSignInMessage);
        if (!m_interactive)
            finish(std::nullopt, auth.toLower());
        return;
    }
    // The platform is already embedded in the page, so it can be read without any click.
    for (const PlatformFrame& frame : m_platformFrames) {
        if (isAllowedPlatformOrigin(frame.frame.url, m_connection)) {
            startInspection();
            return;
        }
    }
    // The page's own launch, which the navigation check allowed, is on its
    // way: a probe now would find the page it is leaving.
    if (officialLaunchUnderway()) {
        recordDiagnostic(QStringLiteral("waiting_for_official_launch"), &view, Json::object());
        return;
    }
    // Once a control has been found it is not looked for again until endLaunchAttemptIn or a
    // vanished view gives the use back. An unattended run that returns here with the use spent
    // fails instead of clicking in a loop.
    if (!m_officialControlUsed) {
        // In probe mode with no approved target the script only looks. The same arguments are kept
        // for the click, where executeOfficialLaunch replaces just the mode and the target. A
        // connection without a whole-number course id sends "0".
        const Json contract = officialLaunchContract(m_connection);
        const auto courseID = strictIntValue(member(m_connection, "course_id"));
        const Json arguments{{"canvasOrigin", stdStringValue(contract, "launch_origin")},
                             {"platformOrigin", stdStringValue(contract, "expected_platform_origin")},
                             {"courseID", std::to_string(courseID.value_or(0))},
                             {"launchAllowed", true},
                             {"mode", "probe"},
                             {"approvedTarget", ""}};
        const WebViewId probed = idOf(view);
        runPageScript(view, std::nullopt, QString(), scriptTemplate(ScriptTemplate::OfficialLaunch), arguments,
                      [this, probed, arguments](ScriptResult probe) {
                          if (WebView* still = viewFor(probed))
                              handleLaunchControlProbe(probe, *still, arguments);
                      });
        return;
    }
    if (!m_interactive)
        handleAccessFailure(std::nullopt, QStringLiteral("official_entry_unresolved"));
}

// False when no chain was ever opened and from the exact moment it ends. A launch may begin while
// a script is being answered, so this is asked both before the probe and after it.
bool ExternalBrowser::officialLaunchUnderway() const
{
    return m_policy.officialChainUntil.isValid() && m_clock.now() < m_policy.officialChainUntil;
}

void ExternalBrowser::handleLaunchControlProbe(const ScriptResult& result, WebView& view, const Json& arguments)
{
    if (m_finished)
        return;
    // Strict parsing turns a malformed address into an invalid URL, and a failed script yields an
    // empty one, which is invalid too. A relative address such as "courses/5" parses but has no
    // scheme, so it is refused as well.
    const QUrl target(result.ok ? stringValue(result.value, "target") : QString(), QUrl::StrictMode);
    if (result.ok && result.value.is_object() && target.isValid() && !target.scheme().isEmpty()) {
        recordDiagnostic(QStringLiteral("official_control_verified"), &view,
                         Json{{"method", stdStringValue(result.value, "method")}});
        // Set before the checkpoint, which may wait for cookies and a vault write. Without it, the
        // page finishing another load in that time could be probed and launched a second time.
        m_officialControlUsed = true;
        checkpointLaunchSession(m_launchAttempt.begin(idOf(view)), target, view, result.value, arguments);
        return;
    }
    // The page sent its own launch, allowed, while the probe read it.
    if (officialLaunchUnderway()) {
        recordDiagnostic(QStringLiteral("waiting_for_official_launch"), &view, Json::object());
        return;
    }
    setMessage(kNoSafeControlMessage);
    if (!m_interactive)
        handleAccessFailure(std::nullopt, QStringLiteral("official_entry_unresolved"));
}

// Called when a view starts navigating or closes. If the attempt was still waiting there, its
// click never happened, so the control may be used again on the next course page.
void ExternalBrowser::endLaunchAttemptIn(const WebView& view)
{
    if (m_launchAttempt.endIn(idOf(view)))
        m_officialControlUsed = false;
}

// Saves the session's cookies, when allowed, before the click that leaves the page. Saving is a
// side task: every outcome except the browser's own end runs the continuation, so a failed save
// delays the launch but does not stop it.
void ExternalBrowser::checkpointLaunchSession(ViewBoundWait::Number attempt, const QUrl& target, WebView& view,
                                              const Json& probeResult, const Json& arguments)
{
    const WebViewId launching = idOf(view);
    auto continuation = [this, attempt, target, launching, probeResult, arguments] {
        // The page may have navigated while the cookies were being saved. The attempt number is
        // then no longer waiting, and a click now would land on a different page.
        if (!m_launchAttempt.take(attempt))
            return;
        WebView* still = viewFor(launching);
        if (!still) {
            m_officialControlUsed = false;
            return;
        }
        executeOfficialLaunch(target, *still, probeResult, arguments);
    };
    // The click follows at once, without saving, if persistence is off, the login is a fresh one,
    // a checkpoint was already made, there is no key, or the view has left the course page.
    const auto key = officialLaunchReceiptKey(m_connection);
    if (!m_allowLaunchPersistence || m_freshLogin || m_launchSessionCheckpointed || !key
        || !isCanvasCourseEntry(addressOf(view), m_connection)) {
        continuation();
        return;
    }
    // Marked before the cookies are read, so another launch cannot start a second save alongside
    // this one. A failed save does not clear it here.
    m_launchSessionCheckpointed = true;
    std::weak_ptr<bool> alive = m_alive;
    view.store().allCookies([this, alive, continuation, key](std::optional<std::vector<BrowserCookie>> cookies) {
        if (!alive.lock())
            return;
        // A store that returns no list is treated as an empty one. If no record can be built,
        // there is nothing to save and the launch goes ahead.
        const auto record = buildLaunchSessionRecord(cookies.value_or(std::vector<BrowserCookie>{}), m_connection,
                                                     m_clock.now());
        if (!record) {
            continuation();
            return;
        }
        saveLaunchSession(*record, *key, continuation);
    });
}

// Writes to the vault off the main thread, then returns to it for the launch. The services are
// copied so the background work reads none of the browser's members; the browser is used again
// only on the main thread after the alive check.
void ExternalBrowser::saveLaunchSession(const Json& record, const QString& key, std::function<void()> continuation)
{
    const ExternalBrowserServices services = m_services;
    std::weak_ptr<bool> alive = m_alive;
    runOnGlobalQueue([this, alive, services, record, key, continuation] {
        bool stored = true;
        try {
            // Every exception ends here and becomes stored = false in the diagnostic, so the
            // continuation still runs.
            services.saveVaultItem(record, key);
        } catch (...) {
            stored = false;
        }
        runOnMainThread([this, alive, stored, continuation] {
            if (!alive.lock())
                return;
            recordDiagnostic(QStringLiteral("official_session_checkpoint"), nullptr, Json{{"stored", stored}});
            continuation();
        });
    });
}

// Writes the approval into the policy before the click is sent, because the navigation it causes
// is judged against these fields. The approval is tied to one target, one owning view and one
// method, and it expires: given at 12:00:00, it ends at 12:00:10.
void ExternalBrowser::executeOfficialLaunch(const QUrl& target, WebView& view, const Json& probeResult, Json arguments)
{
    if (m_finished)
        return;
    m_officialControlUsed = true;
    m_policy.approvedOfficialTarget = target;
    m_policy.approvedOfficialUntil = m_clock.now().addMSecs(
        std::chrono::duration_cast<std::chrono::milliseconds>(kOfficialApproval).count());
    m_policy.approvedOfficialOwner = idOf(view);
    m_policy.approvedOfficialMethod = stringValue(probeResult, "method");
    // createPopupWebView adds a new window to the official chain only while this is true, so a
    // popup from an earlier launch must not count for this one.
    m_policy.approvedOfficialPopupStarted = false;
    arguments["mode"] = "execute";
    // As the probe wrote it: QUrl's text may spell the address otherwise.
    arguments["approvedTarget"] = stdStringValue(probeResult, "target");
    // The click's own answer says nothing: what follows arrives as
    // navigation events.
    runPageScript(view, std::nullopt, QString(), scriptTemplate(ScriptTemplate::OfficialLaunch), arguments,
                  [](ScriptResult) {});
}

// Picks the page to read, lets a generic page settle and replays recorded steps first, then starts
// the reader and its timeout. Several paths return early and rely on being called again later.
void ExternalBrowser::startInspection()
{
    if (m_checking || m_finished)
        return;
    if (m_policy.blockedNavigationMessage) {
        setMessage(*m_policy.blockedNavigationMessage);
        recordDiagnostic(QStringLiteral("inspection_blocked_by_launch"), nullptr, Json::object());
        return;
    }
    const bool generic = isGeneric();
    // A generic inspection can span several pages. The collected pages survive only when the
    // previous step marked this call as a continuation; the mark is used up here, so the next
    // unmarked call starts from empty lists.
    if (generic) {
        if (!m_genericFollowing) {
            m_genericPages.clear();
            m_genericVisited.clear();
        }
        m_genericFollowing = false;
    }
    recordDiagnostic(QStringLiteral("inspection_started"), nullptr,
                     Json{{"viewport_width", kWebViewSize.width()}, {"viewport_height", kWebViewSize.height()}});

    // The page on screen is preferred if it is itself on the platform. Otherwise the recorded
    // frames of all views are tried from the last entry back, so with frames A then B, B is looked
    // at first. The address kept here is handed to inspectStudentPage along with the result.
    WebView* target = m_activeWeb ? m_activeWeb : m_web.get();
    WebView* readView = nullptr;
    std::optional<AnnouncedFrame> frame;
    QUrl url;
    if (isAllowedPlatformOrigin(target->currentURL(), m_connection)) {
        readView = target;
        url = target->currentURL();
    } else {
        for (auto it = m_platformFrames.rbegin(); it != m_platformFrames.rend(); ++it) {
            WebView* owner = viewFor(idOf(*it->view));
            if (owner && isConnectionPlatformPage(it->frame.url, m_connection)) {
                readView = owner;
                frame = it->frame;
                url = it->frame.url;
                break;
            }
        }
    }
    if (!readView) {
        reportPlatformPageNotReached();
        return;
    }
    // handleNavigationStart clears m_contextReady, so every newly opened generic page has to
    // settle before it is read.
    if (generic && !m_contextReady) {
        waitForPageSettle(*readView, frame, url);
        return;
    }
    const Json recipe = objectValue(m_connection, "source_recipe");
    const QString recipeState = stringValue(recipe, "state");
    // An unattended run that is not repairing follows the recipe one step per call. With two
    // steps, index 0 and 1 go to discoverNavigation and index 2 falls through to the reading. The
    // index is not advanced here.
    if (generic && !m_interactive && !m_repairing
        && (recipeState == QLatin1String("CANDIDATE") || recipeState == QLatin1String("VALIDATED"))) {
        const JsonList steps = dictionaryArrayValue(recipe, "navigation_steps");
        if (m_replayIndex < static_cast<int>(steps.size())) {
            discoverNavigation(*readView, frame, steps[static_cast<std::size_t>(m_replayIndex)]);
            return;
        }
    }
    // Set only after all the early returns; set sooner, it would make the guard at the top turn
    // away the call that should continue.
    setChecking(true);
    setMessage(kCheckingMessage);
    // A new id for each inspection lets answers and timeouts of an earlier one be recognised and
    // ignored.
    m_inspectionID = QUuid::createUuid();

    // The structure probes only feed the diagnostics. Nobody waits for them, and a failed one is
    // dropped without affecting the inspection.
    const auto diagnose = [this](const QString& event) {
        return [this, event](ScriptResult result) {
            if (result.ok && result.value.is_object())
                recordDiagnostic(event, nullptr, result.value);
        };
    };
    // The line break before the closing parenthesis keeps a template that ends in a line comment
    // from swallowing it.
    const auto expression = [](ScriptTemplate which) {
        return QStringLiteral("return (") + scriptTemplate(which) + QStringLiteral("\n);");
    };
    runPageScript(*readView, frame, QStringLiteral("pageShapeProbe"), expression(ScriptTemplate::PageShapeProbe),
                  Json::object(), diagnose(QStringLiteral("reader_structure")));
    if (generic)
        runPageScript(*readView, frame, QStringLiteral("genericPageShape"),
                      expression(ScriptTemplate::GenericPageShape), Json::object(),
                      diagnose(QStringLiteral("generic_visible_structure")));
    if (stringValue(m_connection, "source_platform") == QLatin1String("Mathmatize"))
        runPageScript(*readView, frame, QStringLiteral("practiceClassStructure"),
                      expression(ScriptTemplate::PracticeClassStructure), Json::object(),
                      diagnose(QStringLiteral("student_task_structure")));

    const QUuid inspection = m_inspectionID;
    m_inspectionTimeout = m_clock.schedule(kInspectionTimeout, false, [this, inspection] {
        verificationTimedOut(inspection);
    });
    // The script body chosen here and the name chosen below must select the same reader, since a
    // main frame runs the body and a subframe the name. The course index takes precedence over
    // both student readers.
    const QString reader = m_courseIndex ? scriptTemplate(ScriptTemplate::CourseIndex)
                                         : studentReaderScript(m_connection);
    const WebViewId reading = idOf(*readView);
    const QString readerName = m_courseIndex ? QStringLiteral("courseIndex")
        : generic                              ? QStringLiteral("studentPageReader")
                                               : QStringLiteral("gradeReader");
    runPageScript(*readView, frame, readerName,
                  QStringLiteral("return (") + reader + QStringLiteral("\n);"), Json::object(),
                  [this, inspection, url, reading, frame](ScriptResult result) {
                      // If the view closed while being read, the inspection is ended at once
                      // instead of leaving the student in front of the checking state until the
                      // timeout.
                      if (WebView* still = viewFor(reading))
                          inspectStudentPage(result, inspection, url, *still, frame);
                      else
                          checkedViewWent(inspection);
                  });
}

// Ends the checking state and points back to the Canvas entry. An interactive window stays open
// for the student, while an unattended run reports that authentication is required.
void ExternalBrowser::reportPlatformPageNotReached()
{
    recordDiagnostic(QStringLiteral("platform_page_not_reached"), nullptr, Json::object());
    setChecking(false);
    setMessage(pageNotReachedMessage());
    setRequiresCanvasEntry(true);
    if (!m_interactive)
        handleAccessFailure(std::nullopt, QStringLiteral("authentication_required"));
}

// Acts only for the inspection still under way; an answer carrying an older id, or arriving after
// the check ended, changes nothing. The timeout is cancelled first so the same inspection is not
// reported a second time.
void ExternalBrowser::checkedViewWent(const QUuid& inspection)
{
    if (m_finished || !m_checking || m_inspectionID != inspection)
        return;
    m_inspectionTimeout.reset();
    reportPlatformPageNotReached();
}

} // namespace fw
