// Whether a web view shows the student a page, asked of real WebKitGTK
// views on the loopback platform: a page is on show once its document is
// parsed, its head's style sheets have arrived and its body draws some
// text or picture inside the page. Pages whose head style sheet or head
// script never answers stay white; a blank page and one whose content is
// hidden show nothing; named elements that shadow the document's
// properties fool nothing. A page that never answers the check shows
// nothing either, after the check's time on the fake clock.
#include "browser_test_support.h"
#include "fixture_https_proxy.h"

#include "external/browser/shown_page_check.h"
#include "external/browser/web_store.h"
#include "support/fake_clock.h"

#include <gtest/gtest.h>

#include <QScopeGuard>
#include <QTest>

using namespace fw;
using namespace fw::test;

namespace {

const QByteArray kCourse = "<h1>MATH 101 Calculus</h1><p>Essay 1 due Jan 5</p>";

struct PageCase {
    const char* name;
    QByteArray page;
    // A request the page makes while it loads, to wait for.
    const char* waitsFor;
    bool shown;
};

class ShownPageCheck : public ::testing::Test {
protected:
    static void SetUpTestSuite() { browsing = startBrowsing(); }

    void SetUp() override
    {
        if (!browsing)
            GTEST_SKIP() << "no X display or WebKitGTK runtime to browse with here";
        ASSERT_TRUE(browseThrough(server));
    }
    void TearDown() override { WebStore::setTestNetworkForTesting(std::nullopt); }

    // Loads the page and waits until its document arrived and it asked
    // for what the case waits for.
    bool open(WebView& view, const PageCase& c)
    {
        pages[QByteArray("/") + c.name] = c.page;
        view.load(QUrl(QStringLiteral("https://platform.test/") + QLatin1String(c.name)), false,
                  std::chrono::seconds(30));
        return QTest::qWaitFor(
            [&] { return view.showsPage() && (!c.waitsFor || server.requestCount("GET", c.waitsFor) > 0); }, 60000);
    }

    std::optional<bool> check(WebView& view)
    {
        std::optional<bool> answer;
        checkShownPage(view, clock, [&](bool shown) { answer = shown; });
        QTest::qWaitFor([&] { return answer.has_value(); }, 60000);
        return answer;
    }

    static inline bool browsing = false;
    QMap<QByteArray, QByteArray> pages;
    FixtureHttpsProxy server{{QStringLiteral("platform.test")}, [this](const FixtureRequest& request) {
                                 if (request.path.startsWith("/never")) {
                                     FixtureResponse never;
                                     never.answer = false;
                                     return never;
                                 }
                                 if (request.path == "/missing.css")
                                     return FixtureResponse{404, "text/html", {}, "<h1>Not found</h1>"};
                                 if (request.path == "/plain.css")
                                     return FixtureResponse{200, "text/css", {}, "h1 { color: #123456; }"};
                                 return FixtureResponse{200, "text/html; charset=utf-8", {},
                                                        pages.value(request.path, "<h1>Nothing here</h1>")};
                             }};
    FakeClock clock;
};

TEST_F(ShownPageCheck, APageIsOnShowOnlyWhenParsedStyledAndDrawn)
{
    // What the frames below show.
    pages["/course"] = kCourse;
    pages["/blank"] = "<body></body>";
    const PageCase cases[] = {
        {"course", kCourse, nullptr, true},
        {"styled", "<head><link rel=stylesheet href=/plain.css></head><body>" + kCourse, "/plain.css", true},
        // A style sheet that failed is no longer waited for.
        {"sheet-missing", "<head><link rel=stylesheet href=/missing.css></head><body>" + kCourse, "/missing.css",
         true},
        {"sheet-for-print", "<head><link rel=stylesheet media=print href=/never-print.css></head><body>" + kCourse,
         "/never-print.css", true},
        {"picture-only",
         R"(<img alt="" width=300 height=200 src="data:image/svg+xml,<svg xmlns='http://www.w3.org/2000/svg'/>">)",
         nullptr, true},
        // A Canvas page that shows the platform in a frame.
        {"framed", R"(<iframe src="/course" width=900 height=600 style="border:0"></iframe>)", "/course", true},
        {"named-elements", withNamedElements(QString::fromUtf8(kCourse)).toUtf8(), nullptr, true},
        {"sheet-never", "<head><link rel=stylesheet href=/never.css></head><body>" + kCourse, "/never.css", false},
        {"script-never", "<head><script src=/never.js></script></head><body>" + kCourse, "/never.js", false},
        {"blank-moves-on", "<script>location.replace('/never-next')</script>", "/never-next", false},
        {"blank", "<body> \n </body>", nullptr, false},
        {"named-elements-blank", withNamedElements(QStringLiteral("<p> </p>")).toUtf8(), nullptr, false},
        {"hidden-body", "<body style='visibility:hidden'>" + kCourse, nullptr, false},
        {"transparent", "<main style='opacity:0'>" + kCourse + "</main>", nullptr, false},
        {"off-the-page", "<main style='position:absolute;left:-9999px'>" + kCourse + "</main>", nullptr, false},
        {"empty-frame", R"(<iframe src="/blank" width=0 height=0 style="border:0"></iframe>)", "/blank", false},
    };
    for (const PageCase& c : cases) {
        WebView view(WebStore::ephemeral(), allowEverything(), clock);
        ASSERT_TRUE(open(view, c)) << c.name;
        // Whatever the page still loads has had time to draw.
        runEventsFor(300);
        EXPECT_EQ(check(view), std::optional<bool>(c.shown)) << c.name;
    }
}

TEST_F(ShownPageCheck, AViewWithoutADocumentShowsNothing)
{
    WebView view(WebStore::ephemeral(), allowEverything(), clock);
    std::optional<bool> answer;
    checkShownPage(view, clock, [&](bool shown) { answer = shown; });
    EXPECT_EQ(answer, std::optional<bool>(false)) << "answered at once";
}

TEST_F(ShownPageCheck, APageThatNeverAnswersShowsNothingAfterTheChecksTime)
{
    WebView view(WebStore::ephemeral(), allowEverything(), clock);
    holdScriptAnswer(view, "body_drawn");
    ASSERT_TRUE(open(view, {"course", kCourse, nullptr, true}));
    int answers = 0;
    std::optional<bool> answer;
    checkShownPage(view, clock, [&](bool shown) {
        ++answers;
        answer = shown;
    });
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return evaluateAndWait(view, QStringLiteral("window.__heldReaders()"), true).value == Json(1); },
        60000));
    clock.advance(kShownPageCheckTimeout - std::chrono::milliseconds(1));
    runEventsFor(100);
    EXPECT_FALSE(answer) << "still within its time";
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(answer, std::optional<bool>(false));
    // The page's late answer changes nothing.
    ASSERT_EQ(evaluateAndWait(view, QStringLiteral("window.__releaseReader()"), true).value, Json(true));
    runEventsFor(300);
    EXPECT_EQ(answers, 1);
}

} // namespace
