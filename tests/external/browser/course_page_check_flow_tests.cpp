// The browser reading a platform page from end to end, against loopback
// HTTPS pages standing in for the school's Canvas and the platforms: the
// official launch from a Canvas course page, the course-context proof seen
// twice and remembered, going back by that receipt and dropping it when it
// no longer holds, the one official relaunch, refusals, the access code,
// and the practice platform's sign-in carried to a new browser. The
// program's own waits run on the fake clock, moved only by the tests.
#include "course_page_check_fixture.h"

#include "external/course_context_receipt.h"
#include "external/platform_hosts.h"

#include <QDir>
#include <QDirIterator>
#include <QScopeGuard>

using namespace fw;
using namespace fw::test;

namespace {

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
        if (c.message) {
            EXPECT_EQ(made->message(), QString::fromUtf8(c.message)) << c.path;
        }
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

} // namespace

// Runs each launch page in a background run: no POST but the launch
// reaches the platform, and the launch does.
void fw::test::PageInspectionFlows::backgroundRunsPostOnlyTheLaunch(std::span<const LaunchPostCase> cases)
{
    for (const LaunchPostCase& c : cases) {
        const auto releaseFrame = qScopeGuard([&] {
            if (c.heldFrame)
                server.release(c.heldFrame, FixtureResponse{});
        });
        outcome = {};
        Json connection = withSchoolSignInSite(launchedConnection("g-launch-post"));
        connection["id"] = std::string("g-launch-post ") + c.what;
        connection["entry_url"] = c.entry;
        const int before = static_cast<int>(toolPostBodies().size());
        auto made = browser(connection);
        made->start(std::nullopt, std::nullopt);
        ASSERT_TRUE(waitForToolPostAnswer(made->diagnostics(), before, [&] { return outcome.calls > 0; })) << c.what;
        const auto posts = toolPostBodies();
        EXPECT_EQ(static_cast<int>(posts.size()) - before, c.launches ? 1 : 0)
            << c.what << ": " << posts.join(" | ").toStdString();
        if (c.launches && !posts.isEmpty()) {
            EXPECT_EQ(posts.back(), "lti_message_type=basic-lti-launch-request") << c.what;
            EXPECT_EQ(eventCount(*made, "observed_lti_form_allowed"), 1) << c.what;
        } else {
            EXPECT_EQ(eventCount(*made, "observed_lti_form_allowed"), 0) << c.what;
            EXPECT_EQ(eventCount(*made, "unproven_post_blocked") > 0, c.pageTriesPost) << c.what;
            EXPECT_FALSE(outcome.result) << c.what;
        }
    }
}

namespace {

// Canvas pages that pass a visible answer off as the tool's launch, beside
// a hidden launch form, or send it to the tool's host at an address with a
// user name (platform_pages.h): no POST of theirs reaches the platform,
// while the plain launch still goes.
TEST_F(PageInspectionFlows, ABackgroundRunPostsOnlyThePlainLaunchToTheTool)
{
    backgroundRunsPostOnlyTheLaunch(kLaunchPostCases);
}

// A frame, object or embed the launch page cannot read keeps no launch
// from the tool, whether it has loaded or not; an answer sent from an
// object or an embed of Canvas's own is still refused.
TEST_F(PageInspectionFlows, ABackgroundRunPostsALaunchBesideWhatThePageCannotRead)
{
    backgroundRunsPostOnlyTheLaunch(kFramedLaunchCases);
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
    // The page may lead nowhere further; what counts is checked below.
    static_cast<void>(QTest::qWaitFor([&] { return outcome.calls > 0; }, 5000));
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
