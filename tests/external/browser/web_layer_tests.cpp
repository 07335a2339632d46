// The web layer in real WebKitGTK views under a virtual display: a view
// that is never shown lays out at 1000 x 800 and runs the page's timers as
// a shown one does; every frame's agent announces itself from the
// program's own script world, which page scripts can neither reach nor
// patch; runs relayed into frames; script arguments and results; loads that
// skip the cache and time out on the injectable clock; stores and cookies.
#include "browser_test_support.h"
#include "support/process_tree_listeners.h"
#include "fixture_https_proxy.h"

#include "external/browser/web_runtime.h"
#include "external/browser/web_store.h"
#include "platform/exclusive_file_lock.h"
#include "support/fake_clock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace fw;
using namespace fw::test;

namespace {

// Fixture markup is loaded as if it came from this address, which gives the page an https origin
// that the frame test can compare.
const QUrl kBase(QStringLiteral("https://fixture.example/page"));

// The browser is started once for the suite, because GTK and WebKit start once per process. The
// inspector test at the end stays outside this fixture, since it has to look at the environment
// before that start.
class WebLayer : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(startBrowsing()); }
    void SetUp() override { ASSERT_TRUE(qtRunsGLibEventLoop()) << "WebKit's signals need GLib's event loop"; }
};

