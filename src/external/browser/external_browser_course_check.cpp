// The reading of a platform page: what each finished load leads to, the
// judgement of one reader answer (signed out, still loading, one link away,
// a generic page needing navigation, or the student's own page, which is
// then marked verified with its session), the learned navigation of a
// generic platform and its one safe rediscovery, and the ways back to the
// official entry when the page needs the school's sign-in or ran out of
// time.
#include "external_browser.h"

#include "web_store.h"

#include "external/connection_rules.h"
#include "external/course_context.h"
#include "external/overview_rows.h"
#include "external/course_page_check_rules.h"
#include "external/platform_rules.h"
#include "external/script_templates.h"

#include "platform/serial_queue.h"

namespace fw {
namespace {

// inspectStudentPage tests the count before discoverNavigation raises it, so counts 0 to 3 allow a
// search and at 4 the page is judged as it stands.
constexpr int kMaxDiscoverySteps = 4;
// Limits followed links separately from the searches: with one FOLLOW_LINK already learned, the
// script is told that one remains.
constexpr int kMaxLinkSteps = 2;
constexpr std::chrono::seconds kPageLoadTimeout{60};

const QString kLmsOnlyMessage = QStringLiteral(
    "本课程仅接受 Canvas / 学校 SSO 登录。请点“返回 Canvas 官方入口”，在 Canvas 中打开平台后再连接。");
const QString kSchoolSignInMessage = QStringLiteral("当前会话尚未通过学校认证，请从 Canvas 官方入口重新进入。");
const QString kTimedOutMessage = QStringLiteral("页面核验超时，未建立连接。请从 Canvas 官方入口重试。");
const QString kReopenMessage = QStringLiteral("正在重新打开本课程的官方入口，已有本窗口登录状态会继续使用。");
const QString kVerifiedMessage = QStringLiteral("学生页面已识别，正在安全保存并验证可恢复连接…");

bool isTrue(const Json& answer, std::string_view key)
{
    return strictBoolValue(member(answer, key));
}

// Accepts absolute addresses only. An empty text, a malformed one and a relative one such as
// "grades/list", which has no scheme, all give no value, so callers need a single test.
std::optional<QUrl> parsedURL(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace

// Sends each finished load one way: a waiting access challenge comes first, then a generic
// platform goes to probePage and the others to startInspection. An interactive window of a
// non-generic platform is left to the student unless an earlier step asked to resume.
void ExternalBrowser::navigationFinished(WebView& view)
{
    recordDiagnostic(QStringLiteral("navigation_finished"), &view, Json::object());
    const QUrl current = view.currentURL();
    if (const auto reference = platformRouteReference(current.isEmpty() ? std::nullopt : std::optional<QUrl>(current),
                                                      m_connection))
        recordDiagnostic(QStringLiteral("platform_route_finished"), &view,
                         Json{{"reference", reference->toStdString()}});
    const bool generic = isGeneric();
    // Handled before any reading, and the return matters: the page is not inspected on this load
    // while the challenge still has to be tried.
    if (!m_accessChallengeAttempted && m_accessChallenge && generic) {
        probeAccessCode(view);
        return;
    }
    // Notes for a background restore whether login data is present, as a yes or no without its
    // content. The script's answer arrives later and does not hold up the inspection below.
    if (!m_interactive && stringValue(m_connection, "source_platform") == QLatin1String("Mathmatize")
        && isConnectionPlatformPage(current, m_connection)) {
        std::weak_ptr<bool> alive = m_alive;
        const WebViewId checked = idOf(view);
        view.evaluate(sessionCaptureScript(), true, [this, alive, checked](ScriptResult result) {
            if (alive.lock())
                recordDiagnostic(QStringLiteral("owned_login_restore_checked"), viewFor(checked),
                                 Json{{"owned_login_present", result.ok && result.value.is_object()}});
        });
    }
    if (!generic) {
        // The student is browsing here, so a finished load is not read unless a step of this class
        // loaded it and set m_resumeInspection. The one thing looked for is a notice that the
        // course takes only the school's sign-in.
        if (m_interactive && !m_resumeInspection) {
            // Without an active popup the main view is the one shown. A load finishing in another
            // view must not change the message the student sees.
            const WebView* shown = m_activeWeb ? m_activeWeb : m_web.get();
            if (shown != &view || current.isEmpty() || !isAllowedPlatformOrigin(current, m_connection))
                return;
            std::weak_ptr<bool> alive = m_alive;
            view.evaluate(scriptTemplate(ScriptTemplate::LmsOnlyTest), true, [this, alive](ScriptResult result) {
                if (alive.lock() && result.ok && result.value == Json(true))
                    requireLMSEntry(true);
            });
            return;
        }
        // The request to resume is spent on one load; left set, it would have the student's next
        // own navigation read as well.
        m_resumeInspection = false;
        startInspection();
        return;
    }
    m_resumeInspection = false;
    probePage(view);
}

// Judges one reader answer from top to bottom, where the first match decides. Sign-in, further
// navigation and loading come before the student view, so a page is not marked verified while one
// of them still calls for another step.
void ExternalBrowser::inspectStudentPage(const ScriptResult& result, const QUuid& inspection, const QUrl& url,
                                         WebView& view, const std::optional<AnnouncedFrame>& frame)
{
    // Drops an answer that came too late: after the end, after verificationTimedOut switched
    // checking off, or after a newer inspection took a new id.
    if (m_finished || !m_checking || m_inspectionID != inspection)
        return;
    setChecking(false);
    m_inspectionTimeout.reset();
    // A failed script or an answer of another type becomes an empty object. Its flags are then
    // missing, and the branches that need a real answer test result.ok again.
    const Json answer = result.ok && result.value.is_object() ? result.value : Json::object();
    recordDiagnostic(QStringLiteral("reader_result"), &view,
                     Json{{"reader_flags", readerFlags(answer)},
                          {"course_url_matches", isConnectionPlatformPage(url, m_connection)},
                          {"error_domain", result.ok ? std::string() : result.errorDomain.toStdString()},
                          {"error_code", result.ok ? 0 : result.errorCode}});
    const bool generic = isGeneric();
    const JsonList rows = dictionaryArrayValue(answer, "rows");
    if (generic) {
        recordDiagnostic(QStringLiteral("generic_page_shape"), &view,
                         Json{{"page_type", stdStringValue(answer, "page_type")},
                              {"row_count", static_cast<int>(rows.size())}});
        // A generic page without rows, sign-in or block is probably one step away from the task
        // list, so navigation is tried. m_discoveryExhausted ends this once a search has found
        // nothing.
        if (!isTrue(answer, "login") && !isTrue(answer, "blocked") && rows.empty()
            && stringValue(answer, "page_type") != QLatin1String("registration_page") && !m_discoveryExhausted) {
            const QString recipeState = stringValue(objectValue(m_connection, "source_recipe"), "state");
            // A validated recipe that leads to a page without tasks no longer fits the site. The
            // route is then learned anew once; during that repair the ordinary search below takes
            // over.
            if (recipeState == QLatin1String("VALIDATED") && !m_repairing) {
                startSafeRediscovery(QStringLiteral("task_surface_missing"));
                return;
            }
            if (m_genericNavigationSteps < kMaxDiscoverySteps) {
                discoverNavigation(view, frame, std::nullopt);
                return;
            }
        }
    }
    if (isTrue(answer, "login")) {
        // After an access challenge the sign-in form may stay visible for a moment. Each pending
        // count buys one more reading a second later: with 2 pending, the third sign-in answer is
        // taken seriously.
        if (m_accessChallengePending < 1) {
            requireLMSEntry(isTrue(answer, "lms_required"));
            return;
        }
        --m_accessChallengePending;
        after(std::chrono::seconds(1), [](ExternalBrowser& self) {
            if (!self.m_finished)
                self.startInspection();
        });
        return;
    }
    if (generic && result.ok && result.value.is_object()) {
        Json copy = answer;
        copy["course_verified_via"] = stdStringValue(m_connection, "entry_url");
        const QString address = url.toString(QUrl::FullyEncoded);
        // Keyed by the fully encoded address, so reading the same page again after a wait does not
        // add it twice; the first reading is the one kept.
        if (!m_genericVisited.contains(address)) {
            m_genericPages.push_back(copy);
            m_genericVisited.insert(address);
        }
    }
    const auto grades = parsedURL(stringValue(answer, "grade_navigation"));
    if (!m_followedGrades && grades && isConnectionPlatformPage(*grades, m_connection)) {
        // The first flag keeps the grade page from being followed again, the second makes
        // navigationFinished read the page that arrives, even in an interactive window.
        m_followedGrades = true;
        m_resumeInspection = true;
        setMessage(QStringLiteral("已进入 WeBWorK，正在打开本课程的成绩列表…"));
        view.load(*grades, false, kPageLoadTimeout);
        return;
    }
    // Readings are a second apart, so the limit is also roughly the number of seconds granted.
    // Once it is used up, the page is judged with whatever it shows.
    const int pendingLimit = stringValue(m_connection, "source_platform") == QLatin1String("Mathmatize") ? 25 : 5;
    if (isTrue(answer, "pending") && m_pendingReads < pendingLimit) {
        ++m_pendingReads;
        // Checking stays on through the wait, so the window does not look idle, and is switched
        // off just before the next inspection starts.
        setChecking(true);
        setMessage(QStringLiteral("正在等待课程任务列表加载…"));
        after(std::chrono::seconds(1), [](ExternalBrowser& self) {
            self.setChecking(false);
            if (!self.m_finished)
                self.startInspection();
        });
        return;
    }
    // When the course index is wanted, its link is followed once, in the main view. A page that is
    // the index ends the reading at once, without the checks for a student page.
    if (m_courseIndex) {
        const auto index = parsedURL(stringValue(answer, "index_navigation"));
        if (!m_followedIndex && index && isAllowedPlatformOrigin(*index, m_connection)) {
            m_followedIndex = true;
            m_web->load(*index, false, kPageLoadTimeout);
            return;
        }
        if (isTrue(answer, "course_index")) {
            finish(answer, QString());
            return;
        }
    }
    if (result.ok && isTrue(answer, "student_view")) {
        Json page = answer;
        if (generic) {
            page["external_course"] = readingExternalCourse(m_connection).toStdString();
            // The list is built from the pages collected so far, which already include this one
            // from the step above. It uses those separate copies, so the page does not contain
            // itself.
            Json pages = Json::array();
            for (const Json& kept : m_genericPages)
                pages.push_back(kept);
            page["pages"] = std::move(pages);
            page["connector_observation"] = connectorObservation(m_readID, m_interactive, m_repairing, m_connection,
                                                                 m_learnedSteps, answer, m_accessChallenge.has_value());
        }
        const QString platform = stringValue(m_connection, "source_platform");
        if (platform == QLatin1String("Mathmatize")
            && !practiceTitleNamesCourse(m_connection, stringValue(answer, "course_title"))) {
            setMessage(QStringLiteral("课程名称尚未匹配，请打开对应课程的任务列表。"));
            if (!m_interactive)
                handleAccessFailure(std::nullopt, QStringLiteral("course_mismatch"));
            return;
        }
        const QString boundCourse = stringValue(m_connection, "external_course");
        // An unbound connection accepts the course it finds; a bound one needs exactly the same
        // course value, or the reading ends as a mismatch.
        if (!boundCourse.isEmpty() && boundCourse != stringValue(answer, "external_course")) {
            setMessage(QStringLiteral("这不是已绑定的课程，请返回正确课程。"));
            if (!m_interactive)
                handleAccessFailure(std::nullopt, QStringLiteral("course_mismatch"));
            return;
        }
        // Content alone is not enough: a page that looks like a student view but lies outside this
        // connection's platform is sent back to the official entry.
        if (!isConnectionPlatformPage(url, m_connection)) {
            requireLMSEntry(false);
            return;
        }
        // Page, cookie store, view and frame describe one verified moment and belong together;
        // reopenOfficialEntry clears all four for the same reason.
        m_verifiedPage = url;
        m_verifiedCookieStore = m_store;
        m_verifiedWeb = idOf(view);
        m_verifiedFrame = frame;
        setRequiresCanvasEntry(false);
        recordDiagnostic(QStringLiteral("student_page_verified"), &view, Json::object());
        if (generic) {
            page["browser_identity"] = browserIdentityRecord(m_connection, m_store->isPersistent(), m_policy.authOrigins,
                                                             m_recoveredWithPassword, m_officialRetryUsed);
            page["launch_receipt"] = m_launchReceipt;
            // A page accepted through verifyCourseContext alone has no course receipt, and the key
            // is then left out rather than set to an empty object.
            if (!m_courseContextReceipt.empty())
                page["course_context_receipt"] = m_courseContextReceipt;
        }
        page["course_verified_via"] = courseVerifiedVia(m_connection).toStdString();
        setMessage(kVerifiedMessage);
        // Checking goes back on because the overview or the inventory may still have to be fetched
        // before the answer is complete.
        setChecking(true);
        finishStudentPage(std::move(page), view, frame);
        return;
    }
    recordDiagnostic(QStringLiteral("student_page_not_recognized"), &view, Json::object());
    if (!m_interactive)
        handleAccessFailure(std::nullopt, QStringLiteral("unsupported_page"));
    else
        setMessage(unrecognisedPageMessage(m_connection));
}

// Completes a verified answer: an overview is fetched and merged where the page offers one, a
// generic page goes on to its inventory from slice 0, and any other page finishes directly.
void ExternalBrowser::finishStudentPage(Json answer, WebView& view, const std::optional<AnnouncedFrame>& frame)
{
    if (stringValue(m_connection, "source_platform") == QLatin1String("WeBWorK") && isTrue(answer, "overview_available")) {
        runPageScript(view, frame, QStringLiteral("webworkOverview"),
                      QStringLiteral("return await ") + webworkOverviewFetchScript(), Json::object(),
                      [this, answer](ScriptResult overview) mutable {
                          if (m_finished)
                              return;
                          // The overview is an addition, not a condition: if the fetch fails or
                          // returns something else, the answer finishes with the rows it already
                          // had.
                          if (overview.ok && isTrue(overview.value, "overview"))
                              answer["rows"] = Json(mergeOverviewRows(dictionaryArrayValue(answer, "rows"),
                                                                      dictionaryArrayValue(overview.value, "rows")));
                          finish(answer, QString());
                      });
        return;
    }
    if (!isGeneric()) {
        finish(answer, QString());
        return;
    }
    requestInventorySlice(answer, view, 0, frame);
}

// Without an expected step the script searches freely; with one it looks for a step learned
// earlier. The difference matters when nothing is found, as followSemanticNavigation then either
// gives up searching or treats the recipe as outdated.
void ExternalBrowser::discoverNavigation(WebView& view, const std::optional<AnnouncedFrame>& frame,
                                         const std::optional<Json>& expected)
{
    setChecking(true);
    ++m_genericNavigationSteps;
    Json visited = Json::array();
    int links = 0;
    // The steps already taken give the script two limits: the labels it has used, in lower case so
    // that spelling variants match, and how many links it may still follow.
    for (const Json& step : m_learnedSteps) {
        visited.push_back(stringValue(step, "label").toLower().toStdString());
        if (stringValue(step, "kind") == QLatin1String("FOLLOW_LINK"))
            ++links;
    }
    const Json arguments{{"expected", expected ? *expected : Json()},
                         {"visited", std::move(visited)},
                         {"remainingLinks", kMaxLinkSteps - links}};
    // The search is a step of the check: its answer counts only while that
    // check stands.
    m_inspectionID = QUuid::createUuid();
    const QUuid inspection = m_inspectionID;
    const WebViewId navigating = idOf(view);
    runPageScript(view, frame, QStringLiteral("navigationDiscovery"),
                  scriptTemplate(ScriptTemplate::NavigationDiscovery), arguments,
                  [this, inspection, navigating, expected](ScriptResult result) {
                      if (m_inspectionID != inspection)
                          return;
                      // The id is tested first, so a search that has been replaced does nothing.
                      // If the check still stands but its view is gone, checkedViewWent is told,
                      // since no further answer will come from that view.
                      if (WebView* still = viewFor(navigating))
                          followSemanticNavigation(result, expected, *still);
                      else
                          checkedViewWent(inspection);
                  });
}

void ExternalBrowser::followSemanticNavigation(const ScriptResult& result, const std::optional<Json>& expected,
                                               WebView& view)
{
    if (m_finished)
        return;
    setChecking(false);
    if (result.ok && result.value.is_object()) {
        const Json& target = result.value;
        // Stored before it is acted on, so the next search counts its label as visited and, for a
        // link, has one link fewer to spend.
        m_learnedSteps.push_back(target);
        if (expected)
            ++m_replayIndex;
        recordDiagnostic(QStringLiteral("semantic_list_navigation"), &view,
                         Json{{"navigation_label", stdStringValue(target, "label")}});
        const auto link = parsedURL(stringValue(target, "url"));
        // A link is loaded only if its origin is allowed and its path counts as safe. Any other
        // target, including a link that fails these tests, leads to a fresh reading of the current
        // page after 600 ms.
        if (stringValue(target, "kind") == QLatin1String("FOLLOW_LINK") && link
            && isAllowedPlatformOrigin(*link, m_connection) && isSafePlatformPath(*link)) {
            m_genericFollowing = true;
            m_resumeInspection = true;
            view.load(*link, false, kPageLoadTimeout);
            return;
        }
        after(std::chrono::milliseconds(600), [](ExternalBrowser& self) {
            if (!self.m_finished)
                self.startInspection();
        });
        return;
    }
    if (!expected) {
        // Set before the inspection starts again; otherwise the same empty page would ask for
        // another search instead of being judged.
        m_discoveryExhausted = true;
        startInspection();
        return;
    }
    startSafeRediscovery(QStringLiteral("navigation_target_missing"));
}

// Learns the route of a generic platform anew from the entry page. It runs once and only in a
// background check; a second drift, an interactive window or an entry outside the platform is
// reported as recipe_drift.
void ExternalBrowser::startSafeRediscovery(const QString& reason)
{
    const auto entry = parsedURL(stringValue(m_connection, "entry_url"));
    if (m_repairing || m_interactive || !entry || !isConnectionPlatformPage(*entry, m_connection)) {
        handleAccessFailure(std::nullopt, QStringLiteral("recipe_drift"));
        return;
    }
    m_repairing = true;
    // Everything gathered on the old route goes. Leftover steps would count as visited, an old
    // exhausted flag would prevent the search, and old pages would be mixed into the new reading.
    m_replayIndex = 0;
    m_learnedSteps.clear();
    m_genericNavigationSteps = 0;
    m_discoveryExhausted = false;
    m_genericPages.clear();
    m_genericVisited.clear();
    m_pendingReads = 0;
    setChecking(false);
    recordDiagnostic(QStringLiteral("recipe_drift"), nullptr, Json{{"page_type", reason.toStdString()}});
    recordDiagnostic(QStringLiteral("safe_rediscovery_started"), nullptr, Json::object());
    m_web->load(*entry, true, std::chrono::seconds(20));
}

// The common way out when a page needs the school's sign-in. An interactive window shows the
// message and waits for the student; a background check ends with a failure code.
void ExternalBrowser::requireLMSEntry(bool lmsOnly)
{
    recordDiagnostic(lmsOnly ? QStringLiteral("lms_authentication_required") : QStringLiteral("authentication_required"),
                     nullptr, Json::object());
    m_inspectionTimeout.reset();
    setChecking(false);
    setRequiresCanvasEntry(true);
    setMessage(lmsOnly ? kLmsOnlyMessage : kSchoolSignInMessage);
    if (m_interactive) {
        // Several pages in a row may ask for sign-in, but the listener is told once, until
        // reopenOfficialEntry clears the flag.
        if (!m_reportedAuthenticationRequired) {
            m_reportedAuthenticationRequired = true;
            if (onAuthenticationRequired)
                onAuthenticationRequired();
        }
        return;
    }
    // The narrower code needs both a page that takes only the school's sign-in and a course
    // mapping in the connection; in the other cases the general one is reported.
    handleAccessFailure(std::nullopt, lmsOnly && member(m_connection, "course_mapping")
                                          ? QStringLiteral("course_access_required")
                                          : QStringLiteral("authentication_required"));
}

// The timer carries the id of its inspection, so one left over from an earlier check changes
// nothing. Switching checking off also makes inspectStudentPage ignore an answer that arrives
// afterwards.
void ExternalBrowser::verificationTimedOut(const QUuid& inspection)
{
    if (!m_checking || m_finished || m_inspectionID != inspection)
        return;
    setChecking(false);
    setMessage(kTimedOutMessage);
    setRequiresCanvasEntry(true);
    if (!m_interactive)
        handleAccessFailure(std::nullopt, QStringLiteral("timeout"));
}

// Starts the official way in again inside the same window. What the last attempt proved is
// cleared, while m_store is left alone, so a sign-in it holds can still be used.
void ExternalBrowser::reopenOfficialEntry()
{
    const QUrl entry(stringValue(m_connection, "entry_url"), QUrl::StrictMode);
    if (!m_interactive || !entry.isValid() || entry.scheme() != QLatin1String("https"))
        return;
    setChecking(false);
    // A window that had already finished is opened again; left set, this flag would make the later
    // steps return at once.
    m_finished = false;
    setRequiresCanvasEntry(false);
    m_inspectionTimeout.reset();
    // A new id cuts off scripts and timers of the previous inspection, whose answers would
    // otherwise be judged against the new launch.
    m_inspectionID = QUuid::createUuid();
    m_reportedAuthenticationRequired = false;
    m_policy.blockedNavigationMessage.reset();

    m_officialControlUsed = false;
    m_launchAttempt.end();
    // Evidence from the last launch must not vouch for this one: a relay post left in the count
    // would satisfy half of the official return test in verifyCourseContext.
    m_policy.approvedOfficialTarget.reset();
    m_policy.approvedOfficialOwner = 0;
    m_policy.approvedOfficialPopupStarted = false;
    m_launchSessionCheckpointed = false;
    m_contextReady = false;
    m_policy.officialChainUntil = QDateTime();
    m_policy.officialChainViews.clear();
    m_policy.observedLaunchRelay.clear();
    m_policy.officialRelayPosts = 0;
    m_policy.verifiedPlatformResponses.clear();

    // The popups go once this call returns: one may be what asked.
    auto closing = std::make_shared<std::vector<std::unique_ptr<WebView>>>(std::move(m_children));
    // Moving from a vector does not promise to leave it empty, so it is cleared explicitly before
    // anything looks at the popups again.
    m_children.clear();
    // The policy keeps its records by view id, so they are removed while each popup still exists
    // to give its id.
    for (const auto& child : *closing) {
        child->stopLoading();
        endAccessProbeIn(*child);
        const WebViewId closed = idOf(*child);
        m_policy.lastAcceptedOrigins.remove(closed);
        m_policy.authenticatedPlatformViews.remove(closed);
    }
    // The empty task exists for what it captures: it holds the last share of the popups once this
    // function returns, and they are destroyed when the main thread is done with it.
    runOnMainThread([closing] {});
    m_platformFrames.clear();
    m_verifiedPage.reset();
    m_verifiedCookieStore.reset();
    m_verifiedWeb = 0;
    m_verifiedFrame.reset();
    setActiveWeb(nullptr);
    setMessage(kReopenMessage);
    // The load comes last, so its callbacks meet the cleared state and not remains of the earlier
    // attempt.
    m_web->load(entry, false, kPageLoadTimeout);
}

} // namespace fw
