// The browser reading a platform page from end to end, against loopback
// HTTPS pages standing in for the school's Canvas and the platforms: the
// official launch from a Canvas course page, the course-context proof seen
// twice and remembered, going back by that receipt and dropping it when it
// no longer holds, the one official relaunch, refusals, the access code,
// and the practice platform's sign-in carried to a new browser. The
// program's own waits run on the fake clock, moved only by the tests.
#include "browser_test_support.h"
#include "fixture_https_proxy.h"

#include "external/browser/external_browser.h"
#include "external/browser/web_store.h"
#include "external/course_context_receipt.h"
#include "external/platform_hosts.h"
#include "support/fake_clock.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>

using namespace fw;
using namespace fw::test;

namespace {

// One course row of the platform's assignment list, with the sign-out link
// a signed-in page shows.
QByteArray coursePage(const char* code, bool signedIn = true)
{
    return QByteArray("<title>") + code + " Calculus</title><main><h1>" + code
        + R"( Calculus</h1><h2>Assignments</h2>
        <p>Showing 1-2 of 2 assignments</p>
        <table><thead><tr><th>Name</th><th>Status</th><th>Due</th></tr></thead>
        <tr><td><a href="/courses/math101/a/1">Essay 1</a></td><td>Submitted</td><td>Jan 5</td></tr>
        <tr><td><a href="/courses/math101/a/2">Essay 2</a></td><td>Not submitted</td><td>Jan 9</td></tr>
        </table></main>)"
        + (signedIn ? QByteArray(R"(<p>Logged in as Ada</p><a href="/logout">Log out</a>)") : QByteArray());
}

// The Canvas course page with its one tool launch control, and the launch
// page the tool opens in its window, which posts itself to the platform.
const QByteArray kCanvasEntry = R"(<h1>Week 3 homework</h1>
    <a href="https://canvas.school.test/courses/42/external_tools/5" target="_blank">Load Platform in a new window</a>)";
const QByteArray kLtiRelay = R"(<p>Loading</p><form id="f" method="post" action="https://platform.test/lti">
    <input type="hidden" name="lti_message_type" value="basic-lti-launch-request"></form>
    <script>document.getElementById("f").submit();</script>)";

// A course list that renders three seconds after load, on a clock of the
// page's own that only the test moves.
const QByteArray kLateCourseList = R"(<main id="m"></main><script>
    let now = 0;
    const due = [];
    window.__pageAdvance = (ms) => {
      now += ms;
      for (const t of due.filter((t) => t.at <= now)) { due.splice(due.indexOf(t), 1); t.run(); }
      return now;
    };
    due.push({at: 3000, run: () => { document.getElementById("m").innerHTML = )"
                                    R"(`<h1>MATH 101 Calculus</h1><h2>Assignments</h2><table><tr><th>Name</th><th>Due</th></tr>`
        + `<tr><td>Essay 1</td><td>Jan 5</td></tr></table><a href="/logout">Log out</a>`; }});
    </script>)";

// The practice platform's class page; the first visit signs in by
// keeping the sign-in record in the page's storage, as the platform does.
QByteArray practicePage(bool signsIn)
{
    QByteArray page = R"(<title>Classroom</title><nav class=crumbs><span>Home</span><span>MAT244 Calculus</span></nav>
        <button id=topic-accordion-1-header aria-expanded=true>Week 1</button>
        <div data-testid=classroom-task-tile id=t1><h3 id=task-tile-button-t1>Limits</h3>
        <p id=task-tile-description-t1>Completed · Due Jan 5, 2027 at 11:59 PM EST</p></div>)";
    if (signsIn)
        page += R"(<script>localStorage.setItem("firebase:authUser:K:[DEFAULT]", JSON.stringify({uid: "u",
            emailVerified: true, isAnonymous: false, apiKey: "K", appName: "[DEFAULT]",
            stsTokenManager: {refreshToken: "refresh-7", accessToken: "a", expirationTime: 1}}));</script>)";
    return page;
}

// A page that asks to confirm, asks for the camera and offers a download.
const QByteArray kGadgetsPage = R"(<h1>Course tools</h1><a id="d" href="/report.csv" download>Report</a><script>
    document.body.dataset.confirmed = String(confirm("Leave this page?"));
    if (navigator.mediaDevices && navigator.mediaDevices.getUserMedia)
      navigator.mediaDevices.getUserMedia({video: true}).then(() => { document.body.dataset.camera = "granted"; },
                                                           () => { document.body.dataset.camera = "refused"; });
    else document.body.dataset.camera = "unavailable";
    </script>)";

