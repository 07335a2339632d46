// The browser object against a loopback HTTPS server standing in for the
// platforms, reached through a proxy and a certificate allowance only these
// tests set: it ends exactly once, restores only the cookies a connection
// may have (a fixed reader's whole session), refuses entries a background
// run may not open, retries the official entry once, fills a saved login
// once (also from the real keyring), captures a login the student asked to
// remember, and never leaves a secret in its output, diagnostics or files.
#include "browser_test_support.h"
#include "fixture_https_proxy.h"

#include "broker/installed_rerun.h"
#include "core/engine/engine_environment.h"
#include "external/browser/external_browser.h"
#include "external/browser/persistent_data_store.h"
#include "external/browser/web_store.h"
#include "external/course_context_receipt.h"
#include "external/external_session_vault.h"
#include "external/platform_hosts.h"
#include "platform/bundle.h"
#include "platform/serial_queue.h"
#include "support/fake_clock.h"
#include "support/temp_project.h"

#include <gtest/gtest.h>

#include <webkit/webkit.h>

#include <QDirIterator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <unistd.h>

using namespace fw;
using namespace fw::test;

namespace {

const QString kPlatform = QStringLiteral("https://platform.test");
const char* kPassword = "pw-Secret-4711";
const char* kRefreshToken = "refresh-Token-9f8e7d";

const QByteArray kLoginPage = R"(<form method="post" action="/session">
    <label for="user">Email</label><input id="user" name="username" type="email">
    <input id="pass" name="password" type="password"><button type="submit">Log in</button></form>)";

// A page that posts an answer as soon as it loads.
const QByteArray kAutoPostPage = R"(<form id="f" method="post" action="/answers"><input name="a" value="1"></form>
    <script>document.getElementById("f").submit();</script>)";

// A course page whose tool launch posts itself, with only hidden fields,
// and one whose form also asks for a visible answer.
const QByteArray kLaunchPage = R"(<h1>Week 3</h1><form id="f" method="post" action="https://platform.test/lti">
    <input type="hidden" name="lti_message_type" value="basic-lti-launch-request"></form>
    <script>document.getElementById("f").submit();</script>)";
const QByteArray kUnprovenLaunchPage = R"(<h1>Week 3</h1><form id="f" method="post" action="https://platform.test/lti">
    <input type="hidden" name="lti_message_type" value="basic-lti-launch-request"><input name="answer" value="42">
    </form><script>document.getElementById("f").submit();</script>)";

// The unproven form again, on a page whose own script first patches the
// built-ins a check would lean on, so that in the page's world no visible
// field is found and no control asks for consent.
const QByteArray kPatchedLaunchPage = R"(<h1>Week 3</h1><script>
    Array.prototype.some = function () { return false; };
    Element.prototype.querySelectorAll = function () { return document.createDocumentFragment().childNodes; };
    Document.prototype.querySelectorAll = function () { return document.createDocumentFragment().childNodes; };
    </script><form id="f" method="post" action="https://platform.test/lti">
    <input type="hidden" name="lti_message_type" value="basic-lti-launch-request"><input name="answer" value="42">
    </form><script>document.getElementById("f").submit();</script>)";

Json launchConnection(const char* id, const char* item)
{
    return Json{{"id", id}, {"reader_kind", "generic"}, {"allowed_origin", "https://platform.test"},
                {"entry_url", std::string("https://canvas.school.test/courses/42/modules/items/") + item},
                {"course_id", 42},
                {"official_launch_contract",
                 {{"launch_origin", "https://canvas.school.test"}, {"expected_platform_origin", "https://platform.test"},
                  {"requires_canvas_session", true}, {"automatic_launch_allowed", true}}}};
}

Json genericConnection(const char* id, const QString& entry = kPlatform + QStringLiteral("/courses/1"))
{
    return Json{{"id", id}, {"reader_kind", "generic"}, {"allowed_origin", kPlatform.toStdString()},
                {"entry_url", entry.toStdString()}};
}

class BrowserFlows : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(startBrowsing()); }

    void SetUp() override
    {
        oldHome = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        clock.setNow(QDateTime::currentDateTimeUtc());
        clock.install();
        ASSERT_TRUE(browseThrough(server));
    }

    void TearDown() override
    {
        WebStore::setTestNetworkForTesting(std::nullopt);
        qputenv("HOME", oldHome);
    }

    std::unique_ptr<ExternalBrowser> browser(const Json& connection, bool interactive,
                                             ExternalBrowserServices services = ExternalBrowserServices::real())
    {
        return recordingBrowser(connection, interactive, std::move(services), clock, outcome);
    }

    int requestsFor(const QByteArray& method, const QByteArray& path) const
    {
        return server.requestCount(method, path);
    }

    bool waitForRequests(const QByteArray& method, const QByteArray& path, int count)
    {
        return QTest::qWaitFor([&] { return requestsFor(method, path) >= count; }, 60000);
    }

    FixtureResponse answer(const FixtureRequest& request)
    {
        if (request.path == "/session" && sessionClosesWindow)
            return FixtureResponse{200, "text/html; charset=utf-8", {},
                                   "<p>Signed in</p><script>window.close();</script>"};
        if (request.path == "/login" || (request.path == "/session" && sessionAsksAgain))
            return FixtureResponse{200, "text/html; charset=utf-8", {}, kLoginPage};
        if (request.path == "/opener")
            return FixtureResponse{200, "text/html; charset=utf-8", {}, "<script>window.open('/popup');</script>"};
        if (request.path == "/opener-stay")
            return FixtureResponse{200, "text/html; charset=utf-8", {}, "<script>window.open('/stay');</script>"};
        if (request.path == "/opener13" || request.path == "/courses/42/modules/items/13")
            return FixtureResponse{200, "text/html; charset=utf-8", {},
                                   "<script>for (let i = 0; i < 13; ++i) window.open('/stay?' + i);</script>"};
        if (request.path == "/hw/post")
            return FixtureResponse{200, "text/html; charset=utf-8", {}, R"(<form id="f" method="post"
                action="/hw/submit"><input name="answer" value="42"></form><script>
                document.getElementById("f").submit();
                setTimeout(() => { location.href = "/hw/after"; }, 300);</script>)"};
        if (request.path == "/popup")
            return FixtureResponse{200, "text/html; charset=utf-8", {},
                                   "<h1>Sign in</h1><script>setTimeout(() => window.close(), 500);</script>"};
        if (request.path == "/inventory")
            return FixtureResponse{200, "text/html; charset=utf-8", {},
                                   "<main><h2>Homework 3</h2><p>Homework 3 due Friday 23:59</p>"
                                   "<p>Welcome back</p></main>"};
        if (request.path == "/framed")
            return FixtureResponse{200, "text/html; charset=utf-8", {},
                                   "<h1>Course</h1><iframe src=\"https://ads.test/banner\"></iframe>"};
        if (request.path == "/courses/42/modules/items/7")
            return FixtureResponse{200, "text/html; charset=utf-8", {}, kLaunchPage};
        if (request.path == "/courses/42/modules/items/8")
            return FixtureResponse{200, "text/html; charset=utf-8", {}, kUnprovenLaunchPage};
        if (request.path == "/courses/42/modules/items/9")
            return FixtureResponse{200, "text/html; charset=utf-8", {}, kPatchedLaunchPage};
        if (request.path == "/moved")
            return FixtureResponse{302, "text/html", {"Location: https://platform.test/courses/1"}, {}};
        if (request.path.startsWith("/courses/123")) {
            if (!request.headers.value("cookie").contains("signed_token=T-1"))
                return FixtureResponse{302, "text/html", {"Location: https://platform.test/login"}, {}};
            return FixtureResponse{200, "text/html; charset=utf-8", {}, "<h1>Dashboard</h1><p>Homework 3</p>"};
        }
        // A course page that opens the platform's sign-in in a window of
        // its own while its picture never arrives: the page never finishes,
        // so only the window is read.
        if (request.path == "/courses/42/modules/items/20")
            return FixtureResponse{200, "text/html; charset=utf-8", {},
                                   R"(<h1>Week 5</h1><img src="/never.png">
                                   <script>window.open("https://platform.test/login");</script>)"};
        if (request.path == "/never.png") {
            FixtureResponse never;
            never.answer = false;
            return never;
        }
        if (request.path == "/autopost")
            return FixtureResponse{200, "text/html; charset=utf-8", {}, kAutoPostPage};
        return FixtureResponse{200, "text/html; charset=utf-8", {}, "<h1>Course</h1>"};
    }

    QTemporaryDir home;
    QByteArray oldHome;
    FakeClock clock;
    FixtureHttpsProxy server{{QStringLiteral("platform.test"), QStringLiteral("canvas.school.test")},
                             [this](const FixtureRequest& request) { return answer(request); }};
    BrowserOutcome outcome;
    // The sign-in form answers a posted sign-in with itself: it was wrong.
    bool sessionAsksAgain = false;
    // A posted sign-in is answered by a page that closes its window.
    bool sessionClosesWindow = false;
};

