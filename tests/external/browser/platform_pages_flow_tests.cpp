// The browser against the platform pages that end or steer a reading: an
// LTI 1.3 launch relay, WeBWorK's course overview and grades, an assessment
// entry, pages answered with 401 or 403, a page that never answers, a
// platform that accepts only the school's sign-in, the work list found by
// its navigation and replayed from a saved recipe, and the verified session
// handed to the controller's result, sign-in and replay steps. Each test's
// own waits are bounded; the program's waits run on the fake clock.
#include "course_page_check_fixture.h"

#include "external/platform_hosts.h"

using namespace fw;
using namespace fw::test;

namespace {

Json webworkConnection(const char* id, const char* entryPath = "/webwork2/MAT244/")
{
    return Json{{"id", id},
                {"source_platform", "WeBWorK"},
                {"external_course", "MAT244"},
                {"course_code", "MAT 244"},
                {"entry_url", std::string("https://platform.test") + entryPath},
                {"source_references", Json::array({Json{{"external_tool_url", "https://platform.test/webwork2/MAT244/"}}})}};
}

Json platformEntry(const char* id, const char* path)
{
    Json connection = launchedConnection(id);
    connection["entry_url"] = std::string("https://platform.test") + path;
    return connection;
}

std::optional<Json> rowNamed(const Json& result, const char* assignment)
{
    for (const Json& row : result.value("rows", Json::array()))
        if (row.is_object() && row.value("external_assignment", "") == assignment)
            return row;
    return std::nullopt;
}

// The diagnostic events so far, for a failure's message.
QString eventTrail(const ExternalBrowser& made)
{
    QStringList events;
    for (const Json& record : made.diagnostics())
        events << QString::fromStdString(record.value("event", ""));
    return events.join(QLatin1Char(' '));
}

QString lastLaunchState(const ExternalBrowser& made)
{
    const QStringList states = made.launchStates();
    return states.isEmpty() ? QString() : states.last();
}

std::vector<Json> eventsNamed(const ExternalBrowser& made, const char* event)
{
    std::vector<Json> found;
    for (const Json& record : made.diagnostics())
        if (record.value("event", "") == event)
            found.push_back(record);
    return found;
}

TEST_F(PageInspectionFlows, AnLti13RelayPostsItsTokenOnceAndCountsAsTheOfficialReturn)
{
    Json connection = launchedConnection("g-lti13");
    connection["entry_url"] = "https://canvas.school.test/courses/42/modules/items/11";
    auto made = browser(connection);
    made->start(std::nullopt, std::nullopt);
    ASSERT_TRUE(runUntilFinished(*made));
    ASSERT_TRUE(outcome.result) << outcome.failure.toStdString();
    EXPECT_EQ(requestsFor("GET", "/courses/42/external_tools/6"), 1) << "the launch control was clicked once";
    ASSERT_EQ(requestsFor("POST", "/lti13"), 1);
    const auto post = std::find_if(server.requests.begin(), server.requests.end(),
                                   [](const auto& r) { return r.path == "/lti13"; });
    EXPECT_TRUE(post->body.contains("id_token=") && post->body.contains("state=state-4711"))
        << post->body.toStdString();
    EXPECT_EQ((*outcome.result)["launch_receipt"].value("auth_proof", ""), "observed_official_lti_return");
    EXPECT_EQ((*outcome.result)["rows"].size(), 2u);
    EXPECT_EQ(lastLaunchState(*made), QStringLiteral("READY_FOR_READ"));
}

// A background reading never shows a page refused with 401 or 403: the
// response is cancelled before the page renders (its marker image is never
// asked for) and the reading ends with the sign-in or course-access
// failure. With the student present the same page is shown.
TEST_F(PageInspectionFlows, A401Or403PageIsCancelledBeforeItRendersInTheBackgroundOnly)
{
    struct Case {
        const char* path;
        const char* marker;
        int status;
        const char* failure;
    } cases[] = {
        {"/unauthorized", "/rendered/401", 401, "authentication_required"},
        {"/forbidden", "/rendered/403", 403, "course_access_required"},
    };
    for (const Case& c : cases) {
        outcome = {};
        auto made = browser(platformEntry((std::string("g-refused") + c.path).c_str(), c.path));
        made->start(std::nullopt, std::nullopt);
        ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.calls > 0; }, 60000)) << c.path;
        EXPECT_EQ(outcome.failure, QString::fromLatin1(c.failure)) << c.path;
        EXPECT_FALSE(outcome.result) << c.path;
        const std::vector<Json> responses = eventsNamed(*made, "main_document_response");
        ASSERT_FALSE(responses.empty()) << c.path;
        EXPECT_EQ(responses.front().value("status", 0), c.status) << c.path;
        runEventsFor(500);
        EXPECT_EQ(requestsFor("GET", c.marker), 0) << c.path << " was drawn";
        EXPECT_EQ(outcome.calls, 1) << c.path;

        outcome = {};
        auto present = browser(platformEntry((std::string("g-shown") + c.path).c_str(), c.path), true);
        present->start(std::nullopt, std::nullopt);
        EXPECT_TRUE(QTest::qWaitFor([&] { return requestsFor("GET", c.marker) > 0; }, 60000))
            << c.path << " is shown to the student";
        EXPECT_EQ(outcome.calls, 0) << c.path;
    }
}