const QByteArray kAccessPage = R"(<p>Access code required</p><form method="post" action="/access/redeem">
    <label for="c">Access code</label><input id="c" name="code" type="text"><button type="submit">Submit</button>
    </form>)";

Json launchedConnection(const char* id, bool automatic = true)
{
    return Json{{"id", id},
                {"reader_kind", "generic"},
                {"allowed_origin", "https://platform.test"},
                {"entry_url", "https://canvas.school.test/courses/42/modules/items/9"},
                {"course_id", 42},
                {"course_code", "MATH 101"},
                {"course_context_scope", {{"institution", "School"}, {"academic_term", "Fall 2026"}, {"course_id", 42}}},
                {"official_launch_contract",
                 {{"id", "contract-1"},
                  {"launch_origin", "https://canvas.school.test"},
                  {"expected_platform_origin", "https://platform.test"},
                  {"requires_canvas_session", true},
                  {"automatic_launch_allowed", automatic}}}};
}

struct Outcome {
    int calls = 0;
    std::optional<Json> result;
    QString failure;
};

class PageInspectionFlows : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(startBrowsing()); }

    void SetUp() override
    {
        oldHome = qgetenv("HOME");
        oldData = qgetenv("XDG_DATA_HOME");
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
        clock.setNow(QDateTime::currentDateTimeUtc());
        clock.install();
        ASSERT_TRUE(server.ready());
        WebStore::setTestNetworkForTesting(
            WebStore::TestNetwork{server.proxyAddress(), server.certificatePem(), server.hosts()});
    }

    void TearDown() override
    {
        WebStore::setTestNetworkForTesting(std::nullopt);
        qputenv("HOME", oldHome);
        qputenv("XDG_DATA_HOME", oldData);
    }

    std::unique_ptr<ExternalBrowser> browser(const Json& connection, bool interactive = false)
    {
        ExternalBrowserServices services = ExternalBrowserServices::real();
        services.readVaultItem = [](const QString&) -> Json { throw std::runtime_error("none"); };
        services.saveVaultItem = [](const Json&, const QString&) {};
        auto made = std::make_unique<ExternalBrowser>(connection, interactive, nullptr, false, false, false,
                                                      std::move(services), clock);
        made->completion = [this](std::optional<Json> result, const QString& failure) {
            ++outcome.calls;
            outcome.result = std::move(result);
            outcome.failure = failure;
        };
        return made;
    }

    int requestsFor(const QByteArray& method, const QByteArray& path) const
    {
        return static_cast<int>(std::count_if(server.requests.begin(), server.requests.end(), [&](const auto& r) {
            return r.method == method && r.path == path;
        }));
    }

    static int eventCount(const ExternalBrowser& made, const char* event)
    {
        const auto& records = made.diagnostics();
        return static_cast<int>(std::count_if(records.begin(), records.end(),
                                              [&](const Json& r) { return r.value("event", "") == event; }));
    }

    // Runs the session, moving the fake clock past each confirmation wait,
    // until it ends.
    bool runUntilFinished(ExternalBrowser& made)
    {
        int confirmations = 0;
        return QTest::qWaitFor(
            [&] {
                const int resolved = eventCount(made, "course_context_resolution");
                if (resolved > confirmations) {
                    confirmations = resolved;
                    clock.advance(std::chrono::milliseconds(1200));
                }
                return outcome.calls > 0;
            },
            90000);
    }

    FixtureResponse answer(const FixtureRequest& request)
    {
        const auto page = [](QByteArray body, QList<QByteArray> headers = {}) {
            return FixtureResponse{200, "text/html; charset=utf-8", std::move(headers), std::move(body)};
        };
        if (request.host == QLatin1String("canvas.school.test")) {
            if (request.path == "/courses/42/modules/items/9")
                return page(kCanvasEntry);
            if (request.path == "/courses/42/modules/items/10")
                return page(R"(<h1>Week 3 homework</h1><iframe src="https://platform.test/courses/math101"
                    width="900" height="600"></iframe>)");
            if (request.path == "/courses/42/external_tools/5")
                return page(kLtiRelay);
        }
        if (request.path == "/lti" && request.method == "POST")
            return FixtureResponse{303, "text/html", {"Location: https://platform.test/courses/math101",
                                                      "Set-Cookie: platform_session=s1; Secure; HttpOnly; Path=/"}, {}};
        if (request.path == "/courses/math101")
            return page(coursePage(courseShown, courseSignedIn));
        if (request.path == "/dialog/welcome")
            return page(R"(<div role="dialog"><p>Welcome to the course tools! A quick tip.</p><button>Got it</button>
                </div>)" + coursePage("MATH 101"));
        if (request.path == "/dialog/consent")
            return page(R"(<div role="dialog"><p>We have updated our terms of service.</p><button>Accept</button>
                </div>)" + coursePage("MATH 101"));
        if (request.path == "/dialog/double")
            return page(R"(<div role="dialog"><p>Welcome!</p><button>OK</button></div>
                <div role="dialog"><p>Tip</p><button>OK</button></div>)" + coursePage("MATH 101"));
        if (request.path == "/courses/late")
            return page(kLateCourseList);
        if (request.path == "/bounce")
            return FixtureResponse{302, "text/html", {"Location: https://evil.test/login"}, {}};
        if (request.path == "/c/abc")
            return page(practicePage(practiceSignsIn), {"Set-Cookie: practice_session=p1; Secure; Path=/"});
        if (request.path == "/gadgets")
            return page(kGadgetsPage);
        if (request.path == "/report.csv")
            return FixtureResponse{200, "text/csv", {"Content-Disposition: attachment; filename=report.csv"},
                                   "a,b\n1,2\n"};
        if (request.path == "/access")
            return page(kAccessPage);
        if (request.path == "/access/redeem")
            return FixtureResponse{303, "text/html", {"Location: https://platform.test/access"}, {}};
        return page("<h1>Nothing here</h1>");
    }

    QTemporaryDir home;
    QByteArray oldHome;
    QByteArray oldData;
    FakeClock clock;
    const char* courseShown = "MATH 101";
    bool courseSignedIn = true;
    bool practiceSignsIn = true;
    FixtureHttpsProxy server{{QStringLiteral("platform.test"), QStringLiteral("canvas.school.test"),
                              QStringLiteral("evil.test")},
                             [this](const FixtureRequest& request) { return answer(request); }};
    Outcome outcome;
};

