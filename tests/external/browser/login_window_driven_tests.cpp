// The login window as the student uses it: the real window over the real
// browser of a connection, on the virtual display, against the fixture
// platform. Each control is found by its widget name and operated by a
// mouse click, by the keyboard and by an assistive technology's press;
// the test then reads what the window shows. The browser's waits run on
// the fake clock, and every wait of the test is for something to show.
#include "course_page_check_fixture.h"
#include "gtk_widget_lookup.h"
#include "gtk_input.h"

#include "core/ui_language_preference.h"
#include "external/login/browser_connection_reader.h"
#include "external/login/login_window.h"

#include <QScopeGuard>

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <X11/keysym.h>

using namespace fw;
using namespace fw::test;

namespace {

enum class Input { Mouse, Keyboard, Accessibility };

const char* inputName(Input input)
{
    switch (input) {
    case Input::Mouse:
        return "mouse";
    case Input::Keyboard:
        return "keyboard";
    case Input::Accessibility:
        return "accessibility";
    }
    return "";
}

constexpr Input kInputs[] = {Input::Mouse, Input::Keyboard, Input::Accessibility};

// A shown top-level window (a question) by its widget name.
GtkWidget* findWindow(const char* name)
{
    GListModel* windows = gtk_window_get_toplevels();
    for (guint i = 0; i < g_list_model_get_n_items(windows); ++i) {
        auto* window = GTK_WIDGET(g_list_model_get_item(windows, i));
        g_object_unref(window);
        if (gtk_widget_get_visible(window) && g_strcmp0(gtk_widget_get_name(window), name) == 0)
            return window;
    }
    return nullptr;
}

QString textOf(GtkWidget* widget)
{
    if (!widget)
        return QStringLiteral("<missing>");
    if (GTK_IS_BUTTON(widget))
        return QString::fromUtf8(gtk_button_get_label(GTK_BUTTON(widget)));
    if (GTK_IS_LABEL(widget))
        return QString::fromUtf8(gtk_label_get_text(GTK_LABEL(widget)));
    return {};
}

bool shown(GtkWidget* widget)
{
    return widget && gtk_widget_get_visible(widget);
}

// Runs a script in a page the window shows and waits for its answer.
Json pageValue(GtkWidget* view, const char* script)
{
    struct Answer {
        bool done = false;
        Json value;
    } answer;
    webkit_web_view_evaluate_javascript(
        WEBKIT_WEB_VIEW(view), script, -1, nullptr, nullptr, nullptr,
        +[](GObject* source, GAsyncResult* result, gpointer data) {
            auto* answer = static_cast<Answer*>(data);
            GError* error = nullptr;
            if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error)) {
                char* json = jsc_value_to_json(value, 0);
                answer->value = json ? Json::parse(json, nullptr, false) : Json();
                g_free(json);
                g_object_unref(value);
            }
            if (error)
                g_error_free(error);
            answer->done = true;
        },
        &answer);
    EXPECT_TRUE(QTest::qWaitFor([&] { return answer.done; }, 60000));
    return answer.value;
}

class LoginWindowDriven : public PageInspectionFlows {
protected:
    void SetUp() override
    {
        PageInspectionFlows::SetUp();
        if (IsSkipped())
            return;
        languages.select(UILanguage::Chinese);
        UILanguagePreference::setSharedForTesting(&languages);
    }

    void TearDown() override
    {
        window.reset();
        made.reset();
        UILanguagePreference::setSharedForTesting(nullptr);
        PageInspectionFlows::TearDown();
    }

    void open(const char* id, const char* path)
    {
        Json connection = launchedConnection(id);
        connection["entry_url"] = std::string("https://platform.test") + path;
        connection["source_platform"] = "Coursework";
        ConnectionReaderOptions options;
        options.connection = connection;
        options.interactive = true;
        options.isolated = true;
        made = std::make_unique<BrowserConnectionReader>(options, nullptr);
        made->completion = [this](std::optional<Json> result, const QString& failure) {
            ++outcome.calls;
            outcome.result = std::move(result);
            outcome.failure = failure;
        };
        // A page check on "/courses/held" never gets its reader's answer.
        if (std::string_view(path) == "/courses/held")
            holdScriptAnswer(made->webViews().front(), "student_view");
        made->start(std::nullopt, std::nullopt);
        showWindow();
    }