// A page that takes the connection and never answers: the load is stopped
// by its own time-out on the clock (30 s for the entry, 20 s for the one
// reload of the official entry after a refusal) and the background reading
// ends, once, as a network failure of the time-out class, before the
// session's 45-second limit. The test never waits for the page itself.
TEST_F(PageInspectionFlows, AHangingPageEndsAsANetworkFailureByTheLoadsTimeOut)
{
    struct Case {
        const char* id;
        std::string entry;
        const char* path;
        int requestsBeforeHanging;
        std::chrono::seconds loadTime;
    } cases[] = {
        {"g-hanging", "https://platform.test/hanging", "/hanging", 1, std::chrono::seconds(30)},
        {"g-hanging-retry", "https://canvas.school.test/courses/42/refuses-then-hangs", "/courses/42/refuses-then-hangs",
         2, std::chrono::seconds(20)},
    };
    for (const Case& c : cases) {
        outcome = {};
        Json connection = launchedConnection(c.id);
        connection["entry_url"] = c.entry;
        auto made = browser(connection);
        made->start(std::nullopt, std::nullopt);
        ASSERT_TRUE(QTest::qWaitFor([&] { return requestsFor("GET", c.path) == c.requestsBeforeHanging; }, 60000))
            << c.id;
        runEventsFor(200);
        clock.advance(c.loadTime - std::chrono::seconds(1));
        runEventsFor(200);
        EXPECT_EQ(outcome.calls, 0) << c.id << ": still within its time";
        clock.advance(std::chrono::seconds(1));
        ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.calls > 0; }, 10000)) << c.id;
        EXPECT_EQ(outcome.failure, QStringLiteral("network_unavailable")) << c.id;
        EXPECT_FALSE(outcome.result) << c.id;
        const std::vector<Json> failures = eventsNamed(*made, "navigation_failed");
        ASSERT_FALSE(failures.empty()) << c.id;
        EXPECT_EQ(failures.back().value("error_domain", ""), "NSURLErrorDomain") << c.id;
        EXPECT_EQ(failures.back().value("error_code", 0), -1001) << c.id;
        EXPECT_TRUE(QTest::qWaitFor([&] { return !made->web().isLoading(); }, 10000)) << c.id << ": the load was stopped";
        clock.advance(std::chrono::seconds(60));
        runEventsFor(200);
        EXPECT_EQ(outcome.calls, 1) << c.id;
    }
}

