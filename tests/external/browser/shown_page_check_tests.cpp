// Whether a web view shows the student a page, asked of real WebKitGTK
// views on the loopback platform: a page is on show once WebKit's picture
// of the view's visible region is not one flat colour, a pixel counting
// only where it stands out from the background enough to be read. However
// the page is made (shadow roots, frames of any origin, pictures set by
// style sheets, an SVG document, a box laid under a white text) what is
// drawn counts; pages whose head style sheet or head script never answers
// stay white, and a blank page, an empty frame, a bare canvas, a text in
// the colour behind it, grey on a grey picture, a visually hidden text and
// a text under an opaque box show nothing. A page too busy to be pictured
// shows nothing either, after the check's time on the fake clock. The rule
// itself is checked on pictures made by hand.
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
const QByteArray kFullSize = "style='position:fixed;inset:0;width:100%;height:100%;border:0'";
// A picture of another origin: drawn on a canvas, it keeps the canvas from
// being read.
const QByteArray kPicture = R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100">)"
                            R"(<rect width="200" height="100" fill="#1565c0"/></svg>)";
// A flat grey picture, as a page's background.
const QByteArray kGreyPicture = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40">)"
                                R"(<rect width="40" height="40" fill="#888"/></svg>)";
// The course list served as an SVG document of its own.
const QByteArray kCourseSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="800" height="300">)"
                              R"(<rect x="10" y="10" width="780" height="60" fill="#e3ecfa" stroke="#294cae"/>)"
                              R"(<text x="24" y="50" font-size="28" fill="#14233d">MATH 101 Calculus</text>)"
                              R"(<text x="24" y="110" font-size="18" fill="#222">Essay 1 due Jan 5</text></svg>)";
// A text hidden the way skip links are: a one-pixel box clipped to nothing.
const QByteArray kVisuallyHidden = "position:absolute;width:1px;height:1px;margin:-1px;padding:0;border:0;"
                                   "overflow:hidden;clip:rect(0 0 0 0);white-space:nowrap";

struct PageCase {
    const char* name;
    QByteArray page; // HTML, unless the name ends in ".svg"
    // A request the page makes while it loads, to wait for; without one,
    // the page's load and every element marked data-wait (each unmarks
    // itself in its own load or error handler).
    const char* waitsFor;
    bool shown;
};

// Waits for the style sheet's load to end, as the page's own handlers see it.
QByteArray sheet(const char* address)
{
    return QByteArray(R"(<link data-wait rel="stylesheet" href=")") + address
        + R"html(" onload="this.removeAttribute('data-wait')" onerror="this.removeAttribute('data-wait')">)html";
}

// Read through the prototypes, in the program's world: the pages with
// named elements shadow the document's own properties.
const QString kLoadEnded = QStringLiteral(
    "Object.getOwnPropertyDescriptor(Document.prototype, 'readyState').get.call(document) === 'complete'"
    " && !Document.prototype.querySelector.call(document, '[data-wait]')");

QByteArray canvasPainted(const QByteArray& paint)
{
    return "<canvas id=c width=600 height=300></canvas><script>const g = c.getContext('2d');" + paint + "</script>";
}

class ShownPageCheck : public ::testing::Test {
protected:
    static void SetUpTestSuite() { browsing = startBrowsing(); }

    void SetUp() override
    {
        if (!browsing)
            GTEST_SKIP() << "no X display or WebKitGTK runtime to browse with here";
        server.refusedHosts = {QStringLiteral("refused.test")};
        ASSERT_TRUE(browseThrough(server));
    }
    void TearDown() override { WebStore::setTestNetworkForTesting(std::nullopt); }

    // Loads the page and waits until its document arrived and it asked
    // for, or finished, what the case waits for.
    bool open(WebView& view, const PageCase& c)
    {
        pages[QByteArray("/") + c.name] = c.page;
        view.load(QUrl(QStringLiteral("https://platform.test/") + QLatin1String(c.name)), false,
                  std::chrono::seconds(30));
        if (!QTest::qWaitFor([&] { return view.showsPage(); }, 60000))
            return false;
        if (c.waitsFor)
            return QTest::qWaitFor([&] { return server.requestCount("GET", c.waitsFor) > 0; }, 60000);
        if (QByteArray(c.name).endsWith(".svg"))
            return QTest::qWaitFor([&] { return !view.isLoading(); }, 60000);
        return QTest::qWaitFor(
            [&] {
                return evaluateAndWait(view, kLoadEnded, true).value == Json(true);
            },
            60000);
    }