    void showWindow()
    {
        // One window at a time holds the browser's views.
        window.reset();
        window = std::make_unique<LoginWindow>(*made, [this] { ++closings; });
        root = GTK_WIDGET(window->window());
    }

    GtkWidget* named(const char* name) const { return findNamed(root, name); }
    QString text(const char* name) const { return textOf(named(name)); }

    bool waitFor(const std::function<bool()>& shows) { return QTest::qWaitFor(shows, 60000); }

    // Presses the control the way the input does it.
    bool operate(GtkWidget* control, Input input)
    {
        if (!waitFor([&] { return onScreen(control); }))
            return false;
        switch (input) {
        case Input::Mouse:
            return clickWidget(control);
        case Input::Keyboard:
            return typeKey(control, XK_space);
        case Input::Accessibility:
            return activateAccessibly(control);
        }
        return false;
    }

    // Answers an open question: the default button by Return on the
    // keyboard, the other by Escape; a click or a press on the button.
    bool answer(GtkWidget* question, const char* buttonName, bool isDefault, Input input)
    {
        if (input == Input::Keyboard) {
            if (!waitFor([&] { return onScreen(question); }))
                return false;
            return typeKey(question, isDefault ? XK_Return : XK_Escape);
        }
        return operate(findNamed(question, buttonName), input);
    }

    // Opens a question by its control and checks the question's texts.
    GtkWidget* ask(const char* control, const char* questionName, Input input)
    {
        if (!operate(named(control), input))
            return nullptr;
        GtkWidget* question = nullptr;
        waitFor([&] { return (question = findWindow(questionName)) != nullptr; });
        return question;
    }

    static QString secondaryText(GtkWidget* question)
    {
        char* text = nullptr;
        g_object_get(question, "secondary-text", &text, nullptr);
        const QString value = QString::fromUtf8(text);
        g_free(text);
        return value;
    }

    // After "确认并连接" the course is proven first (each confirmation
    // wait moved on the clock), then the page check runs.
    bool runUntilChecking()
    {
        int confirmations = 0;
        return QTest::qWaitFor(
            [&] {
                const int resolved = static_cast<int>(std::count_if(
                    made->diagnostics().begin(), made->diagnostics().end(),
                    [](const Json& r) { return r.value("event", "") == "course_context_resolution"; }));
                if (!made->checking() && resolved > confirmations) {
                    confirmations = resolved;
                    clock.advance(std::chrono::milliseconds(1200));
                }
                return made->checking() && clock.untilOneShot(std::chrono::seconds(15)).has_value();
            },
            90000);
    }

    UILanguagePreference languages{nullptr};
    std::unique_ptr<BrowserConnectionReader> made;
    std::unique_ptr<LoginWindow> window;
    GtkWidget* root = nullptr;
    int closings = 0;
};

const QString kGenericMessage
    = QStringLiteral("请在官方页面完成登录。默认只保留本机登录状态，不保存密码；学校验证由你本人完成。");
const QString kFillFirst = QStringLiteral("请先在官方登录表单填好登录信息，再选择记住；不要发到聊天。");
const QString kRemembered
    = QStringLiteral("已选择记住本次平台登录。请在网页正常登录；课程连接核验成功后才会安全保存。");
const QString kChecking = QStringLiteral("正在核验学生页面…");
const QString kTimedOut = QStringLiteral("页面核验超时，未建立连接。请从 Canvas 官方入口重试。");
const QString kReopening = QStringLiteral("正在重新打开本课程的官方入口，已有本窗口登录状态会继续使用。");