// A background reading of a page that arrives at once but keeps one
// picture loading is no network failure: the page has come, its load has
// not ended, and the session's own forty-five seconds end the reading.
TEST_F(PageInspectionFlows, ABackgroundPageThatArrivedIsNotStoppedForAPictureThatNeverDoes)
{
    auto made = browser(platformEntry("g-picture", "/courses/picture"));
    made->start(std::nullopt, std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return made->web().showsPage() && requestsFor("GET", "/never.png") > 0; }, 60000));
    runEventsFor(200);
    clock.advance(std::chrono::seconds(30));
    runEventsFor(300);
    EXPECT_EQ(outcome.calls, 0) << outcome.failure.toStdString();
    EXPECT_TRUE(eventsNamed(*made, "navigation_failed").empty());
    EXPECT_TRUE(made->web().isLoading());
    const auto left = clock.untilOneShot(std::chrono::seconds(45));
    ASSERT_TRUE(left);
    clock.advance(*left);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.failure, QStringLiteral("timeout"));
}

// A page check whose reader never answers ends by its own fifteen-second
// time-out on the clock, once the course page was recognised and its
// reading started: a background reading fails with "timeout", a window
// only tells the student and offers the way back to the official entry.
// The answer the page then lets go is stale and changes nothing.
TEST_F(PageInspectionFlows, APageCheckWhoseReaderNeverAnswersTimesOut)
{
    const QString timedOut = QStringLiteral("页面核验超时，未建立连接。请从 Canvas 官方入口重试。");
    constexpr std::chrono::milliseconds kCheckTime{15000};
    for (const bool interactive : {false, true}) {
        outcome = {};
        auto made = browser(platformEntry(interactive ? "g-held-present" : "g-held", "/courses/held"), interactive);
        holdScriptAnswer(made->web(), "student_view");
        made->start(std::nullopt, std::nullopt);
        if (interactive) {
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return eventCount(*made, "navigation_finished") > 0 && !made->web().isLoading(); }, 60000));
            // The student confirms the course page.
            made->startInspection();
        }
        // The course context is proven first (each confirmation wait moved
        // on the clock); the reading then starts and arms its time-out.
        ASSERT_TRUE(confirmCourseContextUntil(
            *made, [&] { return made->checking() && clock.untilOneShot(kCheckTime).has_value(); }))
            << interactive << ": " << outcome.failure.toStdString() << " " << eventTrail(*made).toStdString();
        EXPECT_TRUE(made->contextReady()) << interactive;
        EXPECT_EQ(made->message(), QStringLiteral("正在核验学生页面…"));
        bool held = false;
        for (int round = 0; round < 600 && !held; ++round)
            held = evaluateAndWait(made->web(), QStringLiteral("window.__heldReaders()"), true).value == Json(1);
        ASSERT_TRUE(held) << interactive << ": the reader's answer reached the trap";

        const std::chrono::milliseconds left = *clock.untilOneShot(kCheckTime);
        EXPECT_GT(left.count(), 0);
        clock.advance(left - std::chrono::milliseconds(1));
        EXPECT_TRUE(made->checking()) << interactive << ": still within its time";
        EXPECT_EQ(outcome.calls, 0) << interactive;
        clock.advance(std::chrono::milliseconds(1));
        EXPECT_FALSE(made->checking()) << interactive;
        EXPECT_EQ(made->message(), timedOut) << interactive;
        EXPECT_TRUE(made->requiresCanvasEntry()) << interactive;
        if (interactive) {
            EXPECT_EQ(outcome.calls, 0) << "the window waits for the student";
            EXPECT_FALSE(made->finished());
        } else {
            EXPECT_EQ(outcome.calls, 1);
            EXPECT_EQ(outcome.failure, QStringLiteral("timeout"));
            EXPECT_FALSE(outcome.result);
        }

        // The trap lets the held answer go; one more round trip lets it arrive.
        const int readsBefore = eventCount(*made, "reader_result");
        ASSERT_EQ(evaluateAndWait(made->web(), QStringLiteral("window.__releaseReader()"), true).value, Json(true));
        evaluateAndWait(made->web(), QStringLiteral("true"));
        evaluateAndWait(made->web(), QStringLiteral("true"), true);
        EXPECT_EQ(eventCount(*made, "reader_result"), readsBefore) << interactive;
        EXPECT_FALSE(made->verifiedPage()) << interactive;
        EXPECT_EQ(made->message(), timedOut) << interactive;
        EXPECT_EQ(outcome.calls, interactive ? 0 : 1);
    }
}