    std::optional<bool> check(WebView& view)
    {
        std::optional<bool> answer;
        checkShownPage(view, clock, [&](bool shown) { answer = shown; });
        // No answer in time is no answer: the caller sees it empty.
        (void)QTest::qWaitFor([&] { return answer.has_value(); }, 60000);
        return answer;
    }

    static inline bool browsing = false;
    QMap<QByteArray, QByteArray> pages;
    FixtureHttpsProxy server{{QStringLiteral("platform.test"), QStringLiteral("tool.test")},
                             [this](const FixtureRequest& request) {
                                 if (request.path.startsWith("/never")) {
                                     FixtureResponse never;
                                     never.answer = false;
                                     return never;
                                 }
                                 if (request.path == "/slow.css") {
                                     FixtureResponse slow;
                                     slow.held = true;
                                     return slow;
                                 }
                                 if (request.path == "/missing.css")
                                     return FixtureResponse{404, "text/html", {}, "<h1>Not found</h1>"};
                                 if (request.path == "/plain.css" || request.path.startsWith("http:"))
                                     return FixtureResponse{200, "text/css", {}, "h1 { color: #123456; }"};
                                 if (request.path == "/picture.svg")
                                     return FixtureResponse{200, "image/svg+xml", {}, kPicture};
                                 if (request.path == "/grey.svg")
                                     return FixtureResponse{200, "image/svg+xml", {}, kGreyPicture};
                                 if (request.path.endsWith(".svg"))
                                     return FixtureResponse{200, "image/svg+xml", {}, pages.value(request.path)};
                                 if (request.path == "/held") {
                                     FixtureResponse held;
                                     held.held = true;
                                     return held;
                                 }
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
    pages["/white-course"] = "<body style='color:#fff'>" + kCourse;
    const PageCase cases[] = {
        {"course", kCourse, nullptr, true},
        {"styled", "<head>" + sheet("/plain.css") + "</head><body>" + kCourse, nullptr, true},
        // A style sheet whose load failed is no longer waited for: WebKit
        // draws the page without it. Through the tunnel a refused host's
        // sheet is left empty; a load WebKit refuses itself leaves none.
        {"sheet-missing", "<head>" + sheet("/missing.css") + "</head><body>" + kCourse, nullptr, true},
        {"sheet-refused", "<head>" + sheet("https://refused.test/site.css") + "</head><body>" + kCourse, nullptr,
         true},
        // WebKit refuses to connect to some ports at all.
        {"sheet-port-refused", "<head>" + sheet("https://platform.test:1/site.css") + "</head><body>" + kCourse,
         nullptr, true},
        {"sheet-insecure", "<head>" + sheet("http://platform.test/plain.css") + "</head><body>" + kCourse, nullptr,
         true},
        {"sheet-for-print", "<head><link rel=stylesheet media=print href=/never-print.css></head><body>" + kCourse,
         "/never-print.css", true},
        {"picture-only", R"(<img data-wait alt="" width=300 height=200 src="/picture.svg")"
                         R"html( onload="this.removeAttribute('data-wait')">)html",
         nullptr, true},
        // A Canvas page that shows the platform in a frame, of its own
        // origin or another; a frameset of the platform's pages.
        {"framed", R"(<iframe src="/course" width=900 height=600 style="border:0"></iframe>)", nullptr, true},
        {"framed-elsewhere", "<iframe src='https://tool.test/course' " + kFullSize + "></iframe>", nullptr, true},
        {"frameset", "<frameset cols='50%,50%'><frame src='/blank'><frame src='/course'></frameset>", nullptr, true},
        {"named-elements", withNamedElements(QString::fromUtf8(kCourse)).toUtf8(), nullptr, true},
        {"canvas-drawn", canvasPainted("g.font = '40px sans-serif'; g.fillText('MATH 101', 20, 80);"), nullptr,
         true},
        {"canvas-picture-elsewhere",
         canvasPainted("") + R"(<img data-wait id=p src="https://tool.test/picture.svg" style="display:none")"
                             R"html( onload="c.getContext('2d').drawImage(p, 0, 0); this.removeAttribute('data-wait')">)html",
         nullptr, true},
        {"pale-text", "<body style='color:#ccc'>" + kCourse, nullptr, true},
        {"white-over-picture",
         R"html(<body style="color:#fff;background:#fff url('/picture.svg')">)html" + kCourse, nullptr, true},
        {"painted-apart", "<body style='color:#fff;-webkit-text-fill-color:#222'>" + kCourse, nullptr, true},
        // Web components, open and closed.
        {"shadow-open",
         "<div id=h></div><script>h.attachShadow({mode: 'open'}).innerHTML = `" + kCourse + "`</script>", nullptr,
         true},
        {"shadow-closed",
         "<div id=h></div><script>h.attachShadow({mode: 'closed'}).innerHTML = `" + kCourse + "`</script>", nullptr,
         true},
        // A white text over a box that is laid under it, not around it.
        {"white-over-positioned-box",
         "<div style='position:absolute;left:0;top:0;width:700px;height:160px;background:#14233d'></div>"
         "<main style='position:relative;color:#fff'>" + kCourse + "</main>",
         nullptr, true},
        // Boxes that are pictures set by style sheets, and text made by them.
        {"css-picture-boxes",
         "<div data-wait style='width:400px;height:100px;background:url(/picture.svg)'></div>"
         "<img src=/picture.svg style=display:none onload=\"document.querySelector('div').removeAttribute('data-wait')\">",
         nullptr, true},
        {"css-generated-text", "<style>main::before { content: 'MATH 101 Calculus'; font-size: 32px }</style><main></main>",
         nullptr, true},
        {"course.svg", kCourseSvg, nullptr, true},

        {"sheet-never", "<head><link rel=stylesheet href=/never.css></head><body>" + kCourse, "/never.css", false},
        // Only the browser's own events end a sheet's load.
        {"sheet-never-faked",
         "<head><link id=l rel=stylesheet href=/never.css><script>l.dispatchEvent(new Event('error'));"
         "l.dispatchEvent(new Event('load'))</script></head><body>" + kCourse,
         "/never.css", false},
        {"script-never", "<head><script src=/never.js></script></head><body>" + kCourse, "/never.js", false},
        {"blank-moves-on", "<script>location.replace('/never-next')</script>", "/never-next", false},
        {"blank", "<body> \n </body>", nullptr, false},
        {"named-elements-blank", withNamedElements(QStringLiteral("<p> </p>")).toUtf8(), nullptr, false},
        {"hidden-body", "<body style='visibility:hidden'>" + kCourse, nullptr, false},
        {"transparent", "<main style='opacity:0'>" + kCourse + "</main>", nullptr, false},
        {"off-the-page", "<main style='position:absolute;left:-9999px'>" + kCourse + "</main>", nullptr, false},
        {"empty-frame", R"(<iframe src="/blank" width=0 height=0 style="border:0"></iframe>)", nullptr, false},
        {"empty-frame-full-size", "<iframe src='/blank' " + kFullSize + "></iframe>", nullptr, false},
        {"empty-frame-elsewhere", "<iframe src='https://tool.test/blank' " + kFullSize + "></iframe>", nullptr,
         false},
        {"frame-white-on-white", "<iframe src='/white-course' " + kFullSize + "></iframe>", nullptr, false},
        // Without the line a frameset draws between its frames.
        {"frameset-blank",
         "<frameset cols='50%,50%' border=0 frameborder=0><frame src='/blank'><frame src='/blank'></frameset>",
         nullptr, false},
        // A picture that draws nothing.
        {"empty-picture",
         R"(<img alt="" width=300 height=200 src="data:image/svg+xml,<svg xmlns='http://www.w3.org/2000/svg'/>">)",
         nullptr, false},
        {"canvas-only", "<canvas width=800 height=600></canvas>", nullptr, false},
        {"canvas-white", canvasPainted("g.fillStyle = '#fff'; g.fillRect(0, 0, 600, 300);"), nullptr, false},
        {"white-on-white", "<body style='background:#fff;color:#fff'>" + kCourse, nullptr, false},
        {"white-on-the-view", "<body style='color:white'>" + kCourse, nullptr, false},
        {"colour-on-itself", "<body style='background:#234;color:#234'>" + kCourse, nullptr, false},
        {"see-through-text", "<body style='color:transparent'>" + kCourse, nullptr, false},
        {"painted-away", "<body style='color:#000;-webkit-text-fill-color:#fff'>" + kCourse, nullptr, false},
        // Grey on a grey picture of nearly the same lightness (1.2:1).
        {"grey-on-grey-picture",
         "<body data-wait style=\"color:#999;background:url('/grey.svg')\">" + kCourse
             + "<img src=/grey.svg style=display:none onload=\"document.body.removeAttribute('data-wait')\">",
         nullptr, false},
        {"visually-hidden", "<body style='background:#fff'><a href='#main' style='" + kVisuallyHidden
             + "'>Skip to MATH 101 Calculus</a><main id=main style='" + kVisuallyHidden + "'>" + kCourse + "</main>",
         nullptr, false},
        {"covered-by-a-box", kCourse + "<div style='position:fixed;inset:0;background:#fff'></div>", nullptr, false},
        {"shrunk-to-a-dot", "<main style='transform:scale(0.004);transform-origin:0 0'>" + kCourse + "</main>",
         nullptr, false},
        // However many nodes come first, what is drawn is drawn.
        {"after-many-nodes", QByteArray("<i></i>").repeated(25000) + kCourse, nullptr, true},
    };
    for (const PageCase& c : cases) {
        WebView view(WebStore::ephemeral(), allowEverything(), clock);
        ASSERT_TRUE(open(view, c)) << c.name;
        // Whatever the page still loads has had time to draw.
        runEventsFor(300);
        EXPECT_EQ(check(view), std::optional<bool>(c.shown)) << c.name;
    }
    EXPECT_GT(server.refusedConnections, 0);
    EXPECT_EQ(server.requestCount("GET", "http://platform.test/plain.css"), 0) << "an insecure sheet was fetched";
}

// A style sheet on its way keeps the page white: not on show until it
// arrives, then on show.
TEST_F(ShownPageCheck, APageWithASlowStyleSheetIsOnShowOnceItArrives)
{
    WebView view(WebStore::ephemeral(), allowEverything(), clock);
    ASSERT_TRUE(open(view, {"slow", "<head>" + sheet("/slow.css") + "</head><body>" + kCourse, "/slow.css", true}));
    runEventsFor(300);
    EXPECT_EQ(check(view), std::optional<bool>(false)) << "on show while its style sheet is on its way";
    ASSERT_TRUE(server.release("/slow.css", FixtureResponse{200, "text/css", {}, "h1 { color: #123456; }"}));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return evaluateAndWait(view, kLoadEnded, true).value == Json(true);
        },
        60000));
    EXPECT_EQ(check(view), std::optional<bool>(true));
}