TEST_F(WebLayer, BackgroundViewLaysOutAndRunsTimersAsShown)
{
    WebView view(WebStore::ephemeral(), allowEverything());
    ASSERT_TRUE(loadFixture(view, QStringLiteral(R"(<ul id="list"></ul><script>
        window.t0 = performance.now(); window.ticks = 0;
        setInterval(() => ticks++, 50);
        // A list that renders after the page has loaded, through nested timers.
        setTimeout(() => setTimeout(() => setTimeout(() => {
          for (let i = 0; i < 40; i++) list.appendChild(document.createElement("li"));
        }, 100), 100), 200);
        </script>)"), kBase));
    // The list needs 200 + 100 + 100 = 400 ms of nested timers before its items exist. The rest of
    // the 1500 ms gives the interval enough time to be judged.
    runEventsFor(1500);
    const ScriptResult seen = evaluateAndWait(
        view, QStringLiteral("({width: innerWidth, height: innerHeight, items: document.querySelectorAll('li').length,"
                             " ticks: ticks, elapsed: performance.now() - t0})"));
    ASSERT_TRUE(seen.ok) << seen.error.toStdString();
    EXPECT_EQ(seen.value["width"], 1000);
    EXPECT_EQ(seen.value["height"], 800);
    EXPECT_EQ(seen.value["items"], 40);
    // A hidden page's timers are throttled to about one a second; this view
    // must run them near their own interval.
    const double elapsed = seen.value["elapsed"].get<double>();
    // A short run would prove little: one tick after 150 ms gives 50 against a floor of 45, so
    // even a throttled timer could pass.
    ASSERT_GE(elapsed, 1000);
    // Ticks times 50 is the time the interval accounts for. Over 1500 ms a full-speed timer gives
    // about 30 ticks, so 1500 against a floor of 450, while one tick a second gives at most about
    // 100. The wide margin leaves room for a slow machine.
    EXPECT_GE(seen.value["ticks"].get<double>() * 50, elapsed * 0.3) << seen.value.dump();
}

TEST_F(WebLayer, EveryFrameAnnouncesItselfFromTheProgramsWorldOnly)
{
    FakeClock clock;
    WebView view(WebStore::ephemeral(), allowEverything(), clock);
    std::vector<AnnouncedFrame> frames;
    // The page looks for the handler, patches a builtin the readers use, and
    // tries to announce a frame of its own.
    const QString page = QStringLiteral(R"(<h1>main</h1>
        <iframe srcdoc="<h1>child</h1><iframe srcdoc='<h1>grandchild</h1>'></iframe>"></iframe>
        <script>
        document.title = typeof (window.webkit && window.webkit.messageHandlers
                                 && window.webkit.messageHandlers.fernwhistleExternalFrame);
        Element.prototype.querySelectorAll = () => [];
        Document.prototype.querySelectorAll = () => [];
        try { window.webkit.messageHandlers.fernwhistleExternalFrame.postMessage(
                {ready: true, token: "0123456789abcdef0123456789abcdef", url: "https://forged.example/"}); } catch (e) {}
        </script>)");
    std::optional<LoadOutcome> outcome;
    // The callbacks are set before the load starts, so that no early announcement is missed. The
    // first receives the end of the load, the second a frame's announcement.
    view.setCallbacks({[&](LoadOutcome o, const QUrl&) { outcome = o; },
                       [&](const AnnouncedFrame& frame) { frames.push_back(frame); }});
    view.loadHTML(page, kBase);
    // The end of the load and the announcements are waited for together, as neither implies the
    // other. The wait accepts more than three frames, so the exact count below also fails if the
    // forged one had been let in by then.
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value() && frames.size() >= 3; }, 60000));
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].url, kBase);
    EXPECT_EQ(frames[0].origin, QStringLiteral("https://fixture.example"));
    for (const AnnouncedFrame& frame : frames)
        EXPECT_NE(frame.url.host(), QStringLiteral("forged.example"));

    // The page's script wrote the type of the handler into its title, so "undefined" shows that
    // the page found no handler to post to.
    EXPECT_EQ(evaluateAndWait(view, QStringLiteral("document.title")).value, "undefined");
    // Without the last argument the script runs in the page's world, where the patched method
    // returns an empty array. With true it runs in the program's world and finds one heading,
    // because those of the inner frames belong to other documents.
    EXPECT_EQ(evaluateAndWait(view, QStringLiteral("document.querySelectorAll('h1').length")).value, 0)
        << "the page's own world sees its patch";
    EXPECT_EQ(evaluateAndWait(view, QStringLiteral("document.querySelectorAll('h1').length"), true).value, 1)
        << "the program's world keeps the real builtins";

    // The view is asked to run frameLocation in the child frame, addressed by the token that frame
    // announced. The lambda waits for the callback before it returns, so the local result outlives
    // the call. A srcdoc frame has no address of its own but inherits its parent's origin, hence
    // the two values expected below.
    const ScriptResult child = [&] {
        std::optional<ScriptResult> result;
        view.runInFrame(frames[1].token, QStringLiteral("frameLocation"), Json::object(),
                        [&](ScriptResult r) { result = r; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 60000));
        return result.value_or(ScriptResult{});
    }();
    ASSERT_TRUE(child.ok) << child.error.toStdString();
    EXPECT_EQ(child.value["url"], "about:srcdoc");
    EXPECT_EQ(child.value["origin"], "https://fixture.example");

    // A token no frame holds: nothing answers, and the 15 s limit ends it.
    std::optional<ScriptResult> lost;
    view.runInFrame(QString(32, QLatin1Char('f')), QStringLiteral("frameLocation"), Json::object(),
                    [&](ScriptResult r) { lost = r; });
    // These 300 ms are real time, in which an answer could arrive; the fake clock has not moved,
    // so the limit cannot have ended the run yet.
    runEventsFor(300);
    EXPECT_FALSE(lost.has_value());
    clock.advance(std::chrono::seconds(15));
    // No events run between the advance and this check, so the callback has to be called from
    // within the advance itself.
    ASSERT_TRUE(lost.has_value());
    EXPECT_FALSE(lost->ok);
}

