// The login window's views on a real display, found by widget name and
// checked by accessible name: the remember row, "连接" then "确认并连接",
// the Canvas entry button only when needed and disabled while checking,
// and a popup shown in the one container while the hidden main view stays.
#include "browser_test_support.h"
#include "gtk_widget_lookup.h"

#include "external/login/login_window.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include <utility>

#include <gtk/gtk.h>

using namespace fw;
using fw::test::findNamed;

namespace {

// Test double with no logic of its own: getters return plain fields, commands append a word to
// calls, so a test sets fields, calls publish() and then reads calls in order.
class FakeLoginModel final : public LoginViewModel {
public:
    QString sourcePlatform() const override { return platform; }
    QString courseCode() const override { return course; }
    QString message() const override { return text; }
    bool canRememberLogin() const override { return canRemember; }
    bool rememberingLogin() const override { return remembering; }
    bool requiresCanvasEntry() const override { return canvasEntry; }
    bool checking() const override { return isChecking; }
    std::vector<GtkWidget*> webViews() const override { return views; }
    GtkWidget* selectedWebView() const override { return selected; }
    // Answers at once, or keeps the answer for the test to give.
    void checkPageShown(std::function<void(bool)> answer) override
    {
        // Counted before the branch, so a check whose answer is held counts as well; the
        // pending-check test relies on that.
        ++pageChecks;
        if (holdPageCheck)
            heldPageCheck = std::move(answer);
        else
            answer(pageShown);
    }
    void rememberLogin() override { calls.append("remember"); }
    void reopenOfficialEntry() override { calls.append("reopen"); }
    void startInspection() override { calls.append("inspect"); }
    void reportNoPageShown() override { calls.append("no page"); }
    // Setting a field does not reach the window by itself; the tests call this afterwards so that
    // the window reads the model again. The callback may be unset, hence the guard.
    void publish()
    {
        if (changed)
            changed();
    }

    QString platform = QStringLiteral("WeBWorK");
    QString course = QStringLiteral("MATH 101");
    QString text = QStringLiteral("请登录");
    bool canRemember = false, remembering = false, canvasEntry = false, isChecking = false;
    // Borrowed pointers: the fixture holds the references, the model takes none.
    std::vector<GtkWidget*> views;
    GtkWidget* selected = nullptr;
    bool pageShown = true;
    bool holdPageCheck = false;
    std::function<void(bool)> heldPageCheck;
    int pageChecks = 0;
    QStringList calls;
};

// A top-level window (a question) by its widget name.
GtkWidget* findWindow(const char* name)
{
    // The list belongs to GTK and is not released here, while each item comes with a reference of
    // its own. That one is dropped at once, as GTK keeps its toplevels alive itself.
    GListModel* windows = gtk_window_get_toplevels();
    for (guint i = 0; i < g_list_model_get_n_items(windows); ++i) {
        auto* window = GTK_WIDGET(g_list_model_get_item(windows, i));
        g_object_unref(window);
        // Hidden toplevels are passed over, so a question that has been hidden counts as gone even
        // if GTK still lists it.
        if (gtk_widget_get_visible(window))
            if (GtkWidget* found = findNamed(window, name))
                return found;
    }
    return nullptr;
}

QString buttonLabel(GtkWidget* widget)
{
    // Null or a widget of another type gives an empty string, so a wrong lookup ends in a failed
    // comparison and not in a crash.
    if (GTK_IS_BUTTON(widget))
        return QString::fromUtf8(gtk_button_get_label(GTK_BUTTON(widget)));
    return {};
}

bool shown(GtkWidget* widget)
{
    // Reads the widget's own flag and not its ancestors'. A widget that was not found also counts
    // as not shown, so a negative check alone does not prove that the name exists.
    return widget && gtk_widget_get_visible(widget);
}

// Emits the signal directly, which would work on an insensitive button too, so sensitivity is
// asserted first. A failed assertion returns from this helper but not from the calling test.
// Pending Qt events run before it returns, so the caller sees their effect.
void press(GtkWidget* button)
{
    ASSERT_TRUE(button);
    ASSERT_TRUE(gtk_widget_is_sensitive(button));
    g_signal_emit_by_name(button, "clicked");
    QCoreApplication::processEvents();
}

class LoginWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!test::startBrowsing())
            GTEST_SKIP() << "no display";
        // New labels carry a floating reference; sinking it makes the fixture an owner, so a page
        // taken out of the window's container can still be examined.
        main = GTK_WIDGET(g_object_ref_sink(gtk_label_new("main page")));
        popup = GTK_WIDGET(g_object_ref_sink(gtk_label_new("popup page")));
        // Set before the window is built, so that it starts with the main page.
        model.views = {main};
        window = std::make_unique<LoginWindow>(owned, [this] { ++closings; });
        root = GTK_WIDGET(window->window());
    }
    void TearDown() override
    {
        // The window goes first, while the fixture's references still keep both pages alive.
        window.reset();
        // Null when SetUp skipped for want of a display; there is nothing to release then.
        if (main) {
            g_object_unref(main);
            g_object_unref(popup);
        }
    }
    GtkWidget* named(const char* name) const { return findNamed(root, name); }

    // Must stay declared before model, which is bound to the object this pointer holds.
    std::shared_ptr<FakeLoginModel> owned = std::make_shared<FakeLoginModel>();
    FakeLoginModel& model = *owned;
    GtkWidget* main = nullptr;
    GtkWidget* popup = nullptr;
    std::unique_ptr<LoginWindow> window;
    GtkWidget* root = nullptr;
    int closings = 0;
};