// The window's fixed texts are the ones the sign-in flow gives, in
// Chinese only, whichever language the program is set to.
TEST_F(LoginWindowDriven, TheWindowShowsItsTextsInEitherLanguage)
{
    open("g-window-texts", "/signin");
    for (const UILanguage language : allUILanguages) {
        languages.select(language);
        showWindow();
        const int asked = static_cast<int>(language);
        EXPECT_STREQ(gtk_window_get_title(window->window()), "Fernwhistle · 官方平台登录") << asked;
        EXPECT_EQ(text("loginTitle"), QStringLiteral("连接 Coursework · MATH 101")) << asked;
        EXPECT_EQ(text("loginMessage"), kGenericMessage) << asked;
        EXPECT_EQ(text("loginPrivacyNote"),
                  QStringLiteral("仅将本窗口的必要登录状态安全保存在本机。不会读取 Chrome / Safari 登录信息。"))
            << asked;
        EXPECT_EQ(text("loginHint"), QStringLiteral("完成登录后点击连接。不会提交或修改任何作业。")) << asked;
        EXPECT_EQ(text("connectButton"), QStringLiteral("连接")) << asked;
        EXPECT_FALSE(shown(named("reopenOfficialEntryButton"))) << asked;
        EXPECT_FALSE(shown(named("checkingIndicator"))) << asked;
        ASSERT_TRUE(waitFor([&] { return shown(named("rememberLoginButton")); })) << asked;
        EXPECT_EQ(text("rememberLoginButton"), QStringLiteral("记住本次平台登录")) << asked;
        EXPECT_FALSE(shown(named("rememberingLoginLabel"))) << asked;
        window.reset();
    }
}

// On the platform's sign-in form the student may choose to remember the
// sign-in: "不用" (or Escape) only closes the question; "记住登录" (or
// Return) with empty fields asks to fill the form first; with the form
// filled the row turns into the note that the sign-in waits for the check.
TEST_F(LoginWindowDriven, TheRememberRowAsksFirstAndKeepsTheTypedSignIn)
{
    open("g-window-remember", "/signin");
    ASSERT_TRUE(waitFor([&] { return onScreen(named("rememberLoginButton")); }));
    for (const Input input : kInputs) {
        GtkWidget* question = ask("rememberLoginButton", "rememberLoginQuestion", input);
        ASSERT_TRUE(question) << inputName(input);
        EXPECT_TRUE(gtk_window_get_modal(GTK_WINDOW(question)));
        EXPECT_EQ(textOf(findNamed(question, "rememberLoginConfirmButton")), QStringLiteral("记住登录"));
        EXPECT_EQ(textOf(findNamed(question, "rememberLoginDeclineButton")), QStringLiteral("不用"));
        EXPECT_EQ(secondaryText(question),
                  QStringLiteral("请先在网页填好账号和密码。选择记住后，连接核验成功才保存到这台电脑的系统密钥环，"
                                 "仅用于重新连接此平台。学校统一登录不保存密码。"));
        ASSERT_TRUE(answer(question, "rememberLoginDeclineButton", false, input)) << inputName(input);
        ASSERT_TRUE(waitFor([] { return !findWindow("rememberLoginQuestion"); })) << inputName(input);
        EXPECT_EQ(text("loginMessage"), kGenericMessage) << inputName(input);
        EXPECT_TRUE(shown(named("rememberLoginButton"))) << inputName(input);
    }

    GtkWidget* question = ask("rememberLoginButton", "rememberLoginQuestion", Input::Mouse);
    ASSERT_TRUE(question);
    ASSERT_TRUE(answer(question, "rememberLoginConfirmButton", true, Input::Mouse));
    ASSERT_TRUE(waitFor([&] { return text("loginMessage") == kFillFirst; })) << text("loginMessage").toStdString();
    EXPECT_TRUE(shown(named("rememberLoginButton")));
    EXPECT_FALSE(shown(named("rememberingLoginLabel")));

    GtkWidget* page = made->webViews().front();
    ASSERT_EQ(pageValue(page, "document.getElementById('u').value = 'ada';"
                              "document.getElementById('p').value = 'secret-7'; true"),
              Json(true));
    GtkWidget* again = ask("rememberLoginButton", "rememberLoginQuestion", Input::Accessibility);
    ASSERT_TRUE(again);
    ASSERT_TRUE(answer(again, "rememberLoginConfirmButton", true, Input::Keyboard));
    ASSERT_TRUE(waitFor([&] { return text("loginMessage") == kRemembered; })) << text("loginMessage").toStdString();
    EXPECT_FALSE(shown(named("rememberLoginButton")));
    ASSERT_TRUE(shown(named("rememberingLoginLabel")));
    EXPECT_EQ(text("rememberingLoginLabel"), QStringLiteral("已选择记住登录 · 等待连接核验"));
    EXPECT_FALSE(made->takePendingPassword()) << "nothing is kept before the form is posted";
}