TEST_F(ShownPageCheck, AViewWithoutADocumentShowsNothing)
{
    WebView view(WebStore::ephemeral(), allowEverything(), clock);
    std::optional<bool> answer;
    checkShownPage(view, clock, [&](bool shown) { answer = shown; });
    EXPECT_EQ(answer, std::optional<bool>(false)) << "answered at once";
}

// WebKit pictures a page in the page's own process: while the page's
// script waits on a request that does not come, no picture comes either.
TEST_F(ShownPageCheck, APageTooBusyToBePicturedShowsNothingAfterTheChecksTime)
{
    WebView view(WebStore::ephemeral(), allowEverything(), clock);
    const QByteArray busy = kCourse + "<script>window.wait = () => { const x = new XMLHttpRequest();"
                                      " x.open('GET', '/held', false); x.send(); };</script>";
    ASSERT_TRUE(open(view, {"busy", busy, nullptr, true}));
    ASSERT_TRUE(evaluateAndWait(view, QStringLiteral("setTimeout(wait, 0); true")).ok);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount("GET", "/held") > 0; }, 60000));
    int answers = 0;
    std::optional<bool> answer;
    checkShownPage(view, clock, [&](bool shown) {
        ++answers;
        answer = shown;
    });
    runEventsFor(300);
    clock.advance(kShownPageCheckTimeout - std::chrono::milliseconds(1));
    runEventsFor(100);
    EXPECT_FALSE(answer) << "still within its time";
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(answer, std::optional<bool>(false));
    // The picture painted once the page is free changes nothing.
    ASSERT_TRUE(server.release("/held", FixtureResponse{200, "text/plain", {}, "ok"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return evaluateAndWait(view, QStringLiteral("1")).ok; }, 60000));
    runEventsFor(300);
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(check(view), std::optional<bool>(true)) << "pictured once free";
}