TEST_F(LoginWindowTest, WindowTitleSizeAndClosingTellTheOwnerOnce)
{
    EXPECT_STREQ(gtk_window_get_title(window->window()), "Fernwhistle · 官方平台登录");
    int width = 0, height = 0;
    gtk_window_get_default_size(window->window(), &width, &height);
    EXPECT_EQ(width, 1000);
    EXPECT_EQ(height, 800);
    EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(named("loginTitle"))), "连接 WeBWorK · MATH 101");
    window->close();
    // The second close must not run the callback again: closings stays at 1.
    window->close();
    EXPECT_EQ(closings, 1);
}

TEST_F(LoginWindowTest, RememberRowFollowsTheBrowser)
{
    EXPECT_FALSE(shown(named("rememberLoginButton")));
    EXPECT_FALSE(shown(named("rememberingLoginLabel")));
    model.canRemember = true;
    model.publish();
    GtkWidget* remember = named("rememberLoginButton");
    ASSERT_TRUE(shown(remember));
    EXPECT_EQ(buttonLabel(remember), "记住本次平台登录");
    press(remember);
    GtkWidget* question = findWindow("rememberLoginQuestion");
    ASSERT_TRUE(question);
    // "不用" only closes the question.
    press(findNamed(question, "rememberLoginDeclineButton"));
    EXPECT_FALSE(findWindow("rememberLoginQuestion"));
    EXPECT_TRUE(model.calls.isEmpty());
    press(remember);
    // Looked up afresh, because the first question was closed and its pointer may no longer be
    // valid.
    GtkWidget* again = findWindow("rememberLoginQuestion");
    ASSERT_TRUE(again);
    const char* secondary = nullptr;
    g_object_get(again, "secondary-text", &secondary, nullptr);
    EXPECT_TRUE(QString::fromUtf8(secondary).contains("这台电脑的系统密钥环"));
    // g_object_get returns a copy of the string that the caller frees; the cast removes the const
    // and nothing else.
    g_free(const_cast<char*>(secondary));
    press(findNamed(again, "rememberLoginConfirmButton"));
    // Exactly one entry: declining earlier recorded nothing, and confirming recorded one command.
    EXPECT_EQ(model.calls, QStringList({"remember"}));

    model.canRemember = false;
    model.remembering = true;
    model.publish();
    EXPECT_FALSE(shown(named("rememberLoginButton")));
    EXPECT_TRUE(shown(named("rememberingLoginLabel")));
}