TEST_F(WebLayer, ArgumentsAreValuesAndErrorsStayApartFromNull)
{
    WebView view(WebStore::ephemeral(), allowEverything());
    ASSERT_TRUE(loadFixture(view, QStringLiteral("<p>x</p>"), kBase));
    // Pasted into script source, this text would close a string literal and set the title, and its
    // end tag would close a script element. Passed as a value it must come back unchanged, and the
    // title check after the loop shows that none of it ran.
    const std::string hostile = "\"); document.title = 'owned'; (\"</script>";
    // The body is that of a function, and the keys of arguments are the names it can use. The
    // expected value is compared for successful rows and ignored for failing ones.
    struct Case {
        const char* body;
        Json arguments;
        bool ok;
        Json expected;
    };
    // The first row covers text, number, boolean and nested object: 41 + 1 gives 42 and the list's
    // length gives 3. The promise row shows that a result is awaited. Null and undefined both
    // arrive as a successful null, while a throw and a rejected promise both count as failures.
    const Case cases[] = {
        {"return [text, count + 1, flag, nested.list.length];",
         Json{{"text", hostile}, {"count", 41}, {"flag", true}, {"nested", {{"list", {1, 2, 3}}}}}, true,
         Json::array({hostile, 42, true, 3})},
        {"return await new Promise((r) => setTimeout(() => r({late: true}), 50));", Json::object(), true,
         Json{{"late", true}}},
        {"return null;", Json::object(), true, nullptr},
        {"return undefined;", Json::object(), true, nullptr},
        {"throw new Error('a page secret');", Json::object(), false, nullptr},
        {"return Promise.reject(new Error('x'));", Json::object(), false, nullptr},
    };
    for (const Case& c : cases) {
        const ScriptResult result = callAndWait(view, QString::fromUtf8(c.body), c.arguments);
        EXPECT_EQ(result.ok, c.ok) << c.body;
        if (c.ok) {
            EXPECT_EQ(result.value, c.expected) << c.body;
        }
        // A page's own error text may hold private data, so the thrown message must not turn up in
        // the error the program receives.
        EXPECT_FALSE(result.error.contains(QLatin1String("secret")));
    }
    EXPECT_EQ(evaluateAndWait(view, QStringLiteral("document.title")).value, "");
    // A script whose value is null succeeds, whereas the unclosed bracket on the next line is a
    // syntax error and fails.
    EXPECT_TRUE(evaluateAndWait(view, QStringLiteral("null")).ok);
    EXPECT_FALSE(evaluateAndWait(view, QStringLiteral("(")).ok);
}

// A server that records each request's head and never answers.
class SilentServer {
public:
    SilentServer()
    {
        // With no port given the system picks a free one, which url() reads back, so parallel
        // tests do not collide.
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
            // Several connections can be waiting when the signal arrives, so the queue is drained.
            // Their bytes all go into the same buffer.
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket,
                                 [this, socket] { received += socket->readAll(); });
            }
        });
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/entry").arg(server.serverPort())); }
    QTcpServer server;
    QByteArray received;
};