// A view that goes while its page is too busy to answer anything: each
// call made on it still answers once, after the view has gone. The frame
// run, whose answer could only come from the view, answers when it goes;
// the others when WebKit ends them, once the page is free: the check with
// no page on show, the picture with nothing, the scripts with a failure.
// The check's own time-out then finds its answer given.
TEST_F(ShownPageCheck, AViewThatGoesWhileItsCallsWaitAnswersEachOnce)
{
    auto view = std::make_unique<WebView>(WebStore::ephemeral(), allowEverything(), clock);
    const QByteArray busy = kCourse + "<script>window.wait = () => { const x = new XMLHttpRequest();"
                                      " x.open('GET', '/held', false); x.send(); };</script>";
    ASSERT_TRUE(open(*view, {"busy-going", busy, nullptr, true}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->announcedFrames().empty(); }, 60000));
    const QString mainFrame = view->announcedFrames().front().token;
    ASSERT_TRUE(evaluateAndWait(*view, QStringLiteral("setTimeout(wait, 0); true")).ok);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount("GET", "/held") > 0; }, 60000));
    bool held = true;
    const auto free = qScopeGuard([&] {
        if (held)
            server.release("/held", FixtureResponse{200, "text/plain", {}, "ok"});
    });

    // Kept apart from the test's frame: what went wrong must not be
    // written into a frame that has returned.
    struct Answers {
        std::vector<bool> checks;
        std::vector<std::optional<ViewPicture>> pictures;
        std::vector<ScriptResult> calls, evaluations, frameRuns;
        bool all() const
        {
            return !checks.empty() && !pictures.empty() && !calls.empty() && !evaluations.empty()
                && !frameRuns.empty();
        }
    };
    auto answers = std::make_shared<Answers>();
    checkShownPage(*view, clock, [answers](bool shown) { answers->checks.push_back(shown); });
    view->pictureVisibleRegion(
        [answers](std::optional<ViewPicture> picture) { answers->pictures.push_back(std::move(picture)); });
    view->callFunction(QStringLiteral("return 1;"), Json::object(), true,
                       [answers](ScriptResult result) { answers->calls.push_back(std::move(result)); });
    view->evaluate(QStringLiteral("1"), false,
                   [answers](ScriptResult result) { answers->evaluations.push_back(std::move(result)); });
    view->runInFrame(mainFrame, QStringLiteral("frameLocation"), Json::object(),
                     [answers](ScriptResult result) { answers->frameRuns.push_back(std::move(result)); });
    runEventsFor(300);
    ASSERT_TRUE(answers->checks.empty() && answers->pictures.empty() && answers->calls.empty()
                && answers->evaluations.empty() && answers->frameRuns.empty())
        << "answered while the page was busy";

    view.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !answers->frameRuns.empty(); }, 60000))
        << "the frame run waiting on the gone view was never answered";
    held = false;
    ASSERT_TRUE(server.release("/held", FixtureResponse{200, "text/plain", {}, "ok"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return answers->all(); }, 60000))
        << "unanswered: check " << answers->checks.empty() << ", picture " << answers->pictures.empty()
        << ", function " << answers->calls.empty() << ", expression " << answers->evaluations.empty()
        << ", frame run " << answers->frameRuns.empty();
    clock.advance(kShownPageCheckTimeout);
    runEventsFor(300);

    EXPECT_EQ(answers->checks, std::vector<bool>{false});
    ASSERT_EQ(answers->pictures.size(), 1u);
    EXPECT_FALSE(answers->pictures.front()) << "a picture of a view that has gone";
    for (const auto* results : {&answers->calls, &answers->evaluations, &answers->frameRuns}) {
        ASSERT_EQ(results->size(), 1u);
        EXPECT_FALSE(results->front().ok);
        EXPECT_EQ(results->front().error, QStringLiteral("view closed"));
    }
}