TEST_F(PageInspectionFlows, ABackgroundReadLaunchesOnceProvesTheCourseTwiceAndReadsIt)
{
    const Json connection = launchedConnection("g-launch-read");
    auto made = browser(connection);
    made->start(std::nullopt, std::nullopt);
    ASSERT_TRUE(runUntilFinished(*made));
    ASSERT_TRUE(outcome.result) << outcome.failure.toStdString();
    EXPECT_EQ(requestsFor("GET", "/courses/42/external_tools/5"), 1) << "the launch control was clicked once";
    EXPECT_EQ(requestsFor("POST", "/lti"), 1);

    const Json& result = *outcome.result;
    EXPECT_EQ(result.value("student_view", false), true);
    EXPECT_EQ(result["rows"].size(), 2u);
    EXPECT_EQ(result["launch_receipt"].value("course_context_proof", ""), "stable_visible_context_receipt");
    EXPECT_EQ(result["launch_receipt"].value("auth_proof", ""), "observed_official_lti_return");
    EXPECT_EQ(result["course_context_receipt"].value("state", ""), "VERIFIED");
    EXPECT_EQ(result["course_context_receipt"].value("context_reference", ""), "https://platform.test/courses/math101");
    EXPECT_EQ(result["semantic_inventory"].value("slice_version", 0), 1);
    EXPECT_EQ(result["connector_observation"].value("mode", ""), "bootstrap");
    EXPECT_EQ(result.value("external_course", ""), "42");
    EXPECT_EQ(eventCount(*made, "course_context_resolution"), 2) << "accepted only after two agreeing probes";
    const QStringList trail = made->launchStates();
    EXPECT_TRUE(trail.contains(QStringLiteral("OFFICIAL_LAUNCH")));
    EXPECT_EQ(trail.mid(trail.size() - 3), (QStringList{"PLATFORM_SESSION_ESTABLISHED", "COURSE_CONTEXT_VERIFIED",
                                                        "READY_FOR_READ"}));
    EXPECT_EQ(loadCourseContextReceipt(connection).value("context_reference", ""),
              "https://platform.test/courses/math101")
        << "the verified context was remembered";
    EXPECT_EQ(made->verifiedPage(), QUrl(QStringLiteral("https://platform.test/courses/math101")));

    // The verified session goes to the controller: the platform's secure
    // cookie and the page.
    std::optional<Json> exported;
    bool called = false;
    made->exportSessionForCheck([&](std::optional<Json> snapshot) {
        called = true;
        exported = std::move(snapshot);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return called; }, 60000));
    ASSERT_TRUE(exported);
    EXPECT_EQ(exported->value("url", ""), "https://platform.test/courses/math101");
    ASSERT_EQ((*exported)["cookies"].size(), 1u);
    EXPECT_EQ((*exported)["cookies"][0].value("name", ""), "platform_session");
}