// "连接" asks whether this is the student's own course page; "返回检查"
// (or Escape) only closes the question, "确认并连接" (or Return) starts the
// check. While it runs both buttons are disabled and the indicator shows.
// A check whose page never answers ends after fifteen seconds with the
// time-out message and "返回 Canvas 官方入口", which reopens the entry.
TEST_F(LoginWindowDriven, ConnectConfirmsTheCourseChecksAndOffersTheWayBackAfterATimeOut)
{
    open("g-window-connect", "/courses/held");
    ASSERT_TRUE(waitFor([&] { return requestsFor("GET", "/courses/held") > 0 && onScreen(named("connectButton")); }));
    for (const Input input : kInputs) {
        const QString before = text("loginMessage");
        GtkWidget* question = ask("connectButton", "courseConfirmation", input);
        ASSERT_TRUE(question) << inputName(input);
        EXPECT_TRUE(gtk_window_get_modal(GTK_WINDOW(question)));
        EXPECT_EQ(textOf(findNamed(question, "confirmAndConnectButton")), QStringLiteral("确认并连接"));
        EXPECT_EQ(textOf(findNamed(question, "backToCheckButton")), QStringLiteral("返回检查"));
        EXPECT_EQ(secondaryText(question),
                  QStringLiteral("这是你本人在 MATH 101 的学生页面吗？确认后仅在本机安全保存此平台连接，并低频只读检查成绩。"));
        ASSERT_TRUE(answer(question, "backToCheckButton", false, input)) << inputName(input);
        ASSERT_TRUE(waitFor([] { return !findWindow("courseConfirmation"); })) << inputName(input);
        EXPECT_FALSE(made->checking()) << inputName(input);
        EXPECT_EQ(text("loginMessage"), before) << inputName(input);
    }

    for (const Input input : kInputs) {
        GtkWidget* question = ask("connectButton", "courseConfirmation", input);
        ASSERT_TRUE(question) << inputName(input);
        ASSERT_TRUE(answer(question, "confirmAndConnectButton", true, input)) << inputName(input);
        ASSERT_TRUE(runUntilChecking()) << inputName(input) << ": " << text("loginMessage").toStdString();
        EXPECT_EQ(text("loginMessage"), kChecking) << inputName(input);
        EXPECT_TRUE(shown(named("checkingIndicator"))) << inputName(input);
        EXPECT_FALSE(gtk_widget_is_sensitive(named("connectButton"))) << inputName(input);
        EXPECT_FALSE(shown(named("reopenOfficialEntryButton"))) << inputName(input);
        EXPECT_FALSE(activateAccessibly(named("connectButton"))) << "a disabled control does nothing";
        EXPECT_FALSE(findWindow("courseConfirmation"));

        clock.advance(*clock.untilOneShot(std::chrono::seconds(15)));
        EXPECT_EQ(text("loginMessage"), kTimedOut) << inputName(input);
        EXPECT_FALSE(shown(named("checkingIndicator"))) << inputName(input);
        EXPECT_TRUE(gtk_widget_is_sensitive(named("connectButton"))) << inputName(input);
        GtkWidget* reopen = named("reopenOfficialEntryButton");
        ASSERT_TRUE(shown(reopen)) << inputName(input);
        EXPECT_TRUE(gtk_widget_is_sensitive(reopen)) << inputName(input);
        EXPECT_EQ(textOf(reopen), QStringLiteral("返回 Canvas 官方入口"));

        const int entryLoads = requestsFor("GET", "/courses/held");
        ASSERT_TRUE(operate(reopen, input)) << inputName(input);
        ASSERT_TRUE(waitFor([&] { return text("loginMessage") == kReopening; })) << inputName(input);
        EXPECT_FALSE(shown(named("reopenOfficialEntryButton"))) << inputName(input);
        ASSERT_TRUE(waitFor([&] { return requestsFor("GET", "/courses/held") == entryLoads + 1; }))
            << inputName(input) << ": the official entry is opened again";
        ASSERT_TRUE(waitFor([&] { return onScreen(named("connectButton")) && !made->checking(); }));
    }

    // Checking again while the way back is offered: it stays, disabled,
    // and refuses every press until the check ends.
    for (int round = 0; round < 2; ++round) {
        GtkWidget* question = ask("connectButton", "courseConfirmation", Input::Mouse);
        ASSERT_TRUE(question) << round;
        ASSERT_TRUE(answer(question, "confirmAndConnectButton", true, Input::Mouse)) << round;
        ASSERT_TRUE(runUntilChecking()) << round;
        if (round == 0)
            clock.advance(*clock.untilOneShot(std::chrono::seconds(15)));
    }
    GtkWidget* reopen = named("reopenOfficialEntryButton");
    EXPECT_TRUE(shown(reopen));
    EXPECT_FALSE(gtk_widget_is_sensitive(reopen));
    EXPECT_TRUE(shown(named("checkingIndicator")));
    EXPECT_FALSE(activateAccessibly(reopen));
    EXPECT_FALSE(typeKey(reopen, XK_space)) << "a disabled button takes no focus";
    EXPECT_EQ(text("loginMessage"), kChecking);
    clock.advance(*clock.untilOneShot(std::chrono::seconds(15)));
    EXPECT_TRUE(gtk_widget_is_sensitive(reopen));
    EXPECT_EQ(text("loginMessage"), kTimedOut);
    EXPECT_EQ(outcome.calls, 0) << "the window stays with the student";
}