// Once the reader has answered and the page is the student's own, the
// page check is over and its time-out with it: a reading whose text
// inventory then hangs is still "checking" but is ended by the session's
// own forty-five-second time-out, not by the page check's.
TEST_F(PageInspectionFlows, AHangAfterTheStudentPageWasRecognisedEndsByTheSessionTimeOut)
{
    auto made = browser(platformEntry("g-held-inventory", "/courses/held-inventory"));
    holdScriptAnswer(made->web(), "next_offset");
    made->start(std::nullopt, std::nullopt);
    ASSERT_TRUE(confirmCourseContextUntil(*made, [&] { return eventCount(*made, "student_page_verified") > 0; }))
        << outcome.failure.toStdString();
    bool held = false;
    for (int round = 0; round < 600 && !held; ++round)
        held = evaluateAndWait(made->web(), QStringLiteral("window.__heldReaders()"), true).value == Json(1);
    ASSERT_TRUE(held) << "the inventory's answer reached the trap";
    EXPECT_TRUE(made->checking());
    EXPECT_EQ(made->message(), QStringLiteral("学生页面已识别，正在安全保存并验证可恢复连接…"));
    EXPECT_FALSE(clock.untilOneShot(std::chrono::seconds(15))) << "the page check's time-out is gone";

    const std::chrono::milliseconds left = *clock.untilOneShot(std::chrono::seconds(45));
    clock.advance(left - std::chrono::milliseconds(1));
    EXPECT_EQ(outcome.calls, 0);
    EXPECT_TRUE(made->checking());
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.failure, QStringLiteral("timeout"));
    EXPECT_FALSE(outcome.result);
}

// An entry the launch contract marks as an assessment is never opened: a
// background reading ends at once, a window with the student only says why;
// the quiz page is never asked for.
TEST_F(PageInspectionFlows, AnAssessmentEntryIsRefusedBeforeItsPageIsAsked)
{
    const QString message =
        QStringLiteral("该官方入口与测验相关，已停止自动打开。请使用课程中已确认安全的入口；不会开始任何测验。");
    for (const bool interactive : {false, true}) {
        outcome = {};
        Json connection = platformEntry(interactive ? "g-quiz-present" : "g-quiz", "/quiz/7/take");
        connection["official_launch_contract"]["assessment_entry"] = true;
        auto made = browser(connection, interactive);
        made->start(std::nullopt, std::nullopt);
        runEventsFor(500);
        EXPECT_EQ(made->message(), message) << interactive;
        EXPECT_EQ(lastLaunchState(*made), QStringLiteral("UNSAFE_ASSESSMENT_ENTRY")) << interactive;
        EXPECT_EQ(outcome.calls, interactive ? 0 : 1);
        if (!interactive) {
            EXPECT_EQ(outcome.failure, QStringLiteral("unsafe_assessment_entry"));
        }
    }
    EXPECT_TRUE(std::none_of(server.requests.begin(), server.requests.end(),
                             [](const auto& r) { return r.path.startsWith("/quiz/"); }));
}

// WeBWorK's course page leads once to its grades; the grades are read and
// the problem-set overview, fetched with one GET, fills in each set's
// availability (and the status of sets whose score is not final).
TEST_F(PageInspectionFlows, AWebworkCourseLeadsToItsGradesAndItsOverviewFillsTheRows)
{
    auto made = browser(webworkConnection("ww-read"));
    made->start(std::nullopt, std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.calls > 0; }, 60000));
    ASSERT_TRUE(outcome.result) << outcome.failure.toStdString();
    EXPECT_EQ(requestsFor("GET", "/webwork2/MAT244/grades/"), 1);
    EXPECT_EQ(requestsFor("GET", "/webwork2/MAT244/"), 2) << "the entry and the overview fetch";
    EXPECT_EQ(outcome.result->value("source_url", ""), "https://platform.test/webwork2/MAT244/grades/");
    const std::optional<Json> open = rowNamed(*outcome.result, "HW1");
    const std::optional<Json> graded = rowNamed(*outcome.result, "HW2");
    ASSERT_TRUE(open && graded) << outcome.result->dump(2);
    EXPECT_EQ(open->value("availability_text", ""), "HW1 Open, due on Friday");
    EXPECT_EQ(open->value("status", ""), "in_progress");
    EXPECT_EQ(graded->value("availability_text", ""), "HW2 Closed");
    EXPECT_EQ(graded->value("status", ""), "graded") << "a final score keeps its own status";
    EXPECT_EQ(made->verifiedPage(), QUrl(QStringLiteral("https://platform.test/webwork2/MAT244/grades/")));
}