TEST_F(PageInspectionFlows, TheReceiptLeadsStraightBackAndIsDroppedOnceItNoLongerHolds)
{
    const Json connection = launchedConnection("g-reentry");
    {
        auto first = browser(connection);
        first->start(std::nullopt, std::nullopt);
        ASSERT_TRUE(runUntilFinished(*first));
        ASSERT_TRUE(outcome.result) << outcome.failure.toStdString();
    }
    const int launches = requestsFor("GET", "/courses/42/modules/items/9");

    outcome = {};
    auto again = browser(connection);
    again->start(std::nullopt, std::nullopt);
    ASSERT_TRUE(runUntilFinished(*again));
    ASSERT_TRUE(outcome.result) << outcome.failure.toStdString();
    EXPECT_EQ(requestsFor("GET", "/courses/42/modules/items/9"), launches) << "no Canvas launch this time";
    EXPECT_EQ(eventCount(*again, "course_context_direct_reentry"), 1);
    EXPECT_EQ((*outcome.result)["course_context_receipt"].value("successful_reference_reentries", 0), 1);

    // The remembered page now shows another course: the receipt is dropped.
    courseShown = "PHYS 201";
    outcome = {};
    auto stale = browser(connection);
    stale->start(std::nullopt, std::nullopt);
    ASSERT_TRUE(runUntilFinished(*stale));
    EXPECT_FALSE(outcome.result);
    EXPECT_EQ(outcome.failure, QStringLiteral("course_mismatch"));
    EXPECT_EQ(stale->message(), QStringLiteral("当前课程或学期与已记录课程不一致，需要重新确认。"));
    EXPECT_EQ(eventCount(*stale, "course_context_pin_invalidated"), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return loadCourseContextReceipt(connection).empty(); }, 60000))
        << "the stored receipt can no longer be used";
    QFile file(*courseContextReceiptPath(connection));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("\"INVALIDATED\""));
}

TEST_F(PageInspectionFlows, AnUnprovenSignInRelaunchesTheOfficialEntryOnce)
{
    const Json connection = launchedConnection("g-relaunch");
    {
        auto first = browser(connection);
        first->start(std::nullopt, std::nullopt);
        ASSERT_TRUE(runUntilFinished(*first));
        ASSERT_TRUE(outcome.result) << outcome.failure.toStdString();
    }
    const int launches = requestsFor("GET", "/courses/42/modules/items/9");
    // Signed-in state no longer shows on the page: only an observed official
    // return can prove the session now.
    courseSignedIn = false;
    outcome = {};
    auto made = browser(connection);
    made->start(std::nullopt, std::nullopt);
    ASSERT_TRUE(runUntilFinished(*made));
    ASSERT_TRUE(outcome.result) << outcome.failure.toStdString();
    EXPECT_EQ(eventCount(*made, "course_context_official_relaunch"), 1);
    EXPECT_EQ(requestsFor("GET", "/courses/42/modules/items/9"), launches + 1);
    EXPECT_EQ((*outcome.result)["browser_identity"].value("last_recovery", ""), "official_relaunch");
    EXPECT_EQ((*outcome.result)["launch_receipt"].value("auth_proof", ""), "observed_official_lti_return");
}

TEST_F(PageInspectionFlows, APlatformPageInACanvasFrameIsProvedAndReadInThatFrame)
{
    Json connection = launchedConnection("g-framed-tool");
    connection["entry_url"] = "https://canvas.school.test/courses/42/modules/items/10";
    auto made = browser(connection);
    made->start(std::nullopt, std::nullopt);
    ASSERT_TRUE(runUntilFinished(*made));
    ASSERT_TRUE(outcome.result) << outcome.failure.toStdString();
    EXPECT_EQ(outcome.result->value("source_url", ""), "https://platform.test/courses/math101");
    EXPECT_EQ((*outcome.result)["rows"].size(), 2u);
    EXPECT_EQ(requestsFor("GET", "/courses/42/external_tools/5"), 0) << "nothing was launched";
    EXPECT_EQ(made->verifiedPage(), QUrl(QStringLiteral("https://platform.test/courses/math101")));
}