TEST_F(BrowserFlows, BackgroundLoadEndsOnceWithATimeOutOnTheClock)
{
    auto made = browser(genericConnection("g-timeout"), false);
    made->start(std::nullopt, std::nullopt);
    ASSERT_TRUE(waitForRequests("GET", "/courses/1", 1));
    const FixtureRequest& entry = server.requests.front();
    EXPECT_EQ(entry.host, QStringLiteral("platform.test"));
    EXPECT_EQ(entry.headers.value("cache-control"), "no-cache");
    EXPECT_EQ(entry.headers.value("pragma"), "no-cache");
    // The page is there: what follows is the session's own limit, not the
    // load's.
    ASSERT_TRUE(QTest::qWaitFor([&] { return made->web().showsPage() && !made->web().isLoading(); }, 60000));

    clock.advance(std::chrono::seconds(44));
    runEventsFor(200);
    EXPECT_EQ(outcome.calls, 0);
    clock.advance(std::chrono::seconds(1));
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.failure, QStringLiteral("timeout"));
    EXPECT_FALSE(outcome.result);
    made->finish(std::nullopt, QStringLiteral("unsupported_page"));
    clock.advance(std::chrono::seconds(60));
    EXPECT_EQ(outcome.calls, 1) << "a browser ends once";
    EXPECT_EQ(made->launchStates(),
              (QStringList{"OFFICIAL_DIRECT_ENTRY", "TIMEOUT", "UNSUPPORTED_PAGE"}));
    EXPECT_FALSE(made->completion) << "a background browser lets its completion go";
}

TEST_F(BrowserFlows, GenericRestoresOnlyItsOwnCookiesOnce)
{
    const Json connection = genericConnection("g-cookies");
    // A cookie the store already holds is not set again.
    const auto store = persistentDataStore(connection);
    std::optional<bool> added;
    store->addCookie(BrowserCookie{"present", "old", "platform.test", "/", true, false, std::nullopt},
                     [&](bool ok) { added = ok; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return added.has_value(); }, 60000));

    const double now = static_cast<double>(clock.now().toSecsSinceEpoch());
    const Json session{{"cookies",
                        {{{"name", "kept"}, {"value", "1"}, {"domain", ".platform.test"}, {"path", "/"},
                          {"expires", now + 3600}},
                         {{"name", "noexpiry"}, {"value", "2"}, {"domain", "platform.test"}, {"path", "/"}},
                         {{"name", "present"}, {"value", "new"}, {"domain", "platform.test"}, {"path", "/"}},
                         {{"name", "singlelabel"}, {"value", "3"}, {"domain", "test"}, {"path", "/"}},
                         {{"name", "foreign"}, {"value", "4"}, {"domain", "other.test"}, {"path", "/"}},
                         {{"name", "expired"}, {"value", "5"}, {"domain", "platform.test"}, {"path", "/"},
                          {"expires", now - 10}},
                         "not a cookie", {{"name", 7}, {"domain", []{ return Json::array(); }()}}}}};
    auto made = browser(connection, false);
    made->start(session, std::nullopt);
    ASSERT_TRUE(waitForRequests("GET", "/courses/1", 1));
    const QByteArray cookies = server.requests.front().headers.value("cookie");
    EXPECT_TRUE(cookies.contains("kept=1")) << cookies.toStdString();
    EXPECT_TRUE(cookies.contains("noexpiry=2")) << cookies.toStdString();
    EXPECT_TRUE(cookies.contains("present=old")) << cookies.toStdString();
    for (const char* refused : {"present=new", "singlelabel", "foreign", "expired"})
        EXPECT_FALSE(cookies.contains(refused)) << refused;
    const auto& diagnostics = made->diagnostics();
    const auto restore = std::find_if(diagnostics.begin(), diagnostics.end(), [](const Json& record) {
        return record.value("event", "") == "session_restore_started";
    });
    ASSERT_NE(restore, diagnostics.end());
    EXPECT_EQ(restore->value("restored_cookie_count", -1), 8);
}