// The verified session goes to the controller's result, sign-in and replay
// steps with the page and its platform cookie; a browser that verified
// nothing reports "session_unavailable" to the result step and refuses the
// other two, leaving its window open for the student.
TEST_F(PageInspectionFlows, TheVerifiedSessionIsExportedAndAnUnverifiedOneRefused)
{
    auto verified = browser(webworkConnection("ww-export"));
    verified->start(std::nullopt, std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.calls > 0; }, 60000));
    ASSERT_TRUE(outcome.result) << outcome.failure.toStdString();

    const auto expectSnapshot = [](const std::optional<Json>& snapshot, const char* what) {
        ASSERT_TRUE(snapshot) << what;
        EXPECT_EQ(snapshot->value("url", ""), "https://platform.test/webwork2/MAT244/grades/") << what;
        const Json cookies = snapshot->value("cookies", Json::array());
        EXPECT_TRUE(std::any_of(cookies.begin(), cookies.end(),
                                [](const Json& c) { return c.value("name", "") == "webwork_session"; }))
            << what << ": " << cookies.dump();
    };
    struct Steps {
        int snapshots = 0;
        std::optional<Json> snapshot;
        QStringList failures;
        int readers = 0;
        ExternalBrowser* reader = nullptr;
        ExternalBrowser::SnapshotStep step()
        {
            return [this](std::optional<Json> exported) {
                ++snapshots;
                snapshot = std::move(exported);
            };
        }
    };
    {
        Steps result;
        verified->exportSessionForResult(result.step(), [&](const QString& failure) { result.failures << failure; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return result.snapshots > 0; }, 60000));
        expectSnapshot(result.snapshot, "result");
        EXPECT_TRUE(result.failures.isEmpty());
    }
    {
        Steps login;
        verified->exportSessionOrRefuse(*verified, login.step());
        ASSERT_TRUE(QTest::qWaitFor([&] { return login.snapshots > 0; }, 60000));
        expectSnapshot(login.snapshot, "login");
    }
    {
        Steps replay;
        verified->exportSessionAfterRead(*verified, replay.step(), [&](ExternalBrowser&) { ++replay.readers; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return replay.snapshots > 0; }, 60000));
        expectSnapshot(replay.snapshot, "replay");
        EXPECT_EQ(replay.readers, 0);
    }

    // Refused with 403: finished, nothing verified.
    outcome = {};
    auto unverified = browser(platformEntry("g-export-refused", "/forbidden"));
    unverified->start(std::nullopt, std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.calls > 0; }, 60000));
    ASSERT_TRUE(unverified->finished());
    {
        Steps result;
        unverified->exportSessionForResult(result.step(), [&](const QString& failure) { result.failures << failure; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return !result.failures.isEmpty(); }, 10000));
        EXPECT_EQ(result.failures, QStringList{QStringLiteral("session_unavailable")});
        EXPECT_EQ(result.snapshots, 0);
    }
    const int refusalsBefore = static_cast<int>(eventsNamed(*unverified, "session_not_exportable").size());
    {
        Steps login;
        unverified->exportSessionOrRefuse(*unverified, login.step());
        runEventsFor(200);
        EXPECT_EQ(login.snapshots, 0);
        EXPECT_EQ(unverified->message(), QStringLiteral("无法安全保持会话，请使用手动导入。"));
        EXPECT_FALSE(unverified->finished()) << "the student can go on in the same window";
        EXPECT_FALSE(unverified->checking());
    }
    {
        Steps replay;
        unverified->exportSessionAfterRead(*unverified, replay.step(), [&](ExternalBrowser& reader) {
            ++replay.readers;
            replay.reader = &reader;
        });
        runEventsFor(200);
        EXPECT_EQ(replay.snapshots, 0);
        EXPECT_EQ(replay.readers, 1);
        EXPECT_EQ(replay.reader, unverified.get()) << "the controller keeps the refused browser as its reader";
        EXPECT_EQ(unverified->message(), QStringLiteral("页面已读取，但连接暂不能安全保持。未启用自动检查。"));
        EXPECT_FALSE(unverified->finished());
    }
    EXPECT_EQ(static_cast<int>(eventsNamed(*unverified, "session_not_exportable").size()), refusalsBefore + 2);
}

