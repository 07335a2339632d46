#pragma once

// The loopback HTTPS pages standing in for the school's Canvas and the
// platforms, and the browser session around them, shared by the browser's
// end-to-end reading tests: a Canvas course entry with one tool launch
// control and its launch relays, platform course pages, dialogs, a late
// list, the practice class page, an access-code form and the pages that
// refuse or never answer. The program's own waits run on the fake clock,
// moved only by the tests.
#include "browser_test_support.h"
#include "fixture_https_proxy.h"

#include "external/browser/external_browser.h"
#include "external/browser/web_store.h"
#include "support/fake_clock.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>

namespace fw::test {

// One course row of the platform's assignment list, with the sign-out link
// a signed-in page shows.
inline QByteArray coursePage(const char* code, bool signedIn = true)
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

// The same entry with an LTI 1.3 tool: its launch page posts the signed
// token and state to the platform.
const QByteArray kCanvasEntry13 = R"(<h1>Week 4 homework</h1>
    <a href="https://canvas.school.test/courses/42/external_tools/6" target="_blank">Load Platform in a new window</a>)";
const QByteArray kLti13Relay = R"(<p>Loading</p><form id="f" method="post" action="https://platform.test/lti13">
    <input type="hidden" name="id_token" value="eyJ0eXAiOiJKV1QifQ.e30.sig">
    <input type="hidden" name="state" value="state-4711"></form>
    <script>document.getElementById("f").submit();</script>)";

// A page that shows itself by fetching a marker image once it renders:
// a request for the marker means the page was drawn.
inline QByteArray renderedMarkerPage(const char* marker)
{
    return QByteArray("<h1>Not for you</h1><img src=\"/rendered/") + marker + "\">";
}

// The course's home page: the course heading and a link to its work list,
// but no task rows of its own.
const QByteArray kCourseHome = R"(<title>MATH 101 Calculus</title><main><h1>MATH 101 Calculus</h1>
    <nav><a href="/courses/math101">Assignments</a> <a href="/courses/home/people">People</a></nav>
    <p>Welcome to the course.</p></main><p>Logged in as Ada</p><a href="/logout">Log out</a>)";

// The assessment page an assessment entry would lead to.
const QByteArray kAssessmentPage = R"(<h1>Quiz 7</h1><form method="post" action="/quiz/7/attempt">
    <button type="submit">Start quiz</button></form>)";

// WeBWorK: the course's problem-set overview with its Grades link, and the
// grades list that links back to the overview.
const QByteArray kWebworkOverview = R"(<title>MAT244</title><table class=problem_set_table>
    <tr><th>Set</th><th>Status</th></tr>
    <tr><td><a href="/webwork2/MAT244/HW1/">HW1</a></td><td>Open, due on Friday</td></tr>
    <tr><td><a href="/webwork2/MAT244/HW2/">HW2</a></td><td>Closed</td></tr></table>
    <a href="/webwork2/MAT244/grades/">Grades</a>)";
const QByteArray kWebworkGrades = R"(<a href="/webwork2/MAT244/">Course</a>
    <table id=grades_table><tr><th>Set</th><th>Percent</th><th>Score</th><th>Out Of</th></tr>
    <tr><td><a href="/webwork2/MAT244/HW1/">HW1</a></td><td>0%</td><td>0</td><td>10</td><td>open</td></tr>
    <tr><td><a href="/webwork2/MAT244/HW2/">HW2</a></td><td>80%</td><td>8</td><td>10</td><td>Final score</td></tr>
    </table>)";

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
inline QByteArray practicePage(bool signsIn)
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

inline Json launchedConnection(const char* id, bool automatic = true)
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
    static void SetUpTestSuite() { browsing = startBrowsing(); }

    void SetUp() override
    {
        if (!browsing)
            GTEST_SKIP() << "no X display or WebKitGTK runtime to browse with here";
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
        if (!browsing)
            return;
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
            if (request.path == "/courses/42/modules/items/11")
                return page(kCanvasEntry13);
            if (request.path == "/courses/42/external_tools/6")
                return page(kLti13Relay);
        }
        if (request.path == "/lti" && request.method == "POST")
            return FixtureResponse{303, "text/html", {"Location: https://platform.test/courses/math101",
                                                      "Set-Cookie: platform_session=s1; Secure; HttpOnly; Path=/"}, {}};
        if (request.path == "/lti13" && request.method == "POST")
            return FixtureResponse{303, "text/html", {"Location: https://platform.test/courses/math101",
                                                      "Set-Cookie: platform_session=s13; Secure; HttpOnly; Path=/"}, {}};
        if (request.path == "/unauthorized")
            return FixtureResponse{401, "text/html; charset=utf-8", {}, renderedMarkerPage("401")};
        if (request.path == "/forbidden")
            return FixtureResponse{403, "text/html; charset=utf-8", {}, renderedMarkerPage("403")};
        if (request.path == "/hanging") {
            FixtureResponse never;
            never.answer = false;
            return never;
        }
        if (request.path == "/courses/home")
            return page(kCourseHome);
        if (request.path.startsWith("/quiz/"))
            return page(kAssessmentPage);
        if (request.path == "/webwork2/MAT244/")
            return page(kWebworkOverview, {"Set-Cookie: webwork_session=w1; Secure; HttpOnly; Path=/"});
        if (request.path == "/webwork2/MAT244/grades/")
            return page(kWebworkGrades);
        if (request.path == "/webwork2/MAT244/lms")
            return page("<p>This course can only be accessed by logging in through your LMS or Single Sign-On.</p>");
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
    static inline bool browsing = false;
};

} // namespace fw::test