// A window the page opens is shown in place of the page, which stays in
// the one container with its page; when the window closes itself the
// page is shown again.
TEST_F(LoginWindowDriven, AWindowThePageOpensIsShownUntilItClosesAndThenThePageAgain)
{
    open("g-window-popup", "/courses/tools");
    ASSERT_TRUE(waitFor([&] { return made->webViews().size() == 2; }));
    GtkWidget* container = named("webViewContainer");
    GtkWidget* main = made->webViews().front();
    GtkWidget* popup = made->webViews().back();
    // Held here: the browser lets the closed window's view go.
    g_object_ref(popup);
    const auto release = qScopeGuard([popup] { g_object_unref(popup); });
    ASSERT_TRUE(waitFor([&] { return gtk_widget_get_parent(popup) == container && shown(popup); }));
    EXPECT_EQ(gtk_widget_get_parent(main), container);
    EXPECT_FALSE(shown(main)) << "the page stays in the container, hidden";
    EXPECT_EQ(text("loginMessage"),
              QStringLiteral("已打开官方认证窗口，请完成学校登录；之后回到本课程学生列表并点连接。"));
    EXPECT_EQ(pageValue(main, "document.querySelector('h1').textContent"), Json("MATH 101 tools"))
        << "the hidden page keeps its page";

    ASSERT_TRUE(waitFor([&] {
        return requestsFor("GET", "/courses/tool-window") > 0 && !webkit_web_view_is_loading(WEBKIT_WEB_VIEW(popup));
    }));
    pageValue(popup, "window.close(); true");
    ASSERT_TRUE(waitFor([&] { return made->webViews().size() == 1; }));
    EXPECT_TRUE(waitFor([&] { return shown(main) && gtk_widget_get_parent(popup) != container; }))
        << "the page is shown again once the window closed";
    EXPECT_EQ(gtk_widget_get_first_child(container), main);
    EXPECT_EQ(gtk_widget_get_last_child(container), main);
}

} // namespace
