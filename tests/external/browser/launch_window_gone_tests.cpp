// The official launch from a Canvas course page shown in a window a page
// opened, while the launch session is written to the keychain before the
// click: the write is held until the test lets it go, so that the window
// closes, or its page moves on, while the launch waits. The program's own
// waits run on the fake clock, moved only by the tests.
#include "course_page_check_fixture.h"

#include "external/official_launch_receipt.h"
#include "platform/serial_queue.h"

#include <webkit/webkit.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

using namespace fw;
using namespace fw::test;

namespace {

const QUrl kCanvasDashboard(QStringLiteral("https://canvas.school.test/dashboard"));
const char* kCourseEntry = "https://canvas.school.test/courses/42/modules/items/9";
const char* kSignedOutEntry = "https://canvas.school.test/courses/42/modules/items/12";
const QString kCanvasSignIn = QStringLiteral("官方课程入口需要你本人完成登录或授权。");

class LaunchWindowGone : public PageInspectionFlows {
protected:
    void SetUp() override
    {
        PageInspectionFlows::SetUp();
        canvasSession = true;
    }

    void TearDown() override
    {
        WebView::reuseOnePlaceForTesting(false);
        letTheWriteGo();
        waitForGlobalQueueIdle();
        PageInspectionFlows::TearDown();
    }

    // An interactive browser on a Canvas page outside the course, whose
    // launch session writes wait for letTheWriteGo().
    std::unique_ptr<ExternalBrowser> startBrowser(const char* id)
    {
        const Json connection = launchedConnection(id);
        launchSession = *officialLaunchReceiptKey(connection);
        ExternalBrowserServices services = ExternalBrowserServices::real();
        services.readVaultItem = [](const QString&) -> Json { throw std::runtime_error("none"); };
        services.saveVaultItem = [this](const Json&, const QString& account) {
            if (account != launchSession)
                return;
            std::unique_lock lock(writeGuard);
            writing = true;
            writeReleased.wait(lock, [&] { return released; });
        };
        auto made = recordingBrowser(connection, true, std::move(services), clock, outcome);
        made->start(std::nullopt, kCanvasDashboard);
        EXPECT_TRUE(QTest::qWaitFor([&] { return eventCount(*made, "navigation_finished") > 0; }, 60000));
        return made;
    }

    void letTheWriteGo()
    {
        {
            std::lock_guard lock(writeGuard);
            released = true;
        }
        writeReleased.notify_all();
    }

    // The main page opens a window at the address, as a link with a target
    // of its own does; the window is returned once its page has loaded.
    WebView* openWindow(ExternalBrowser& made, const char* address)
    {
        const std::size_t before = made.allWebViews().size();
        const ScriptResult opened = callAndWait(made.web(), QStringLiteral("window.open(address); return true;"),
                                                Json{{"address", address}});
        EXPECT_TRUE(opened.ok);
        WebView* window = nullptr;
        if (!QTest::qWaitFor(
                [&] {
                    if (made.allWebViews().size() <= before)
                        return false;
                    window = made.allWebViews().back();
                    return window->currentURL() == QUrl(QString::fromLatin1(address)) && !window->isLoading();
                },
                60000))
            return nullptr;
        return window;
    }

    // The window's control was found and its launch waits on the held write.
    bool launchWaitsOnTheWrite(ExternalBrowser& made)
    {
        return QTest::qWaitFor([&] { return writing.load() && eventCount(made, "official_control_verified") == 1; },
                               60000);
    }

    int launches() const { return requestsFor("GET", "/courses/42/external_tools/5"); }

    // The launch reached the tool: its window's page posted itself there.
    bool toolReached(int launchesBefore, int postsBefore)
    {
        return QTest::qWaitFor(
            [&] { return launches() > launchesBefore && requestsFor("POST", "/lti") > postsBefore; }, 60000);
    }