// What a page writes to its console may quote its tokens: none of it
// reaches the program's own output streams.
TEST_F(WebLayer, APagesConsoleStaysOutOfTheProgramsOutput)
{
    QTemporaryFile captured;
    ASSERT_TRUE(captured.open());
    // Text buffered before the switch is written out first, or it would land in the captured file
    // instead of the real output.
    std::fflush(stdout);
    std::fflush(stderr);
    // The descriptors themselves are redirected, not a C++ stream, so the capture also covers
    // library code that writes to them directly and any child process that inherits them. The
    // copies made here are what restores the real output later.
    const int out = ::dup(1);
    const int err = ::dup(2);
    ::dup2(captured.handle(), 1);
    ::dup2(captured.handle(), 2);
    {
        WebView view(WebStore::ephemeral(), allowEverything());
        const bool loaded = loadFixture(view, QStringLiteral(R"(<script>
            console.log("console-marker-4711"); console.error("console-marker-4711");
            console.warn("console-marker-4711");</script>)"), kBase);
        // The comma expression makes 1 the script's value, so the check of the result does not
        // depend on what console.log returns.
        const ScriptResult logged = evaluateAndWait(view, QStringLiteral("console.log('console-marker-4711'), 1"));
        // Console messages come from another process, so they get a moment to arrive while the
        // capture is still in place.
        runEventsFor(300);
        // Buffered text has to reach the file before the descriptors are switched back; otherwise
        // it would go to the real output and escape the check.
        std::fflush(stdout);
        std::fflush(stderr);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::close(out);
        ::close(err);
        // Both results are checked after the output is restored, because an ASSERT returns at once
        // and would leave the rest of the program writing into the temporary file.
        ASSERT_TRUE(loaded);
        ASSERT_TRUE(logged.ok);
    }
    // A second file object reads from the start, whatever position the captured descriptor was
    // left at.
    QFile read(captured.fileName());
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    EXPECT_FALSE(read.readAll().contains("console-marker-4711"));
}

TEST_F(WebLayer, LoadsSkipTheCacheAndTimeOutOnTheClock)
{
    FakeClock clock;
    SilentServer server;
    WebView view(WebStore::ephemeral(), allowEverything(), clock);
    std::vector<LoadOutcome> outcomes;
    std::vector<LoadErrorClass> failures;
    WebView::Callbacks callbacks;
    callbacks.loadEnded = [&](LoadOutcome o, const QUrl&) { outcomes.push_back(o); };
    callbacks.loadFailed = [&](const LoadErrorClass& error) { failures.push_back(error); };
    view.setCallbacks(std::move(callbacks));
    // The second argument asks for a load that skips the cache, which the request headers show
    // below. The third is the time-out, measured on the fake clock.
    view.load(server.url(), true, std::chrono::seconds(30));
    // An empty line ends a request's head, so once it is there all the headers can be examined.
    // They are lowercased below because header names may come in any case.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.received.contains("\r\n\r\n"); }, 60000));
    const QByteArray head = server.received.toLower();
    EXPECT_TRUE(head.contains("cache-control: no-cache")) << server.received.toStdString();
    EXPECT_TRUE(head.contains("pragma: no-cache")) << server.received.toStdString();

    // The limit is tested from both sides: at 29 s nothing may have been reported, and one more
    // second makes the full 30. The short event runs in between are real time, so that signals
    // from WebKit can be delivered.
    clock.advance(std::chrono::seconds(29));
    runEventsFor(200);
    EXPECT_TRUE(outcomes.empty());
    clock.advance(std::chrono::seconds(1));
    // The half second also gives the stopped load time to report its own end, which would show up
    // as a second outcome.
    runEventsFor(500);
    EXPECT_EQ(outcomes, std::vector<LoadOutcome>{LoadOutcome::TimedOut}) << "reported once, as a time-out";
    // The program's own stop is a network time-out, not a cancellation
    // that the browser would drop.
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures.front(), (LoadErrorClass{QStringLiteral("NSURLErrorDomain"), -1001}));
    EXPECT_FALSE(view.isLoading());
    EXPECT_FALSE(view.showsPage()) << "nothing was ever shown";
}