TEST_F(PageInspectionFlows, ACourseListThatRendersLateIsWaitedForOnTheClock)
{
    Json connection = launchedConnection("g-late");
    connection["entry_url"] = "https://platform.test/courses/late";
    auto made = browser(connection);
    made->start(std::nullopt, std::nullopt);
    WebView& view = made->web();
    int waited = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const int attempts = eventCount(*made, "course_context_waiting_for_visible_page");
            if (attempts > waited) {
                waited = attempts;
                EXPECT_TRUE(evaluateAndWait(view, QStringLiteral("window.__pageAdvance(800)")).ok);
                clock.advance(std::chrono::milliseconds(800));
            }
            return eventCount(*made, "course_context_resolution") > 0 || outcome.calls > 0;
        },
        90000));
    EXPECT_EQ(waited, 4) << "the list appeared at 3 s, on the fifth probe";
    ASSERT_TRUE(runUntilFinished(*made));
    ASSERT_TRUE(outcome.result) << outcome.failure.toStdString();
    EXPECT_EQ((*outcome.result)["course_context_receipt"].value("context_reference", ""),
              "https://platform.test/courses/late");
}

TEST_F(PageInspectionFlows, DialogsAreHiddenOnlyWhenPlainlyInformational)
{
    struct Case {
        const char* path;
        const char* failure; // empty: the page is read
        const char* message;
    };
    const Case cases[] = {
        {"/dialog/welcome", "", nullptr},
        // The sign-in check of the loaded page sees the consent first.
        {"/dialog/consent", "consent_required",
         "需要你本人确认登录。请在官方页面完成验证或确认；不会自动处理验证码或新授权。"},
        {"/dialog/double", "unsafe_or_unknown_overlay", "当前弹层的操作效果尚未确认，已停止自动点击。"},
    };
    for (const Case& c : cases) {
        outcome = {};
        Json connection = launchedConnection("g-dialog");
        connection["id"] = std::string("g-dialog") + c.path;
        connection["entry_url"] = std::string("https://platform.test") + c.path;
        auto made = browser(connection);
        made->start(std::nullopt, std::nullopt);
        // A hidden dialog is settled again after 0.4 s on the clock.
        bool settledAgain = false;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                if (!settledAgain && eventCount(*made, "safe_informational_dismiss") > 0) {
                    settledAgain = true;
                    clock.advance(std::chrono::milliseconds(400));
                }
                return eventCount(*made, "course_context_resolution") > 0 || outcome.calls > 0;
            },
            60000))
            << c.path;
        ASSERT_TRUE(runUntilFinished(*made)) << c.path;
        EXPECT_EQ(outcome.failure, QString::fromLatin1(c.failure)) << c.path;
        EXPECT_EQ(outcome.result.has_value(), *c.failure == 0) << c.path;
        if (c.message)
            EXPECT_EQ(made->message(), QString::fromUtf8(c.message)) << c.path;
        EXPECT_EQ(eventCount(*made, "safe_informational_dismiss"), *c.failure == 0 ? 1 : 0) << c.path;
    }
    EXPECT_EQ(requestsFor("POST", "/dialog/consent"), 0);
}

TEST_F(PageInspectionFlows, AnAssessmentEntryIsNeverClicked)
{
    auto made = browser(launchedConnection("g-assessment", false));
    made->start(std::nullopt, std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.calls > 0; }, 60000));
    EXPECT_EQ(outcome.failure, QStringLiteral("unsafe_assessment_entry"));
    EXPECT_EQ(made->message(),
              QStringLiteral("已找到课程外部工具作业入口，但该入口属于测验。已停止自动进入，不会启动或加入测验。"));
    runEventsFor(300);
    EXPECT_EQ(requestsFor("GET", "/courses/42/external_tools/5"), 0);
}

TEST_F(PageInspectionFlows, AForeignRedirectOfThePageEndsTheRun)
{
    Json connection = launchedConnection("g-bounce");
    connection["entry_url"] = "https://platform.test/bounce";
    auto made = browser(connection);
    made->start(std::nullopt, std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.calls > 0; }, 60000));
    EXPECT_EQ(outcome.failure, QStringLiteral("untrusted_auth_origin"));
    EXPECT_EQ(std::count_if(server.requests.begin(), server.requests.end(),
                            [](const auto& r) { return r.host == QLatin1String("evil.test"); }),
              0);
}