TEST_F(LoginWindowTest, ConnectAsksToConfirmTheCourseBeforeChecking)
{
    press(named("connectButton"));
    GtkWidget* question = findWindow("courseConfirmation");
    ASSERT_TRUE(question);
    EXPECT_TRUE(gtk_window_get_modal(GTK_WINDOW(question)));
    press(findNamed(question, "backToCheckButton"));
    EXPECT_TRUE(model.calls.isEmpty());
    press(named("connectButton"));
    GtkWidget* again = findWindow("courseConfirmation");
    ASSERT_TRUE(again);
    EXPECT_EQ(buttonLabel(findNamed(again, "confirmAndConnectButton")), "确认并连接");
    press(findNamed(again, "confirmAndConnectButton"));
    EXPECT_EQ(model.calls, QStringList({"inspect"}));
}

// "连接" asks only once the browser says the page is on show: over a page
// the student cannot see it asks nothing and has the browser say so; an
// answer that comes later opens one question however often "连接" was
// pressed, and none when a check began meanwhile.
TEST_F(LoginWindowTest, ConnectAsksOnlyOverAPageOnShow)
{
    model.pageShown = false;
    press(named("connectButton"));
    EXPECT_FALSE(findWindow("courseConfirmation"));
    EXPECT_EQ(model.calls, QStringList({"no page"}));

    model.calls.clear();
    model.pageShown = true;
    model.holdPageCheck = true;
    // The press over the hidden page was already counted, so the test compares with 1 and expects
    // 2 after two presses.
    const int checksBefore = model.pageChecks;
    press(named("connectButton"));
    press(named("connectButton"));
    EXPECT_EQ(model.pageChecks, checksBefore + 1) << "one check while one is pending";
    EXPECT_FALSE(findWindow("courseConfirmation")) << "asked before the page answered";
    ASSERT_TRUE(model.heldPageCheck);
    // The slot is emptied before the answer runs, so finding it filled again later proves that a
    // new check was asked for.
    std::exchange(model.heldPageCheck, nullptr)(true);
    GtkWidget* question = findWindow("courseConfirmation");
    ASSERT_TRUE(question);
    press(findNamed(question, "backToCheckButton"));
    EXPECT_TRUE(model.calls.isEmpty());

    press(named("connectButton"));
    ASSERT_TRUE(model.heldPageCheck);
    // Set after the press, since press() demands a sensitive button and a running check disables
    // it. The late answer is yes, yet no question may open.
    model.isChecking = true;
    model.publish();
    std::exchange(model.heldPageCheck, nullptr)(true);
    EXPECT_FALSE(findWindow("courseConfirmation")) << "a check is already running";
    EXPECT_TRUE(model.calls.isEmpty());
}

TEST_F(LoginWindowTest, CanvasEntryOnlyWhenRequiredAndNothingWhileChecking)
{
    EXPECT_FALSE(shown(named("reopenOfficialEntryButton")));
    model.canvasEntry = true;
    model.publish();
    ASSERT_TRUE(shown(named("reopenOfficialEntryButton")));
    press(named("reopenOfficialEntryButton"));
    EXPECT_EQ(model.calls, QStringList({"reopen"}));
    model.isChecking = true;
    model.publish();
    EXPECT_FALSE(gtk_widget_is_sensitive(named("reopenOfficialEntryButton")));
    EXPECT_FALSE(gtk_widget_is_sensitive(named("connectButton")));
    EXPECT_TRUE(shown(named("checkingIndicator")));
}

TEST_F(LoginWindowTest, PopupIsShownAndClosingItShowsThePreviousPage)
{
    GtkWidget* container = named("webViewContainer");
    EXPECT_EQ(gtk_widget_get_parent(main), container);
    EXPECT_TRUE(gtk_widget_get_visible(main));
    model.views = {main, popup};
    model.selected = popup;
    model.publish();
    EXPECT_EQ(gtk_widget_get_parent(popup), container);
    EXPECT_TRUE(gtk_widget_get_visible(popup));
    // The hidden main view stays in the container with its page.
    EXPECT_EQ(gtk_widget_get_parent(main), container);
    EXPECT_FALSE(gtk_widget_get_visible(main));
    model.views = {main};
    // With nothing selected and one view left, the window has to fall back to the main page.
    model.selected = nullptr;
    model.publish();
    // Reading the parent of a removed page is valid because the fixture still owns a reference.
    EXPECT_EQ(gtk_widget_get_parent(popup), nullptr);
    EXPECT_TRUE(gtk_widget_get_visible(main));
}

} // namespace