TEST_F(BrowserFlows, APlatformPostNeverLeavesAndEndsABackgroundRun)
{
    auto made = browser(genericConnection("g-post", kPlatform + QStringLiteral("/autopost")), false);
    made->start(std::nullopt, std::nullopt);
    // Refused once, the official entry is opened again, refused again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.calls > 0; }, 60000));
    runEventsFor(300);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.failure, QStringLiteral("unsupported_page"));
    EXPECT_EQ(requestsFor("GET", "/autopost"), 2);
    EXPECT_EQ(requestsFor("POST", "/answers"), 0);
    const auto& diagnostics = made->diagnostics();
    EXPECT_TRUE(std::any_of(diagnostics.begin(), diagnostics.end(), [](const Json& record) {
        return record.value("event", "") == "platform_mutation_blocked" && record.value("method", "") == "POST";
    }));
}

TEST_F(BrowserFlows, AWindowThePageOpensIsShownUntilItClosesItself)
{
    auto made = browser(genericConnection("g-popup", kPlatform + QStringLiteral("/opener")), true);
    made->start(std::nullopt, std::nullopt);
    ASSERT_TRUE(waitForRequests("GET", "/popup", 1));
    ASSERT_NE(made->activeWeb(), nullptr);
    EXPECT_NE(made->activeWeb(), &made->web());
    EXPECT_EQ(made->allWebViews().size(), 2u);
    EXPECT_EQ(made->message(),
              QStringLiteral("已打开官方认证窗口，请完成学校登录；之后回到本课程学生列表并点连接。"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return made->allWebViews().size() == 1; }, 60000));
    EXPECT_EQ(made->activeWeb(), nullptr);
    QStringList events;
    for (const Json& record : made->diagnostics()) {
        const std::string event = record.value("event", "");
        if (event.rfind("popup_", 0) == 0)
            events << QString::fromStdString(event + "/" + record.value("view", ""));
    }
    EXPECT_EQ(events, (QStringList{"popup_requested/main", "popup_created/child", "popup_closed/child"}));
}

// Neither the main view nor a window its page opens offers the web
// inspector, writes the page's console to standard output or names itself
// other than WebKit's default.
TEST_F(BrowserFlows, EveryViewKeepsDeveloperExtrasOffAndTheConsoleQuiet)
{
    auto made = browser(genericConnection("g-extras", kPlatform + QStringLiteral("/opener-stay")), true);
    made->start(std::nullopt, std::nullopt);
    ASSERT_TRUE(waitForRequests("GET", "/stay", 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return made->allWebViews().size() == 2; }, 60000));
    WebKitSettings* defaults = webkit_settings_new();
    const QByteArray defaultAgent = webkit_settings_get_user_agent(defaults);
    g_object_unref(defaults);
    for (WebView* view : made->allWebViews()) {
        WebKitSettings* settings = webkit_web_view_get_settings(view->webView());
        const bool main = view == &made->web();
        EXPECT_FALSE(webkit_settings_get_enable_developer_extras(settings)) << main;
        EXPECT_FALSE(webkit_settings_get_enable_write_console_messages_to_stdout(settings)) << main;
        EXPECT_EQ(QByteArray(webkit_settings_get_user_agent(settings)), defaultAgent) << main;
    }
}

// A page that opens thirteen windows: the login window takes twelve and
// then sends the student back to the official entry; a background run
// from the Canvas course page takes three.
TEST_F(BrowserFlows, WindowsAPageOpensStopAtTheirLimit)
{
    const auto popupEvents = [](const ExternalBrowser& made, const char* event) {
        const auto& records = made.diagnostics();
        return std::count_if(records.begin(), records.end(),
                             [&](const Json& r) { return r.value("event", "") == event; });
    };
    auto window = browser(genericConnection("g-popups", kPlatform + QStringLiteral("/opener13")), true);
    window->start(std::nullopt, std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return popupEvents(*window, "popup_limit_reached") > 0; }, 60000));
    EXPECT_EQ(popupEvents(*window, "popup_created"), 12);
    EXPECT_EQ(popupEvents(*window, "popup_limit_reached"), 1);
    EXPECT_EQ(window->allWebViews().size(), 13u);
    EXPECT_TRUE(window->requiresCanvasEntry());
    EXPECT_EQ(window->message(), QStringLiteral("学校登录打开了过多窗口。请点“返回 Canvas 官方入口”重新打开；"
                                                "已有本次登录会话仍保留。"));
    window.reset();

    auto background = browser(launchConnection("g-popups-background", "13"), false);
    background->start(std::nullopt, std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return popupEvents(*background, "popup_rejected_background") > 0
                                             || outcome.calls > 0; }, 60000));
    EXPECT_EQ(popupEvents(*background, "popup_created"), 3);
    EXPECT_GE(popupEvents(*background, "popup_rejected_background"), 1);
}

// A platform form that posts to a submission address never reaches the
// platform, even with the student present; the page's next ordinary
// address still loads.
TEST_F(BrowserFlows, APostToASubmissionAddressNeverLeaves)
{
    auto made = browser(genericConnection("g-submit", kPlatform + QStringLiteral("/hw/post")), true);
    made->start(std::nullopt, std::nullopt);
    ASSERT_TRUE(waitForRequests("GET", "/hw/after", 1));
    runEventsFor(300);
    EXPECT_EQ(requestsFor("POST", "/hw/submit"), 0);
    EXPECT_EQ(outcome.calls, 0);
}

TEST_F(BrowserFlows, ACertificateFailureOnScreenIsWordedWithItsClass)
{
    // The fixture's certificate is not trusted for this host.
    const QString stranger = QStringLiteral("https://stranger.test");
    Json connection = genericConnection("g-tls", stranger + QStringLiteral("/courses/1"));
    connection["allowed_origin"] = stranger.toStdString();
    auto made = browser(connection, true);
    made->start(std::nullopt, std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return made->requiresCanvasEntry(); }, 60000));
    EXPECT_EQ(made->message(), QStringLiteral("外部平台窗口未能加载（NSURLErrorDomain -1202）。未建立连接；已记录跳转诊断，"
                                              "不包含登录信息。"));
    EXPECT_FALSE(made->checking());
    EXPECT_EQ(outcome.calls, 0) << "the student may go back to the official entry";
}