// A course home without task rows: the reading finds the work list by its
// navigation link, follows it and reports the step; a saved recipe replays
// that step in the background; a recipe whose step the page no longer has
// starts one safe rediscovery from the entry, which learns the step again.
TEST_F(PageInspectionFlows, TheWorkListIsFoundByItsNavigationReplayedAndRediscovered)
{
    auto learning = browser(platformEntry("g-learn", "/courses/home"));
    learning->start(std::nullopt, std::nullopt);
    ASSERT_TRUE(runUntilFinished(*learning));
    ASSERT_TRUE(outcome.result) << outcome.failure.toStdString();
    EXPECT_EQ((*outcome.result)["rows"].size(), 2u);
    const Json observation = (*outcome.result)["connector_observation"];
    EXPECT_EQ(observation.value("mode", ""), "bootstrap");
    ASSERT_EQ(observation["navigation_steps"].size(), 1u) << observation.dump(2);
    const Json step = observation["navigation_steps"][0];
    EXPECT_EQ(step.value("kind", ""), "FOLLOW_LINK");
    EXPECT_EQ(step.value("label", ""), "Assignments");
    EXPECT_EQ(step.value("url", ""), "https://platform.test/courses/math101");
    const std::vector<Json> followed = eventsNamed(*learning, "semantic_list_navigation");
    ASSERT_EQ(followed.size(), 1u);
    EXPECT_EQ(followed[0].value("navigation_label", ""), "Assignments");

    struct Case {
        const char* id;
        Json recipeStep;
        const char* mode;
        int entryLoads;
    } cases[] = {
        {"g-replay", step, "replay", 1},
        {"g-drift", Json{{"kind", "SELECT_TAB"}, {"label", "Coursework"}, {"role", "tab"}}, "repair", 2},
    };
    for (const Case& c : cases) {
        outcome = {};
        const int entryBefore = requestsFor("GET", "/courses/home");
        Json connection = platformEntry(c.id, "/courses/home");
        connection["source_recipe"] = Json{{"state", "VALIDATED"}, {"navigation_steps", Json::array({c.recipeStep})}};
        auto made = browser(connection);
        made->start(std::nullopt, std::nullopt);
        ASSERT_TRUE(runUntilFinished(*made)) << c.id;
        ASSERT_TRUE(outcome.result) << c.id << ": " << outcome.failure.toStdString();
        const Json replayed = (*outcome.result)["connector_observation"];
        EXPECT_EQ(replayed.value("mode", ""), c.mode) << c.id;
        EXPECT_EQ(replayed["navigation_steps"], Json::array({step})) << c.id << ": " << replayed.dump(2);
        EXPECT_EQ(requestsFor("GET", "/courses/home") - entryBefore, c.entryLoads) << c.id;
        const std::vector<Json> drift = eventsNamed(*made, "recipe_drift");
        if (c.entryLoads == 1) {
            EXPECT_TRUE(drift.empty()) << c.id;
        } else {
            ASSERT_EQ(drift.size(), 1u) << c.id;
            EXPECT_EQ(drift[0].value("page_type", ""), "navigation_target_missing");
            EXPECT_EQ(eventsNamed(*made, "safe_rediscovery_started").size(), 1u);
        }
    }
}

