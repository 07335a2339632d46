// The one access-code try of a connection whose engine handed over a code,
// when the window the access form was looked for in closes before the
// look answers. The window closes right after the program starts looking,
// inside the same load-finished signal, so its answer always comes after.
#include "course_page_check_fixture.h"

#include <webkit/webkit.h>

using namespace fw;
using namespace fw::test;

namespace {

const char* kHeldPicture = "/held/access-badge.png";

// Closes the window once its access page has finished loading: connected
// after the program's own handler, it runs right after the program has
// started looking for the form in it.
void closeOnceTheAccessPageFinished(WebKitWebView* view, WebKitLoadEvent event, gpointer)
{
    const char* uri = webkit_web_view_get_uri(view);
    if (event == WEBKIT_LOAD_FINISHED && uri && QUrl(QString::fromUtf8(uri)).path() == QLatin1String("/access"))
        g_signal_emit_by_name(view, "close");
}

int childPagesFinished(const ExternalBrowser& made)
{
    const auto& records = made.diagnostics();
    return static_cast<int>(std::count_if(records.begin(), records.end(), [](const Json& r) {
        return r.value("event", "") == "navigation_finished" && r.value("view", "") == "child";
    }));
}

// The student's window opens the access page in a window of its own, which
// closes before the look for its form answers; the main page, an access
// form whose load waits on a picture, is still loading. The next access
// form to finish loading, in the main view or in a window opened after,
// takes the code, once.
TEST_F(PageInspectionFlows, AnAccessCodeTryWhoseWindowWentGoesToTheNextAccessForm)
{
    enum class Next { MainView, NewWindow };
    const struct {
        const char* id;
        Next next;
    } cases[] = {
        {"g-access-window-gone-main", Next::MainView},
        {"g-access-window-gone-new-window", Next::NewWindow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const int redeemsBefore = requestsFor("POST", "/access/redeem");
        const int picturesBefore = requestsFor("GET", kHeldPicture);
        const int accessPagesBefore = requestsFor("GET", "/access");
        Json connection = launchedConnection(c.id);
        connection["entry_url"] = "https://platform.test/access";
        auto made = browser(connection, true);
        ExternalBrowser* browsing = made.get();
        bool hooked = false;
        made->onDiagnostic = [&hooked, browsing](const Json& record) {
            if (hooked || record.value("event", "") != "popup_created")
                return;
            hooked = true;
            // The window was just made and has loaded nothing yet.
            g_signal_connect(browsing->allWebViews().back()->webView(), "load-changed",
                             G_CALLBACK(closeOnceTheAccessPageFinished), nullptr);
        };
        made->start(Json{{"cookies", Json::array()},
                         {"access_challenge", {{"origin", "https://platform.test"}, {"code", "CODE-7731"}}}},
                    QUrl(QStringLiteral("https://platform.test/access/held-badge")));
        // The main page is there and waits on its picture.
        ASSERT_TRUE(QTest::qWaitFor([&] { return requestsFor("GET", kHeldPicture) > picturesBefore; }, 60000));
        const auto openAccessWindow = [&] {
            return callAndWait(made->web(), QStringLiteral("window.open('/access'); return true;"), Json::object()).ok;
        };
        ASSERT_TRUE(openAccessWindow());
        ASSERT_TRUE(QTest::qWaitFor([&] { return eventCount(*made, "popup_closed") == 1; }, 60000));
        ASSERT_EQ(childPagesFinished(*made), 1) << "the window closed before its page was looked at";
        ASSERT_EQ(made->allWebViews().size(), 1u);

        if (c.next == Next::MainView)
            ASSERT_TRUE(server.release(kHeldPicture, FixtureResponse{}));
        else
            ASSERT_TRUE(openAccessWindow());
        const bool entered
            = QTest::qWaitFor([&] { return requestsFor("POST", "/access/redeem") > redeemsBefore; }, 60000);
        EXPECT_TRUE(entered) << "the code was never entered: " << made->message().toStdString();
        if (!entered) {
            server.release(kHeldPicture, FixtureResponse{});
            continue;
        }
        // The form's page again after the code, with whatever it leads to;
        // and the main page, an access form too, finishing after the code.
        const int windowsOpened = c.next == Next::NewWindow ? 2 : 1;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return requestsFor("GET", "/access") >= accessPagesBefore + windowsOpened + 1; }, 60000));
        if (c.next == Next::NewWindow)
            ASSERT_TRUE(server.release(kHeldPicture, FixtureResponse{}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !made->web().isLoading(); }, 60000));
        clock.advance(std::chrono::seconds(1));
        runEventsFor(300);
        EXPECT_EQ(requestsFor("POST", "/access/redeem"), redeemsBefore + 1) << "the code was entered twice";
        EXPECT_EQ(eventCount(*made, "official_access_challenge"), 1);
        const auto post = std::find_if(server.requests.rbegin(), server.requests.rend(),
                                       [](const auto& r) { return r.method == "POST"; });
        ASSERT_NE(post, server.requests.rend());
        EXPECT_EQ(post->body, "code=CODE-7731");
    }
}

} // namespace