TEST_F(BrowserFlows, AReadingEndsWithItsTextInventoryAndARefusalReopensTheWindow)
{
    auto made = browser(genericConnection("g-inventory", kPlatform + QStringLiteral("/inventory")), true);
    made->start(std::nullopt, std::nullopt);
    ASSERT_TRUE(waitForRequests("GET", "/inventory", 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !made->web().isLoading() && !made->web().currentURL().isEmpty(); },
                                60000));
    const Json page{{"student_view", true}, {"rows", {{{"title", "Homework 3"}}}}};
    made->requestInventorySlice(page, made->web(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.calls > 0; }, 60000));
    ASSERT_TRUE(outcome.result);
    EXPECT_EQ((*outcome.result)["student_view"], true) << "the page result keeps its keys";
    const Json inventory = outcome.result->value("semantic_inventory", Json());
    EXPECT_EQ(inventory.value("slice_version", 0), 1);
    EXPECT_EQ(inventory.value("truncated", true), false);
    ASSERT_EQ(inventory.value("slices", Json::array()).size(), 1u);
    EXPECT_GT(inventory["slices"][0].value("characters", 0), 0) << "the page's task texts were read";
    EXPECT_EQ(outcome.result->dump().find("due Friday"), std::string::npos) << "no page text is kept";
    EXPECT_TRUE(made->finished());

    made->refuseSessionExport(SessionExport::AfterRead);
    EXPECT_FALSE(made->finished());
    EXPECT_FALSE(made->checking());
    EXPECT_EQ(made->message(), QStringLiteral("页面已读取，但连接暂不能安全保持。未启用自动检查。"));
    EXPECT_EQ(made->diagnostics().back().value("event", ""), "session_not_exportable");
}

TEST_F(BrowserFlows, AThirdPartyFrameOnAPlatformPageChangesNothing)
{
    auto made = browser(genericConnection("g-framed", kPlatform + QStringLiteral("/framed")), false);
    made->start(std::nullopt, std::nullopt);
    ASSERT_TRUE(waitForRequests("GET", "/framed", 1));
    // The frame's navigation is asked about and refused as a subframe's.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !made->web().isLoading(); }, 60000));
    runEventsFor(500);
    // The page is probed on its own after it loads, and that run may end
    // either way for this unproven course; the frame must not end it as a
    // foreign sign-in.
    EXPECT_LE(outcome.calls, 1);
    EXPECT_NE(outcome.failure, QStringLiteral("untrusted_auth_origin"));
    for (const Json& record : made->diagnostics()) {
        EXPECT_NE(record.value("event", ""), "background_auth_navigation");
        if (record.value("event", "") == "navigation_policy") {
            EXPECT_EQ(record.value("scheme", ""), "https") << "only the platform page was decided as a page";
        }
    }
    EXPECT_EQ(std::count_if(server.requests.begin(), server.requests.end(),
                            [](const auto& r) { return r.host == QStringLiteral("ads.test"); }),
              0);
}

TEST_F(BrowserFlows, OnlyALaunchFormTheCoursePageProvesIsPosted)
{
    auto proven = browser(launchConnection("g-launch", "7"), true);
    proven->start(std::nullopt, std::nullopt);
    ASSERT_TRUE(waitForRequests("POST", "/lti", 1));
    EXPECT_TRUE(proven->launchStates().contains(QStringLiteral("OFFICIAL_LAUNCH")));
    EXPECT_FALSE(proven->requiresCanvasEntry());

    auto unproven = browser(launchConnection("g-unproven", "8"), true);
    unproven->start(std::nullopt, std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return unproven->requiresCanvasEntry(); }, 60000));
    runEventsFor(300);
    EXPECT_EQ(requestsFor("POST", "/lti"), 1) << "the unproven form never left";
    // The page check that follows the load speaks last; the refusal's own
    // text stays kept for the inspection to show.
    EXPECT_EQ(unproven->policyState().blockedNavigationMessage, kUnprovenOfficialPostMessage);
    const auto& diagnostics = unproven->diagnostics();
    EXPECT_TRUE(std::any_of(diagnostics.begin(), diagnostics.end(), [](const Json& record) {
        return record.value("event", "") == "unproven_post_blocked"
            && record.value("failure_layer", "") == "observed_form_not_proven";
    }));
}

// The check runs in the program's own script world: the page's patched
// built-ins do not reach it, and its answer stays what the DOM shows.
TEST_F(BrowserFlows, ACoursePageCannotPatchTheLaunchCheckIntoSayingYes)
{
    auto patched = browser(launchConnection("g-patched", "9"), true);
    patched->start(std::nullopt, std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return patched->requiresCanvasEntry() || requestsFor("POST", "/lti") > 0; }, 60000));
    runEventsFor(300);
    EXPECT_EQ(requestsFor("POST", "/lti"), 0) << "the patched page's unproven form left";
    EXPECT_TRUE(patched->requiresCanvasEntry());
    const auto& diagnostics = patched->diagnostics();
    EXPECT_TRUE(std::any_of(diagnostics.begin(), diagnostics.end(), [](const Json& record) {
        return record.value("event", "") == "unproven_post_blocked"
            && record.value("failure_layer", "") == "observed_form_not_proven";
    }));
}

TEST_F(BrowserFlows, AServerRedirectRecordsWhereItWent)
{
    auto made = browser(genericConnection("g-moved", kPlatform + QStringLiteral("/moved")), true);
    made->start(std::nullopt, std::nullopt);
    ASSERT_TRUE(waitForRequests("GET", "/courses/1", 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !made->web().isLoading(); }, 60000));
    const auto& diagnostics = made->diagnostics();
    const auto redirect = std::find_if(diagnostics.begin(), diagnostics.end(), [](const Json& record) {
        return record.value("event", "") == "official_redirect";
    });
    ASSERT_NE(redirect, diagnostics.end());
    EXPECT_EQ(redirect->value("destination_origin", ""), "https://platform.test");
    EXPECT_EQ(redirect->value("view", ""), "main");
}