// Every navigation of the main frame has until its document arrives,
// whoever starts it: a redirect the page's own script makes to a server
// that never answers gets the full time-out from its own start, while a
// page that has arrived is never stopped for a picture that never does.
TEST_F(WebLayer, ANavigationTimesOutUntilItsDocumentArrivesWhoeverStartsIt)
{
    const auto page = [](QByteArray body) {
        return FixtureResponse{200, "text/html; charset=utf-8", {}, std::move(body)};
    };
    // The proxy answers for fixture.example. The two paths that must hang are accepted but never
    // answered, /picture is a page that depends on one of them, and any other path gets a plain
    // page.
    FixtureHttpsProxy server({QStringLiteral("fixture.example")}, [&](const FixtureRequest& request) {
        if (request.path == "/hanging" || request.path == "/never.png") {
            FixtureResponse never;
            never.answer = false;
            return never;
        }
        if (request.path == "/picture")
            return page(R"(<h1>Sign in</h1><input id="u"><img src="/never.png">)");
        return page("<h1>Course</h1>");
    });
    ASSERT_TRUE(browseThrough(server));
    // Locals are destroyed in reverse order, so the test network is reset before the proxy goes
    // away, and also when an ASSERT ends the test early.
    const auto restore = qScopeGuard([] { WebStore::setTestNetworkForTesting(std::nullopt); });
    constexpr std::chrono::seconds kLoadTime{30};

    FakeClock clock;
    std::vector<LoadOutcome> outcomes;
    std::vector<LoadErrorClass> failures;
    int starts = 0;
    // Both views report into the same records, so these are emptied before a view is watched. They
    // are declared outside the blocks and therefore outlive the views whose callbacks refer to
    // them.
    const auto watch = [&](WebView& view) {
        outcomes.clear();
        failures.clear();
        starts = 0;
        WebView::Callbacks callbacks;
        callbacks.loadEnded = [&](LoadOutcome o, const QUrl&) { outcomes.push_back(o); };
        callbacks.loadFailed = [&](const LoadErrorClass& error) { failures.push_back(error); };
        callbacks.navigationStarted = [&] { ++starts; };
        view.setCallbacks(std::move(callbacks));
    };

    {
        WebView view(WebStore::ephemeral(), allowEverything(), clock);
        watch(view);
        view.load(QUrl(QStringLiteral("https://fixture.example/course")), false, kLoadTime);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !outcomes.empty(); }, 60000));
        ASSERT_EQ(outcomes, std::vector<LoadOutcome>{LoadOutcome::Finished});
        // Most of the first load's 30 s is used up here, so that a limit still counted from that
        // load would run out 5 s into the redirect.
        clock.advance(std::chrono::seconds(25));
        // The page's own script moves on; the program never asked for it.
        ASSERT_TRUE(evaluateAndWait(view, QStringLiteral("location.replace('/hanging'); true")).ok);
        // Two starts are expected, the program's load and the script's redirect. Waiting for the
        // second start as well as the request makes sure the navigation is under way before the
        // clock moves.
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount("GET", "/hanging") > 0 && starts == 2; }, 60000));
        runEventsFor(200);
        // The clock now stands 25 + 29 = 54 s after the first load began, but 29 s after the
        // redirect did, so nothing may have timed out.
        clock.advance(kLoadTime - std::chrono::seconds(1));
        runEventsFor(200);
        EXPECT_EQ(outcomes, std::vector<LoadOutcome>{LoadOutcome::Finished}) << "still within its own time";
        EXPECT_TRUE(failures.empty());
        clock.advance(std::chrono::seconds(1));
        runEventsFor(500);
        // The finished first load keeps its outcome, and the hanging redirect adds one of its own.
        EXPECT_EQ(outcomes, (std::vector<LoadOutcome>{LoadOutcome::Finished, LoadOutcome::TimedOut}));
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures.front(), (LoadErrorClass{QStringLiteral("NSURLErrorDomain"), -1001}));
        EXPECT_FALSE(view.isLoading());
    }

    {
        WebView view(WebStore::ephemeral(), allowEverything(), clock);
        watch(view);
        view.load(QUrl(QStringLiteral("https://fixture.example/picture")), false, kLoadTime);
        // The end of the load cannot be waited for here, as the open picture request holds it
        // back. The page being shown and the picture being asked for mark the state the test
        // needs.
        ASSERT_TRUE(QTest::qWaitFor([&] { return view.showsPage() && server.requestCount("GET", "/never.png") > 0; },
                                    60000));
        runEventsFor(200);
        // Three times the limit, 90 s, passes with the picture still missing. A limit that went on
        // after the document's arrival would have fired by now.
        clock.advance(kLoadTime * 3);
        runEventsFor(500);
        EXPECT_TRUE(outcomes.empty()) << "the page arrived; its picture is still on its way";
        EXPECT_TRUE(failures.empty());
        // The view still counts as loading, yet its page can be used: the script below reads the
        // heading.
        EXPECT_TRUE(view.isLoading());
        EXPECT_EQ(evaluateAndWait(view, QStringLiteral("document.querySelector('h1').textContent")).value,
                  Json("Sign in"));
    }
}