// With the student present a recipe is never replayed or repaired: when
// the validated recipe's page shows no task rows, the reading ends with
// "recipe_drift" instead of rediscovering the list on its own.
TEST_F(PageInspectionFlows, AValidatedRecipeThatDriftsEndsAWindowsReadingWithoutRepair)
{
    Json connection = platformEntry("g-drift-window", "/courses/home");
    connection["source_recipe"] = Json{{"state", "VALIDATED"},
                                       {"navigation_steps", Json::array({Json{{"kind", "FOLLOW_LINK"},
                                                                              {"label", "Assignments"},
                                                                              {"role", "link"},
                                                                              {"url", "https://platform.test/courses/math101"}}})}};
    auto made = browser(connection, true);
    made->start(std::nullopt, std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return requestsFor("GET", "/courses/home") > 0 && !made->web().isLoading(); },
                                60000));
    // The student presses connect.
    made->startInspection();
    ASSERT_TRUE(runUntilFinished(*made));
    EXPECT_EQ(outcome.failure, QStringLiteral("recipe_drift"));
    EXPECT_FALSE(outcome.result);
    EXPECT_TRUE(eventsNamed(*made, "safe_rediscovery_started").empty());
    EXPECT_TRUE(eventsNamed(*made, "semantic_list_navigation").empty());
    EXPECT_EQ(requestsFor("GET", "/courses/home"), 1);
    EXPECT_EQ(requestsFor("GET", "/courses/math101"), 0);
}

// A platform that accepts only the school's sign-in: a background reading
// ends asking for it (course access when the connection maps a course); a
// window tells the student once, and going back to the official entry
// clears the way back and tells again when the page still refuses.
TEST_F(PageInspectionFlows, APlatformForTheSchoolSignInOnlySendsTheStudentBackToTheOfficialEntry)
{
    const QString lmsOnly = QStringLiteral(
        "本课程仅接受 Canvas / 学校 SSO 登录。请点“返回 Canvas 官方入口”，在 Canvas 中打开平台后再连接。");
    for (const bool mapped : {false, true}) {
        outcome = {};
        Json connection = webworkConnection(mapped ? "ww-lms-mapped" : "ww-lms", "/webwork2/MAT244/lms");
        if (mapped)
            connection["course_mapping"] = Json{{"source_url", "https://canvas.school.test/courses/42"}};
        auto made = browser(connection);
        made->start(std::nullopt, std::nullopt);
        ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.calls > 0; }, 60000)) << mapped;
        EXPECT_EQ(outcome.failure, mapped ? QStringLiteral("course_access_required")
                                          : QStringLiteral("authentication_required"));
        EXPECT_EQ(made->message(), lmsOnly);
        EXPECT_TRUE(made->requiresCanvasEntry());
    }

    outcome = {};
    auto window = browser(webworkConnection("ww-lms-window", "/webwork2/MAT244/lms"), true);
    int told = 0;
    window->onAuthenticationRequired = [&] { ++told; };
    window->start(std::nullopt, std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->requiresCanvasEntry(); }, 60000));
    EXPECT_EQ(window->message(), lmsOnly);
    runEventsFor(300);
    EXPECT_EQ(told, 1);

    const int loads = requestsFor("GET", "/webwork2/MAT244/lms");
    window->reopenOfficialEntry();
    EXPECT_FALSE(window->requiresCanvasEntry());
    EXPECT_EQ(window->message(), QStringLiteral("正在重新打开本课程的官方入口，已有本窗口登录状态会继续使用。"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return told == 2; }, 60000)) << "the page refuses again and is told again";
    EXPECT_EQ(requestsFor("GET", "/webwork2/MAT244/lms"), loads + 1);
    EXPECT_TRUE(window->requiresCanvasEntry());
    EXPECT_EQ(outcome.calls, 0) << "the window stays open for the student";
}

} // namespace