// A platform read by its own reader puts back every cookie of its saved
// session as it stands, each made secure, and opens the session's page,
// which the platform then serves signed in; the same whether the browser
// makes its own store or is handed a persistent one.
TEST_F(BrowserFlows, AFixedReaderRestoresItsWholeSessionAndOpensItsPage)
{
    PlatformHosts hosts{{QStringLiteral("platform.test"), QStringLiteral("www.platform.test")}, {}};
    setPlatformHostsForTesting(&hosts);
    const auto restoreHosts = qScopeGuard([] { setPlatformHostsForTesting(nullptr); });
    const Json connection{{"id", "gs-1"}, {"source_platform", "Gradescope"}, {"external_course", "123"},
                          {"entry_url", "https://platform.test/courses/123"}};
    const double now = static_cast<double>(clock.now().toSecsSinceEpoch());
    const Json session{
        {"url", "https://platform.test/courses/123/"},
        {"cookies",
         {{{"name", "signed_token"}, {"value", "T-1"}, {"domain", "platform.test"}, {"path", "/"}, {"httpOnly", true},
           {"expires", now + 3600}},
          {{"name", "remember_me"}, {"value", "R-1"}, {"domain", ".platform.test"}, {"path", "/"}},
          // A generic platform's run would refuse this one: not its host.
          {{"name", "canvas_side"}, {"value", "C-1"}, {"domain", "canvas.school.test"}, {"path", "/"}}}}};

    struct Case {
        const char* what;
        bool persistent;
        std::shared_ptr<WebStore> store;
    };
    const Case cases[] = {{"the browser's own store", false, nullptr},
                          {"a persistent store handed in", true, WebStore::persistent(QUuid::createUuid())}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.store != nullptr, c.persistent);
        server.requests.clear();
        outcome = {};
        auto made = std::make_unique<ExternalBrowser>(connection, false, c.store, false, false, false,
                                                      ExternalBrowserServices::real(), clock);
        made->completion = [this](std::optional<Json>, const QString& failure) {
            ++outcome.calls;
            outcome.failure = failure;
        };
        EXPECT_EQ(made->web().store().isPersistent(), c.persistent);
        made->start(session, std::nullopt);
        ASSERT_TRUE(waitForRequests("GET", "/courses/123/", 1));
        const QByteArray sent = server.requests.front().headers.value("cookie");
        EXPECT_EQ(server.requests.front().path, "/courses/123/") << "the session's page, not the entry";
        EXPECT_TRUE(sent.contains("signed_token=T-1")) << sent.toStdString();
        EXPECT_TRUE(sent.contains("remember_me=R-1")) << sent.toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !made->web().isLoading(); }, 60000));
        EXPECT_EQ(evaluateAndWait(made->web(), QStringLiteral("document.querySelector('h1').textContent")).value,
                  "Dashboard")
            << "the platform served the signed-in page";
        EXPECT_EQ(requestsFor("GET", "/login"), 0);
        EXPECT_NE(outcome.failure, QStringLiteral("authentication_required"));

        bool answered = false;
        std::optional<std::vector<BrowserCookie>> stored;
        made->web().store().allCookies([&](std::optional<std::vector<BrowserCookie>> all) {
            stored = std::move(all);
            answered = true;
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 60000));
        ASSERT_TRUE(stored);
        QStringList names;
        for (const BrowserCookie& cookie : *stored) {
            names << cookie.name;
            EXPECT_TRUE(cookie.secure) << cookie.name.toStdString();
            EXPECT_EQ(cookie.httpOnly, cookie.name == QLatin1String("signed_token")) << cookie.name.toStdString();
        }
        for (const char* name : {"signed_token", "remember_me", "canvas_side"})
            EXPECT_TRUE(names.contains(QLatin1String(name))) << name << " in " << names.join(' ').toStdString();
        made->finish(std::nullopt, QStringLiteral("timeout"));
    }
}

TEST_F(BrowserFlows, EntriesABackgroundRunMayNotOpenEndBeforeAnyLoad)
{
    struct Case {
        const char* what;
        Json connection;
        bool interactive;
    };
    const Case cases[] = {
        {"plain http entry", genericConnection("g-http", QStringLiteral("http://platform.test/courses/1")), false},
        {"plain http entry, student present", genericConnection("g-http-i", QStringLiteral("http://platform.test/c")),
         true},
        {"another site", genericConnection("g-other", QStringLiteral("https://canvas.school.test/courses/1")), false},
        {"no entry at all", Json{{"id", "g-none"}, {"reader_kind", "generic"}}, false},
    };
    for (const Case& c : cases) {
        outcome = {};
        auto made = browser(c.connection, c.interactive);
        made->start(std::nullopt, std::nullopt);
        ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.calls > 0; }, 60000)) << c.what;
        EXPECT_EQ(outcome.failure, QStringLiteral("authentication_required")) << c.what;
    }
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST_F(BrowserFlows, AStudentPresentArmsNoTimeOutAndAnAssessmentEntryLoadsNothing)
{
    auto interactive = browser(genericConnection("g-present"), true);
    interactive->start(std::nullopt, std::nullopt);
    ASSERT_TRUE(waitForRequests("GET", "/courses/1", 1));
    clock.advance(std::chrono::seconds(120));
    EXPECT_EQ(outcome.calls, 0);

    Json assessment = genericConnection("g-quiz");
    assessment["official_launch_contract"] = {{"assessment_entry", true}};
    auto refused = browser(assessment, false);
    refused->start(std::nullopt, std::nullopt);
    EXPECT_EQ(outcome.failure, QStringLiteral("unsafe_assessment_entry"));
    EXPECT_EQ(refused->launchStates().last(), QStringLiteral("UNSAFE_ASSESSMENT_ENTRY"));
    runEventsFor(300);
    EXPECT_EQ(requestsFor("GET", "/courses/1"), 1);
}

TEST_F(BrowserFlows, AnOptionalClientCertificateRequestIsAnsweredWithoutOne)
{
    server.asksForClientCertificate = true;
    auto interactive = browser(genericConnection("g-client-certificate"), true);
    interactive->start(std::nullopt, std::nullopt);
    EXPECT_TRUE(waitForRequests("GET", "/courses/1", 1)) << "the page loads without a certificate";
}

TEST_F(BrowserFlows, OneOfficialEntryRetry)
{
    auto made = browser(genericConnection("g-retry"), false);
    made->start(std::nullopt, std::nullopt);
    ASSERT_TRUE(waitForRequests("GET", "/courses/1", 1));
    made->handleAccessFailure(std::nullopt, QStringLiteral("unsupported_page"));
    ASSERT_TRUE(waitForRequests("GET", "/courses/1", 2));
    EXPECT_EQ(outcome.calls, 0);
    EXPECT_TRUE(made->officialRetryUsed());
    made->handleAccessFailure(std::nullopt, QStringLiteral("unsupported_page"));
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.failure, QStringLiteral("unsupported_page"));
}

// Everything a test process writes to its standard streams, for the scan.
class CapturedStreams {
public:
    CapturedStreams()
    {
        std::fflush(stdout);
        std::fflush(stderr);
        m_out = ::dup(1);
        m_err = ::dup(2);
        m_file.open();
        ::dup2(m_file.handle(), 1);
        ::dup2(m_file.handle(), 2);
    }
    QByteArray finish()
    {
        std::fflush(stdout);
        std::fflush(stderr);
        ::dup2(m_out, 1);
        ::dup2(m_err, 2);
        ::close(m_out);
        ::close(m_err);
        QFile read(m_file.fileName());
        read.open(QIODevice::ReadOnly);
        return read.readAll();
    }

private:
    QTemporaryFile m_file;
    int m_out = -1;
    int m_err = -1;
};