    QString launchSession;
    std::mutex writeGuard;
    std::condition_variable writeReleased;
    bool released = false;
    std::atomic<bool> writing = false;
};

// The window whose launch control was found closes, or its page moves on,
// before the control is clicked: the launch was never made. The course
// page opened again in a new window is launched from there, once.
TEST_F(LaunchWindowGone, ALaunchWhoseWindowWentBeforeItsClickIsMadeFromTheNextCoursePage)
{
    enum class Gone { Closes, MovesOn };
    const struct {
        const char* id;
        Gone gone;
    } cases[] = {
        {"g-launch-window-closes", Gone::Closes},
        {"g-launch-window-moves-on", Gone::MovesOn},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        released = false;
        writing = false;
        const int launchesBefore = launches();
        const int postsBefore = requestsFor("POST", "/lti");
        auto made = startBrowser(c.id);
        WebView* first = openWindow(*made, kCourseEntry);
        ASSERT_TRUE(first);
        ASSERT_TRUE(launchWaitsOnTheWrite(*made));
        if (c.gone == Gone::Closes) {
            // The page closes its window, as its window.close() does.
            g_signal_emit_by_name(first->webView(), "close");
            ASSERT_TRUE(QTest::qWaitFor([&] { return made->allWebViews().size() == 1; }, 60000));
        } else {
            ASSERT_TRUE(callAndWait(*first, QStringLiteral("location.href = '/dashboard'; return true;"), Json::object())
                            .ok);
            ASSERT_TRUE(QTest::qWaitFor([&] { return first->currentURL() == kCanvasDashboard && !first->isLoading(); },
                                        60000));
        }
        letTheWriteGo();
        ASSERT_TRUE(QTest::qWaitFor([&] { return eventCount(*made, "official_session_checkpoint") == 1; }, 60000));
        runEventsFor(300);
        EXPECT_EQ(launches(), launchesBefore) << "launched from a page that went";

        ASSERT_TRUE(openWindow(*made, kCourseEntry));
        EXPECT_TRUE(toolReached(launchesBefore, postsBefore))
            << "the course page's launch control was never used: " << made->message().toStdString();
        runEventsFor(300);
        EXPECT_EQ(launches(), launchesBefore + 1) << "launched twice";
        EXPECT_EQ(outcome.calls, 0);
    }
}

// The window whose launch control was found closes while the launch waits,
// and the next window is made where the closed one was: its page asks to
// sign in to Canvas again, so its control is left alone. The closed
// window's launch must not be clicked in it.
TEST_F(LaunchWindowGone, AClosedWindowsLaunchIsNotClickedInTheWindowMadeInItsPlace)
{
    auto made = startBrowser("g-launch-window-reused");
    // The main view is made; from now on each window takes the one place
    // while no other holds it.
    WebView::reuseOnePlaceForTesting(true);
    WebView* first = openWindow(*made, kCourseEntry);
    ASSERT_TRUE(first);
    ASSERT_TRUE(launchWaitsOnTheWrite(*made));
    g_signal_emit_by_name(first->webView(), "close");
    ASSERT_TRUE(QTest::qWaitFor([&] { return made->allWebViews().size() == 1; }, 60000));
    // The closed window's view goes on a later turn.
    runEventsFor(300);

    WebView* second = openWindow(*made, kSignedOutEntry);
    ASSERT_TRUE(second);
    ASSERT_EQ(second, first) << "the new window was not made where the closed one was";
    ASSERT_TRUE(QTest::qWaitFor([&] { return made->message() == kCanvasSignIn; }, 60000))
        << made->message().toStdString();

    letTheWriteGo();
    ASSERT_TRUE(QTest::qWaitFor([&] { return eventCount(*made, "official_session_checkpoint") == 1; }, 60000));
    EXPECT_FALSE(QTest::qWaitFor([&] { return launches() > 0; }, 5000))
        << "the closed window's launch was clicked in the new one";
    EXPECT_EQ(made->message(), kCanvasSignIn);
    EXPECT_EQ(made->allWebViews().size(), 2u);
}

} // namespace