// The rule on pictures made by hand: the most common colour is the
// background; pixels count where they stand out from it by the contrast,
// and the page is drawn from kSeenPixels such pixels on.
TEST(ShownPageRule, APictureShowsSomethingOnlyWhereEnoughPixelsStandOut)
{
    constexpr std::uint32_t kWhite = 0xffffffff;
    const auto picture = [](std::uint32_t background, std::uint32_t mark, int marks) {
        ViewPicture made;
        made.width = 200;
        made.height = 100;
        made.pixels.assign(200 * 100, background);
        for (int i = 0; i < marks; ++i)
            made.pixels[static_cast<std::size_t>(i) * 7] = mark;
        return made;
    };
    const struct {
        const char* what;
        ViewPicture picture;
        bool shows;
    } cases[] = {
        {"all white", picture(kWhite, kWhite, 0), false},
        {"all dark blue", picture(0xff14233d, 0xff14233d, 0), false},
        {"black marks, one too few", picture(kWhite, 0xff000000, kSeenPixels - 1), false},
        {"black marks, just enough", picture(kWhite, 0xff000000, kSeenPixels), true},
        {"light grey on white (1.6:1)", picture(kWhite, 0xffcccccc, 500), true},
        {"very light grey on white (1.4:1)", picture(kWhite, 0xffdddddd, 500), false},
        {"grey on grey (1.2:1)", picture(0xff888888, 0xff999999, 500), false},
        {"white on a dark page", picture(0xff14233d, kWhite, 500), true},
        // A pixel WebKit leaves uncovered is the view's white.
        {"nothing painted", picture(0x00000000, 0x00000000, 0), false},
        {"black at a tenth of its cover", picture(kWhite, 0x1a000000, 500), false},
        {"black at half its cover", picture(kWhite, 0x80000000, 500), true},
        {"no pixels", ViewPicture{}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pictureShowsSomething(c.picture), c.shows) << c.what;
}

} // namespace