QByteArrayList filesHolding(const QString& folder, const QByteArrayList& secrets)
{
    QByteArrayList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        for (const QByteArray& secret : secrets) {
            if (bytes.contains(secret))
                found << QFile::encodeName(file.fileName());
        }
    }
    return found;
}

TEST_F(BrowserFlows, SavedLoginIsClaimedStampedAndPostedOnceWithoutLeaking)
{
    CapturedStreams streams;
    Json connection = genericConnection("g-saved", kPlatform + QStringLiteral("/login"));
    connection["credential_id"] = "session-1";
    connection["password_credential_id"] = "password.9B2C3D4E-0000-4000-8000-000000000001";
    const Json record{{"kind", "academic_password_v1"}, {"source_id", "g-saved"}, {"explicit_consent", true},
                      {"login_origin", kPlatform.toStdString()}, {"login_url", "https://platform.test/login"},
                      {"action_url", "https://platform.test/session"}, {"username", "student@school.test"},
                      {"password", kPassword}, {"created_at", "2026-01-01T00:00:00Z"}, {"last_used_at", nullptr}};
    JsonList claims;
    std::vector<std::pair<Json, QString>> saved;
    ExternalBrowserServices services;
    services.readVaultItem = [](const QString&) -> Json { throw std::runtime_error("none"); };
    services.readSavedPassword = [&](const Json&) { return record; };
    services.saveVaultItem = [&](const Json& stamped, const QString& account) {
        runOnMainThread([&saved, stamped, account] { saved.emplace_back(stamped, account); });
    };
    services.externalWritesEnabled = [](const ExternalRuntime&) { return true; };
    services.runEngineSourceAction = [&](const ExternalRuntime&, const Json& request, std::function<void(bool)> done) {
        claims.push_back(request);
        runOnMainThread([done] { done(true); });
    };
    auto made = browser(connection, false, services);
    std::vector<Json> diagnostics;
    made->onDiagnostic = [&](const Json& d) { diagnostics.push_back(d); };
    made->identityRuntime = ExternalRuntime{home.path(), QStringLiteral("/usr/bin/python3")};
    sessionAsksAgain = true;
    made->start(std::nullopt, std::nullopt);
    // The page check finds the sign-in form: the first time spends the
    // official retry, the second tries the saved login.
    ASSERT_TRUE(waitForRequests("POST", "/session", 1));
    EXPECT_EQ(requestsFor("GET", "/login"), 2);
    runEventsFor(300);
    EXPECT_EQ(requestsFor("POST", "/session"), 1);
    const auto post = std::find_if(server.requests.begin(), server.requests.end(),
                                   [](const auto& r) { return r.method == "POST"; });
    EXPECT_TRUE(post->body.contains("username=student%40school.test")) << post->body.toStdString();
    EXPECT_TRUE(post->body.contains(QByteArray("password=") + kPassword));

    ASSERT_EQ(claims.size(), 1u);
    EXPECT_EQ(claims[0], (Json{{"action", "claim_saved_login"}, {"id", "g-saved"}, {"credential_id", "session-1"},
                               {"password_credential_id", "password.9B2C3D4E-0000-4000-8000-000000000001"}}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !saved.empty(); }, 60000));
    EXPECT_EQ(saved[0].second, QStringLiteral("password.9B2C3D4E-0000-4000-8000-000000000001"));
    EXPECT_EQ(saved[0].first["last_used_at"], internetDateTimeText(clock.now()).toStdString());

    // Still asked to sign in after the fill: the saved login is wrong.
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.calls > 0; }, 60000));
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.failure, QStringLiteral("saved_login_invalid"));

    const QByteArray output = streams.finish();
    EXPECT_FALSE(output.contains(kPassword));
    for (const Json& d : diagnostics)
        EXPECT_FALSE(QByteArray::fromStdString(d.dump()).contains(kPassword)) << d.dump();
    EXPECT_TRUE(filesHolding(home.path(), {kPassword}).isEmpty()) << filesHolding(home.path(), {kPassword}).join(' ').toStdString();
}

// A saved login filled into a window the course page opened, whose answer
// closes that window at once: the look at the page three seconds after the
// fill finds the window gone and leaves it alone.
TEST_F(BrowserFlows, ASavedLoginWindowThatClosesItselfIsNotLookedAtAfterTheFill)
{
    Json connection = launchConnection("g-fill-window", "20");
    connection["credential_id"] = "session-2";
    connection["password_credential_id"] = "password.9B2C3D4E-0000-4000-8000-000000000002";
    const Json record{{"kind", "academic_password_v1"}, {"source_id", "g-fill-window"}, {"explicit_consent", true},
                      {"login_origin", kPlatform.toStdString()}, {"login_url", "https://platform.test/login"},
                      {"action_url", "https://platform.test/session"}, {"username", "student@school.test"},
                      {"password", kPassword}, {"created_at", "2026-01-01T00:00:00Z"}, {"last_used_at", nullptr}};
    ExternalBrowserServices services;
    services.readVaultItem = [](const QString&) -> Json { throw std::runtime_error("none"); };
    services.readSavedPassword = [&](const Json&) { return record; };
    services.saveVaultItem = [](const Json&, const QString&) {};
    services.externalWritesEnabled = [](const ExternalRuntime&) { return true; };
    services.runEngineSourceAction = [](const ExternalRuntime&, const Json&, std::function<void(bool)> done) {
        runOnMainThread([done] { done(true); });
    };
    auto made = browser(connection, false, services);
    made->identityRuntime = ExternalRuntime{home.path(), QStringLiteral("/usr/bin/python3")};
    sessionClosesWindow = true;
    made->start(std::nullopt, std::nullopt);
    // The first window's sign-in form spends the official retry, which
    // opens a second window; its form gets the saved login.
    ASSERT_TRUE(waitForRequests("POST", "/session", 1));
    const auto closedWindows = [&] {
        return std::count_if(made->diagnostics().begin(), made->diagnostics().end(),
                             [](const Json& r) { return r.value("event", "") == "popup_closed"; });
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return closedWindows() == 1; }, 60000));
    // The closed window's view goes at the next turn of the event loop.
    runEventsFor(300);
    EXPECT_EQ(made->allWebViews().size(), 2u) << "the course page and the first window";
    ASSERT_TRUE(clock.untilOneShot(std::chrono::seconds(3))) << "the fill asked for its look at the page";

    // A look at the closed window would reach WebKit through a freed view:
    // its checks complain (when the read does not crash at once), and here
    // a complaint ends the run.
    const GLogLevelFlags fatal
        = g_log_set_always_fatal(static_cast<GLogLevelFlags>(G_LOG_FATAL_MASK | G_LOG_LEVEL_CRITICAL));
    const auto restoreFatal = qScopeGuard([fatal] { g_log_set_always_fatal(fatal); });
    clock.advance(std::chrono::seconds(3));
    runEventsFor(300);
    EXPECT_EQ(outcome.calls, 0);
    EXPECT_EQ(requestsFor("POST", "/session"), 1);
}