TEST_F(WebLayer, PersistentStoreIsPrivateLockedAndKeepsCookieFields)
{
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    // HOME is moved before the store is first asked for, so that the test works in a temporary
    // folder and not in the user's own.
    qputenv("HOME", home.path().toUtf8());
    // A fresh id gives the test a profile that has no cookies from an earlier run.
    const QUuid profile = QUuid::createUuid();
    {
        const auto store = WebStore::persistent(profile);
        ASSERT_TRUE(store);
        EXPECT_TRUE(store->isPersistent());
        EXPECT_FALSE(WebStore::ephemeral()->isPersistent());
        // The second call is made while the first store is still held, and it has to return that
        // same store.
        EXPECT_EQ(WebStore::persistent(profile), store) << "one store per profile per process";
        const QString folder = WebStore::profileFolder(profile);
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
        // The mask drops the file type bits from the mode, leaving the permissions: full access
        // for the owner and none for anyone else.
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        // The attempt is made from this same process, yet it has to fail for as long as the store
        // holds the lock.
        EXPECT_FALSE(tryExclusiveFileLock(folder + QStringLiteral("/profile.lock")))
            << "another process could not take the profile";

        // The two flags are secure and httpOnly. Taking off the milliseconds brings the expiry to
        // about a whole second: 10:00:00.250 plus an hour less 250 ms is 11:00:00.000.
        const BrowserCookie cookie{QStringLiteral("fixture_cookie"), QStringLiteral("v1"),
                                   QStringLiteral("fixture.example"), QStringLiteral("/app"), true, true,
                                   QDateTime::currentDateTimeUtc().addSecs(3600).addMSecs(-QDateTime::currentDateTimeUtc().time().msec())};
        std::optional<bool> added;
        store->addCookie(cookie, [&](bool ok) { added = ok; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return added.has_value(); }, 60000));
        ASSERT_EQ(added, true);
        std::optional<std::vector<BrowserCookie>> cookies;
        // A failed read is turned into an empty list, so the wait still ends and the size check
        // then reports the failure.
        store->allCookies([&](auto list) { cookies = list.value_or(std::vector<BrowserCookie>{}); });
        ASSERT_TRUE(QTest::qWaitFor([&] { return cookies.has_value(); }, 60000));
        ASSERT_EQ(cookies->size(), 1u);
        const BrowserCookie& read = cookies->front();
        EXPECT_EQ(read.name, cookie.name);
        EXPECT_EQ(read.value, cookie.value);
        EXPECT_EQ(read.domain, cookie.domain);
        EXPECT_EQ(read.path, cookie.path);
        EXPECT_TRUE(read.secure);
        EXPECT_TRUE(read.httpOnly);
        ASSERT_TRUE(read.expires);
        // A difference of up to one second either way is accepted, which leaves room for rounding
        // of the stored time.
        EXPECT_LE(std::abs(read.expires->secsTo(*cookie.expires)), 1);

        std::optional<bool> cleared;
        store->clear([&](bool ok) { cleared = ok; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return cleared.has_value(); }, 60000));
        EXPECT_EQ(cleared, true);
        // Without this reset the next wait would end at once on the list read before the clearing.
        cookies.reset();
        store->allCookies([&](auto list) { cookies = list.value_or(std::vector<BrowserCookie>{}); });
        ASSERT_TRUE(QTest::qWaitFor([&] { return cookies.has_value(); }, 60000));
        EXPECT_TRUE(cookies->empty());
    }
    // The block has ended and with it this test's hold on the store, so the same attempt that
    // failed above must now succeed.
    const auto lock = tryExclusiveFileLock(WebStore::profileFolder(profile) + QStringLiteral("/profile.lock"));
    EXPECT_TRUE(lock) << "the lock ends with the last browser of the profile";
    if (lock)
        releaseFileLock(*lock);
    // The environment belongs to the whole process, so later tests need the former HOME back.
    qputenv("HOME", oldHome);
}