TEST_F(PageInspectionFlows, AnAccessCodeIsEnteredOnceIntoTheOneForm)
{
    Json connection = launchedConnection("g-access");
    connection["entry_url"] = "https://platform.test/access";
    auto made = browser(connection);
    made->start(Json{{"cookies", Json::array()},
                     {"access_challenge", {{"origin", "https://platform.test"}, {"code", "CODE-7731"}}}},
                std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return requestsFor("POST", "/access/redeem") > 0; }, 60000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return requestsFor("GET", "/access") >= 2; }, 60000));
    // The re-read after the code, then whatever the page leads to.
    clock.advance(std::chrono::seconds(1));
    QTest::qWaitFor([&] { return outcome.calls > 0; }, 5000);
    runEventsFor(300);
    EXPECT_EQ(requestsFor("POST", "/access/redeem"), 1);
    const auto post = std::find_if(server.requests.begin(), server.requests.end(),
                                   [](const auto& r) { return r.method == "POST"; });
    EXPECT_EQ(post->body, "code=CODE-7731");
    EXPECT_EQ(eventCount(*made, "official_access_challenge"), 1);
}

TEST_F(PageInspectionFlows, ThePracticeSignInTravelsWithTheSessionToANewBrowser)
{
    PlatformHosts hosts{{}, {QStringLiteral("platform.test"), QStringLiteral("www.platform.test")}};
    setPlatformHostsForTesting(&hosts);
    const Json connection{{"id", "mm-1"}, {"source_platform", "Mathmatize"}, {"external_course", "abc"},
                          {"course_code", "MAT 244"}, {"entry_url", "https://platform.test/c/abc"}};
    auto made = browser(connection);
    made->start(std::nullopt, std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.calls > 0; }, 60000));
    ASSERT_TRUE(outcome.result) << outcome.failure.toStdString();
    EXPECT_EQ(outcome.result->value("course_title", ""), "MAT244 Calculus");

    std::optional<Json> snapshot;
    bool called = false;
    made->exportSessionForConfirmation([&](std::optional<Json> exported) {
        called = true;
        snapshot = std::move(exported);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return called; }, 60000));
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->value("url", ""), "https://platform.test/c/abc");
    EXPECT_EQ((*snapshot)["mathmatize_auth"]["value"]["stsTokenManager"].value("refreshToken", ""), "refresh-7");
    EXPECT_EQ(eventCount(*made, "owned_login_state_captured"), 1);
    made.reset();

    practiceSignsIn = false;
    outcome = {};
    auto restored = browser(connection);
    restored->start(*snapshot, std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.calls > 0; }, 60000));
    EXPECT_TRUE(outcome.result) << outcome.failure.toStdString();
    const ScriptResult token = evaluateAndWait(restored->web(), QStringLiteral(
        "JSON.parse(localStorage.getItem('firebase:authUser:K:[DEFAULT]')).stsTokenManager.refreshToken"));
    EXPECT_EQ(token.value, "refresh-7") << "the new browser's page is signed in";
    setPlatformHostsForTesting(nullptr);
}

TEST_F(PageInspectionFlows, ConfirmAnswersNoAndNeitherDownloadNorCameraReachesTheStudent)
{
    Json connection = launchedConnection("g-gadgets");
    connection["entry_url"] = "https://platform.test/gadgets";
    auto made = browser(connection, true);
    made->start(std::nullopt, std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return requestsFor("GET", "/gadgets") > 0 && !made->web().isLoading(); }, 60000));
    EXPECT_EQ(evaluateAndWait(made->web(), QStringLiteral("document.body.dataset.confirmed")).value, "false");
    // The camera is refused, or the request waits unseen for a window that
    // is never shown; it is never granted.
    EXPECT_NE(evaluateAndWait(made->web(), QStringLiteral("document.body.dataset.camera || ''")).value, "granted");
    ASSERT_TRUE(evaluateAndWait(made->web(), QStringLiteral("document.getElementById('d').click(); true")).ok);
    runEventsFor(1500);
    QStringList files;
    QDirIterator it(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.contains(QLatin1String("report")))
            files << path;
    }
    EXPECT_TRUE(files.isEmpty()) << files.join(' ').toStdString();
    EXPECT_NE(evaluateAndWait(made->web(), QStringLiteral("document.body.dataset.camera || ''")).value, "granted");
    EXPECT_EQ(outcome.calls, 0);
}

} // namespace