// The same saved login end to end: the record lives in gnome-keyring behind
// the credential broker, the stand-in engine decides the claim, and the
// stamp goes back into the keyring. A claim the engine refuses leaves the
// record untouched and posts nothing.
TEST_F(BrowserFlows, SavedLoginComesFromTheKeyringOnlyWhenTheEngineGrantsIt)
{
    if (!runsInInstallation())
        return rerunInInstallation();
    ExternalSessionVault::overrideHelperForTesting(installedBroker());
    const auto restoreBroker = qScopeGuard([] { ExternalSessionVault::overrideHelperForTesting(std::nullopt); });
    const QString account = QStringLiteral("password.9B2C3D4E-0000-4000-8000-0000000000AB");
    Json connection = genericConnection("g-keyring", kPlatform + QStringLiteral("/login"));
    connection["credential_id"] = "session-7";
    connection["password_credential_id"] = account.toStdString();
    const Json record{{"kind", "academic_password_v1"}, {"source_id", "g-keyring"}, {"explicit_consent", true},
                      {"login_origin", kPlatform.toStdString()}, {"login_url", "https://platform.test/login"},
                      {"action_url", "https://platform.test/session"}, {"username", "student@school.test"},
                      {"password", kPassword}, {"created_at", "2026-01-01T00:00:00Z"}, {"last_used_at", nullptr}};
    try {
        ExternalSessionVault::saveVaultItem(record, account);
    } catch (const ExternalSessionVault::Failure& failure) {
        FAIL() << "the keyring refused the record: status " << failure.status();
    }

    // The engine's registry knows the connection and its saved sign-in.
    TempProject project;
    project.writeConfig(Json{{"setup_complete", true}});
    const auto writeRegistry = [&](bool blocked) {
        Json registered = connection;
        registered["saved_login"] = {{"attempt_blocked", blocked}};
        project.writeDocument(QStringLiteral("external_grade_state.json"),
                              Json{{"connections", Json::array({registered})}});
    };
    const QString actionLog = project.filePath(QStringLiteral("actions.jsonl"));
    project.writeJson(QStringLiteral("scenario.json"), Json{{"action_log", actionLog.toStdString()}});
    ScopedEnv scenario("FERNWHISTLE_STANDIN_SCENARIO", project.filePath(QStringLiteral("scenario.json")).toUtf8());
    const ExternalRuntime runtime{project.path(), bundledInterpreterPath(Bundle::resourcesPath())};
    sessionAsksAgain = true;

    const auto stored = [&]() -> std::optional<Json> {
        try {
            return ExternalSessionVault::readVaultItem(account, false);
        } catch (const ExternalSessionVault::Failure& failure) {
            ADD_FAILURE() << "the keyring gave no record: status " << failure.status();
            return std::nullopt;
        }
    };

    CapturedStreams streams;
    const auto signInOnce = [&] {
        outcome = {};
        auto made = browser(connection, false);
        made->identityRuntime = runtime;
        made->start(std::nullopt, std::nullopt);
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.calls > 0; }, 120000));
        runEventsFor(300);
    };

    writeRegistry(true);
    signInOnce();
    EXPECT_EQ(outcome.failure, QStringLiteral("saved_login_locked"));
    EXPECT_EQ(requestsFor("POST", "/session"), 0);
    EXPECT_EQ(stored(), record) << "a refused claim stamps nothing";

    writeRegistry(false);
    signInOnce();
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.failure, QStringLiteral("saved_login_invalid")) << "the form came back after the fill";
    EXPECT_EQ(requestsFor("POST", "/session"), 1);
    const auto post = std::find_if(server.requests.begin(), server.requests.end(),
                                   [](const auto& r) { return r.method == "POST"; });
    const QByteArray posted = post != server.requests.end() ? post->body : QByteArray();
    EXPECT_TRUE(posted.contains("username=student%40school.test"));
    EXPECT_TRUE(posted.contains(QByteArray("password=") + kPassword));
    Json stamped = record;
    stamped["last_used_at"] = internetDateTimeText(clock.now()).toStdString();
    EXPECT_EQ(stored(), stamped);

    const Json claim{{"action", "claim_saved_login"}, {"id", "g-keyring"}, {"credential_id", "session-7"},
                     {"password_credential_id", account.toStdString()}};
    const JsonList logged = loggedStandInRequests(actionLog, QStringLiteral("--external-source-action"));
    EXPECT_EQ(logged, (JsonList{claim, claim}));

    const QByteArray output = streams.finish();
    EXPECT_FALSE(output.contains(kPassword));
    // What this copy printed while captured, for the run that reads it.
    if (HasFailure())
        std::fwrite(output.constData(), 1, static_cast<size_t>(output.size()), stdout);
    for (const QString& folder : {home.path(), project.path()})
        EXPECT_TRUE(filesHolding(folder, {kPassword}).isEmpty()) << filesHolding(folder, {kPassword}).join(' ').toStdString();
}