// WebKit serves its remote inspector wherever these variables point; the
// program removes them before its first view. GTK and WebKit start once
// per process, so the check runs in a fresh run of this program that
// begins with both variables set at ports free at that moment. Whether an
// inspector listens is judged by the sockets this run and its web processes
// hold, not by the ports: another test's server may take a port once freed.
TEST(WebRuntimeStart, InspectorServerVariablesAreGoneBeforeTheFirstView)
{
    // This variable tells the two roles apart. Without it the test is the outer run, which
    // prepares the environment, starts this program again and judges its result; with it the test
    // is the inner run, which does the real check.
    const QByteArray given = qgetenv("FW_TEST_INSPECTOR_PORTS");
    if (given.isEmpty()) {
        QStringList ports;
        for (int i = 0; i < 2; ++i) {
            // Port 0 lets the system choose a free port. The server lives for one pass of the
            // loop, so the port is free again when the inner run starts.
            QTcpServer free;
            ASSERT_TRUE(free.listen(QHostAddress::LocalHost, 0));
            ports << QString::number(free.serverPort());
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("WEBKIT_INSPECTOR_SERVER"), QStringLiteral("127.0.0.1:") + ports[0]);
        environment.insert(QStringLiteral("WEBKIT_INSPECTOR_HTTP_SERVER"), QStringLiteral("127.0.0.1:") + ports[1]);
        environment.insert(QStringLiteral("FW_TEST_INSPECTOR_PORTS"), ports.join(QLatin1Char(',')));
        QProcess run;
        run.setProcessEnvironment(environment);
        run.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=WebRuntimeStart.InspectorServerVariablesAreGoneBeforeTheFirstView")});
        ASSERT_TRUE(run.waitForFinished(240000));
        const QByteArray out = run.readAllStandardOutput();
        EXPECT_EQ(run.exitCode(), 0) << out.toStdString() << run.readAllStandardError().toStdString();
        // A filter that matches no test also exits with 0, so the output must show that one test
        // really ran and passed.
        EXPECT_TRUE(out.contains("[  PASSED  ] 1 test.")) << out.toStdString();
        return;
    }
    const QList<QByteArray> ports = given.split(',');
    ASSERT_EQ(ports.size(), 2);
    // Comparing with the handed-over port proves that the variable reached the inner run, without
    // which its absence after the start would mean nothing.
    ASSERT_EQ(qgetenv("WEBKIT_INSPECTOR_SERVER"), "127.0.0.1:" + ports[0]) << "the run begins with them set";
    ASSERT_TRUE(startBrowsing());
    EXPECT_FALSE(qEnvironmentVariableIsSet("WEBKIT_INSPECTOR_SERVER"));
    EXPECT_FALSE(qEnvironmentVariableIsSet("WEBKIT_INSPECTOR_HTTP_SERVER"));
    // The view stays alive until the end of the test, so its web processes are still running when
    // their sockets are examined.
    WebView view(WebStore::ephemeral(), allowEverything());
    ASSERT_TRUE(loadFixture(view, QStringLiteral("<h1>Course</h1>"), kBase));
    // The tree includes this process itself, so more than one entry is needed to show that web
    // processes are covered by the search for listeners.
    ASSERT_GT(test::processTree(::getpid()).size(), 1) << "the page was drawn by web processes of this run";
    const QStringList listeners = test::listenersInProcessTree(::getpid());
    EXPECT_TRUE(listeners.isEmpty()) << listeners.join(QStringLiteral("; ")).toStdString();
}

} // namespace