TEST_F(BrowserFlows, RestoredPracticeTokenStaysOutOfOutputAndFiles)
{
    CapturedStreams streams;
    PlatformHosts hosts{{}, {QStringLiteral("platform.test"), QStringLiteral("www.platform.test")}};
    setPlatformHostsForTesting(&hosts);
    const Json connection{{"id", "mm-1"}, {"source_platform", "Mathmatize"}, {"external_course", "abc"},
                          {"entry_url", "https://platform.test/c/abc"}};
    const Json auth{{"version", 1}, {"origin", "https://platform.test"}, {"key", "firebase:authUser:K:[DEFAULT]"},
                    {"value",
                     {{"uid", "u"}, {"emailVerified", true}, {"isAnonymous", false}, {"apiKey", "K"},
                      {"appName", "[DEFAULT]"},
                      {"stsTokenManager", {{"refreshToken", kRefreshToken}, {"accessToken", "a"}, {"expirationTime", 1}}}}}};
    auto made = browser(connection, false);
    std::vector<Json> diagnostics;
    made->onDiagnostic = [&](const Json& d) { diagnostics.push_back(d); };
    made->start(Json{{"url", "https://platform.test/c/abc"}, {"mathmatize_auth", auth}}, std::nullopt);
    ASSERT_TRUE(waitForRequests("GET", "/c/abc", 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !made->web().isLoading(); }, 60000));
    const ScriptResult restored = evaluateAndWait(made->web(), QStringLiteral(
        "JSON.parse(localStorage.getItem('firebase:authUser:K:[DEFAULT]')).stsTokenManager.refreshToken"));
    EXPECT_EQ(restored.value, kRefreshToken) << "the session was put back";
    made->finish(std::nullopt, QStringLiteral("timeout"));
    made.reset();
    setPlatformHostsForTesting(nullptr);

    const QByteArray output = streams.finish();
    EXPECT_FALSE(output.contains(kRefreshToken));
    bool prepared = false;
    for (const Json& d : diagnostics) {
        EXPECT_FALSE(QByteArray::fromStdString(d.dump()).contains(kRefreshToken));
        prepared = prepared || d["event"] == "owned_login_restore_prepared";
    }
    EXPECT_TRUE(prepared);
    EXPECT_TRUE(filesHolding(home.path(), {kRefreshToken}).isEmpty());
}

TEST_F(BrowserFlows, RememberCapturesOnlyAPostedOrdinaryLogin)
{
    auto made = browser(genericConnection("g-remember", kPlatform + QStringLiteral("/login")), true);
    made->start(std::nullopt, std::nullopt);
    ASSERT_TRUE(waitForRequests("GET", "/login", 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !made->web().isLoading(); }, 60000));
    const Json proof{{"kind", "ordinary_login"}, {"login_origin", kPlatform.toStdString()},
                     {"login_url", "https://platform.test/login"}, {"action_url", "https://platform.test/session"}};
    made->setLoginProof(proof);
    made->setCanRememberLogin(true);

    const auto capture = [&] {
        const QString before = made->message();
        made->rememberLogin();
        EXPECT_TRUE(QTest::qWaitFor([&] { return made->message() != before || made->rememberingLogin(); }, 60000));
    };
    capture();
    EXPECT_EQ(made->message(), QStringLiteral("请先在官方登录表单填好登录信息，再选择记住；不要发到聊天。"));
    EXPECT_FALSE(made->rememberingLogin());

    ASSERT_TRUE(evaluateAndWait(made->web(), QStringLiteral("user.value = 'student@school.test';"
                                                            "pass.value = 'x'.repeat(70000); true")).ok);
    capture();
    EXPECT_EQ(made->message(), QStringLiteral("无法安全保存此登录，请使用学校登录或手动登录。"));

    ASSERT_TRUE(evaluateAndWait(made->web(), QStringLiteral("pass.value = 'pw-typed-1'; true")).ok);
    capture();
    EXPECT_TRUE(made->rememberingLogin());
    EXPECT_FALSE(made->canRememberLogin());
    EXPECT_FALSE(made->takePendingPassword()) << "never posted";
    EXPECT_FALSE(made->rememberingLogin());

    made->setCanRememberLogin(true);
    capture();
    ASSERT_TRUE(made->rememberingLogin());
    ASSERT_TRUE(evaluateAndWait(made->web(), QStringLiteral("document.querySelector('button').click(); true")).ok);
    ASSERT_TRUE(waitForRequests("POST", "/session", 1));
    const auto record = made->takePendingPassword();
    ASSERT_TRUE(record);
    EXPECT_EQ((*record)["password"], "pw-typed-1");
    EXPECT_EQ((*record)["kind"], "academic_password_v1");
    EXPECT_EQ((*record)["last_used_at"], nullptr);
    EXPECT_FALSE(made->takePendingPassword());
}

TEST(BrowserPredicates, TrustedRedirectsForeignFramesAndStrippedPages)
{
    const QSet<QString> auth{QStringLiteral("https://sso.school.test")};
    QSet<QString> twelve;
    for (int i = 0; i < 12; ++i)
        twelve.insert(QStringLiteral("https://idp%1.test").arg(i));
    const auto trusted = [&](const char* prior, const char* target, const QSet<QString>& pending, const char* method,
                             int type) {
        return ExternalBrowser::isTrustedInteractiveRedirect(QString::fromLatin1(prior), QUrl(QString::fromLatin1(target)),
                                                             auth, pending, QString::fromLatin1(method), type);
    };
    EXPECT_FALSE(trusted("https://plain.test", "https://plain.test/x", {}, "GET", 0));
    EXPECT_TRUE(trusted("https://sso.school.test", "https://sso.school.test/next", {}, "GET", 0));
    EXPECT_TRUE(trusted("https://sso.school.test", "https://idp.test/LOGIN", {}, "POST", 0));
    EXPECT_FALSE(trusted("https://sso.school.test", "https://idp.test/LOGIN", {}, "GET", 3));
    EXPECT_TRUE(trusted("https://sso.school.test", "https://idp.test/anything", {}, "POST", -1));
    EXPECT_FALSE(trusted("https://sso.school.test", "https://idp-new.test/login", twelve, "GET", 0));
    EXPECT_TRUE(trusted("https://sso.school.test", "https://idp3.test/login", twelve, "GET", 0));

    const Json connection = genericConnection("g-frames");
    const QUrl foreign(QStringLiteral("https://ads.test/frame"));
    EXPECT_TRUE(ExternalBrowser::isForeignSubframeNavigation(foreign, false, connection, auth, {}));
    EXPECT_FALSE(ExternalBrowser::isForeignSubframeNavigation(foreign, true, connection, auth, {}));
    EXPECT_FALSE(ExternalBrowser::isForeignSubframeNavigation(foreign, std::nullopt, connection, auth, {}));
    EXPECT_FALSE(ExternalBrowser::isForeignSubframeNavigation(QUrl(kPlatform + "/x"), false, connection, auth, {}));

    EXPECT_EQ(ExternalBrowser::strippedPageURL(QUrl(QStringLiteral("https://a.test/p?q=1#f"))),
              QStringLiteral("https://a.test/p"));
    EXPECT_FALSE(ExternalBrowser::strippedPageURL(QUrl(QStringLiteral("http://a.test/p"))));
    EXPECT_FALSE(ExternalBrowser::strippedPageURL(QUrl(QStringLiteral("https://u@a.test/p"))));
}

} // namespace
