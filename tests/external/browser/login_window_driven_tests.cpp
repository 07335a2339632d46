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
#include "external/browser/shown_page_check.h"
#include "external/browser/web_runtime.h"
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

// Runs a script in a page the window shows and waits for its answer: in
// the page's own world, or in the named one (the program's, where its
// readers run and a held answer waits).
Json pageValue(GtkWidget* view, const char* script, const char* world = nullptr)
{
    struct Answer {
        bool done = false;
        Json value;
    } answer;
    webkit_web_view_evaluate_javascript(
        WEBKIT_WEB_VIEW(view), script, -1, world, nullptr, nullptr,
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
        server.refusedHosts = {QStringLiteral("refused.test")};
    }

    void TearDown() override
    {
        if (busyPageHeld)
            releaseBusyPage();
        window.reset();
        made.reset();
        for (GtkWidget* held : std::exchange(heldWindows, {}))
            g_object_unref(held);
        UILanguagePreference::setSharedForTesting(nullptr);
        PageInspectionFlows::TearDown();
    }

    void open(const char* id, const char* path) { openEntry(id, std::string("https://platform.test") + path); }

    void windowPostsOnlyTheLaunch(std::span<const LaunchPostCase> cases);

    void openEntry(const char* id, const std::string& entry, bool knowsSchoolSignInSite = false)
    {
        Json connection = launchedConnection(id);
        if (knowsSchoolSignInSite)
            connection = withSchoolSignInSite(std::move(connection));
        connection["entry_url"] = entry;
        connection["source_platform"] = "Coursework";
        ConnectionReaderOptions options;
        options.connection = connection;
        options.interactive = true;
        options.isolated = true;
        made = std::make_shared<BrowserConnectionReader>(options, nullptr);
        made->completion = [this](std::optional<Json> result, const QString& failure) {
            ++outcome.calls;
            outcome.result = std::move(result);
            outcome.failure = failure;
        };
        // A page check on "/courses/held" never gets its reader's answer.
        if (entry == "https://platform.test/courses/held")
            holdScriptAnswer(made->webViews().front(), "student_view");
        made->start(std::nullopt, std::nullopt);
        showWindow();
    }

    void showWindow(const std::optional<LoginWindowPalette>& palette = std::nullopt)
    {
        // One window at a time holds the browser's views.
        window.reset();
        window = std::make_unique<LoginWindow>(made, [this] { ++closings; }, palette);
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
        return proveCourseUntil(
            [&] { return made->checking() && clock.untilOneShot(std::chrono::seconds(15)).has_value(); });
    }

    // Moves the clock past each confirmation wait of the course proof that
    // starts from now on, until `done` holds.
    bool proveCourseUntil(const std::function<bool()>& done)
    {
        int confirmations = events("course_context_resolution");
        return QTest::qWaitFor(
            [&] {
                const int resolved = events("course_context_resolution");
                if (!made->checking() && resolved > confirmations) {
                    confirmations = resolved;
                    clock.advance(std::chrono::milliseconds(1200));
                }
                return done();
            },
            90000);
    }

    // Makes `view`'s page too busy to be painted: a script of it waits on a
    // request the server holds, then runs `then`. releaseBusyPage(), or the
    // test's end, answers the request.
    bool holdPageBusy(GtkWidget* view, const std::string& then = {})
    {
        const std::string script = "setTimeout(() => { const x = new XMLHttpRequest(); x.open('GET', '/busy', false);"
                                   " x.send(); " + then + " }, 0); true";
        if (pageValue(view, script.c_str()) != Json(true))
            return false;
        busyPageHeld = true;
        return waitFor([&] { return requestsFor("GET", "/busy") > 0; });
    }

    bool releaseBusyPage()
    {
        busyPageHeld = false;
        return server.release("/busy", FixtureResponse{200, "text/plain", {}, "ok"});
    }

    // The page opens a window at `path`, shown in its place; the window is
    // returned once its page has loaded, held by the test (the browser lets
    // a closed window's view go), or null with the test failed. With `key`,
    // the program's answers that carry it are held back in that window
    // (holdScriptAnswer): a window runs the scripts its opener's pages
    // start with, so the trap is set there; the opener's page on show
    // keeps answering.
    GtkWidget* openWindow(const char* path, const char* key = nullptr)
    {
        GtkWidget* main = made->webViews().front();
        if (key)
            holdScriptAnswer(main, key);
        const std::string open = std::string("window.open('") + path + "'); true";
        EXPECT_EQ(pageValue(main, open.c_str()), Json(true));
        if (!waitFor([&] { return made->webViews().size() == 2 && requestsFor("GET", path) > 0; })) {
            ADD_FAILURE() << "no window opened";
            return nullptr;
        }
        GtkWidget* opened = made->webViews().back();
        g_object_ref(opened);
        heldWindows.push_back(opened);
        if (!waitFor([&] {
                return !webkit_web_view_is_loading(WEBKIT_WEB_VIEW(opened)) && shown(opened)
                    && onScreen(named("connectButton"));
            })
            || !waitUntilDrawn()) {
            ADD_FAILURE() << "the window's page did not load";
            return nullptr;
        }
        return opened;
    }

    // Waits until the page on show is pictured drawn, as "连接" pictures
    // it: on a busy machine a page that has just loaded may not be painted
    // yet.
    bool waitUntilDrawn()
    {
        for (int round = 0; round < 100; ++round) {
            auto seen = std::make_shared<std::optional<bool>>();
            made->checkPageShown([seen](bool shown) { *seen = shown; });
            if (!waitFor([&] { return seen->has_value(); }))
                return false;
            if (**seen)
                return true;
            runEventsFor(300);
        }
        return false;
    }

    // How many answers the window's trap holds (holdScriptAnswer).
    int heldAnswers(GtkWidget* view)
    {
        const Json held = pageValue(view, "window.__heldReaders ? window.__heldReaders() : 0", kProgramScriptWorld);
        return held.is_number_integer() ? held.get<int>() : -1;
    }

    int events(const char* event) const { return eventCount(made->diagnostics(), event); }

    // "连接" and "确认并连接" over the page shown.
    bool confirmConnect()
    {
        GtkWidget* question = ask("connectButton", "courseConfirmation", Input::Mouse);
        return question && answer(question, "confirmAndConnectButton", true, Input::Mouse);
    }

    UILanguagePreference languages{nullptr};
    bool busyPageHeld = false;
    std::vector<GtkWidget*> heldWindows;
    std::shared_ptr<BrowserConnectionReader> made;
    std::unique_ptr<LoginWindow> window;
    GtkWidget* root = nullptr;
    int closings = 0;
};

// The colour GTK draws a widget's text in.
QString textColour(GtkWidget* widget)
{
    GdkRGBA colour;
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_style_context_get_color(gtk_widget_get_style_context(widget), &colour);
    G_GNUC_END_IGNORE_DEPRECATIONS
    return QStringLiteral("#%1%2%3")
        .arg(qRound(colour.red * 255), 2, 16, QLatin1Char('0'))
        .arg(qRound(colour.green * 255), 2, 16, QLatin1Char('0'))
        .arg(qRound(colour.blue * 255), 2, 16, QLatin1Char('0'));
}

// Saves a picture of the shown window as a PNG when FW_LOGIN_WINDOW_SHOTS
// names a folder, for a person to look at.
void saveShot(GtkWidget* window, const char* name)
{
    const QByteArray folder = qgetenv("FW_LOGIN_WINDOW_SHOTS");
    if (folder.isEmpty())
        return;
    GdkPaintable* paintable = gtk_widget_paintable_new(window);
    GtkSnapshot* snapshot = gtk_snapshot_new();
    gdk_paintable_snapshot(paintable, snapshot, gtk_widget_get_width(window), gtk_widget_get_height(window));
    if (GskRenderNode* node = gtk_snapshot_free_to_node(snapshot)) {
        GskRenderer* renderer = gtk_native_get_renderer(GTK_NATIVE(window));
        GdkTexture* texture = gsk_renderer_render_texture(renderer, node, nullptr);
        gdk_texture_save_to_png(texture, (folder + "/" + name + ".png").constData());
        g_object_unref(texture);
        gsk_render_node_unref(node);
    }
    g_object_unref(paintable);
}

const LoginWindowPalette kPalette{QStringLiteral("#f7f9fd"), QStringLiteral("#ffffff"), QStringLiteral("#14233d"),
                                  QStringLiteral("#5b6578"), QStringLiteral("#294cae"), QStringLiteral("#ffffff"),
                                  QStringLiteral("#e1e7f2"), QStringLiteral("#ccd4e0"), QStringLiteral("#eaedf7")};

const QString kGenericMessage
    = QStringLiteral("请在官方页面完成登录。默认只保留本机登录状态，不保存密码；学校验证由你本人完成。");
const QString kFillFirst = QStringLiteral("请先在官方登录表单填好登录信息，再选择记住；不要发到聊天。");
const QString kRemembered
    = QStringLiteral("已选择记住本次平台登录。请在网页正常登录；课程连接核验成功后才会安全保存。");
const QString kChecking = QStringLiteral("正在核验学生页面…");
const QString kRead = QStringLiteral("学生页面已识别，正在安全保存并验证可恢复连接…");
const QString kTimedOut = QStringLiteral("页面核验超时，未建立连接。请从 Canvas 官方入口重试。");
const QString kTimedOutLoad
    = QStringLiteral("外部平台窗口未能加载（NSURLErrorDomain -1001）。未建立连接；已记录跳转诊断，不包含登录信息。");
const QString kNoStudentPage = QStringLiteral(
    "尚未进入平台学生页面。请在 Canvas 页面打开 Coursework（如有“Load in a new window”，请先点击它），再点连接。");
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
    // The question is about a page: "连接" asks once the page shows.
    ASSERT_TRUE(waitFor([&] { return made->showsPage() && onScreen(named("connectButton")); }));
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

// An entry page that takes the connection and never answers: the window
// stays blank until the load's own thirty seconds run out on the clock,
// then says that the platform window did not load (a network time-out)
// and offers the way back to the official entry. "连接" over the blank
// page asks nothing: there is no page to confirm, and the window says no
// student page was reached.
TEST_F(LoginWindowDriven, AnEntryThatNeverAnswersEndsItsLoadAndIsNotOfferedForConfirmation)
{
    open("g-window-hanging", "/hanging");
    ASSERT_TRUE(waitFor([&] { return requestsFor("GET", "/hanging") > 0 && onScreen(named("connectButton")); }));
    runEventsFor(200);
    clock.advance(std::chrono::seconds(29));
    runEventsFor(200);
    EXPECT_EQ(text("loginMessage"), kGenericMessage) << "still within its time";
    EXPECT_FALSE(shown(named("reopenOfficialEntryButton")));
    clock.advance(std::chrono::seconds(1));
    ASSERT_TRUE(waitFor([&] { return text("loginMessage") == kTimedOutLoad; })) << text("loginMessage").toStdString();
    GtkWidget* reopen = named("reopenOfficialEntryButton");
    EXPECT_TRUE(shown(reopen));
    EXPECT_TRUE(gtk_widget_is_sensitive(reopen));
    EXPECT_TRUE(gtk_widget_is_sensitive(named("connectButton")));
    EXPECT_FALSE(shown(named("checkingIndicator")));

    const auto notReached = [&] {
        return std::count_if(made->diagnostics().begin(), made->diagnostics().end(),
                             [](const Json& r) { return r.value("event", "") == "platform_page_not_reached"; });
    };
    for (const Input input : kInputs) {
        const auto before = notReached();
        ASSERT_TRUE(operate(named("connectButton"), input)) << inputName(input);
        ASSERT_TRUE(waitFor([&] { return notReached() == before + 1; })) << inputName(input);
        EXPECT_FALSE(findWindow("courseConfirmation")) << inputName(input) << ": asked over a blank page";
        EXPECT_EQ(text("loginMessage"), kNoStudentPage) << inputName(input);
        EXPECT_TRUE(shown(named("reopenOfficialEntryButton"))) << inputName(input);
        EXPECT_FALSE(made->checking()) << inputName(input);
    }
    EXPECT_EQ(outcome.calls, 0) << "the window stays with the student";
}

// "连接" asks whether this is the student's own course page only over a
// page the student can see. A course page whose head style sheet or head
// script never arrives stays white; a blank page whose script moves on to
// a server that never answers, a page that is one empty frame or a bare
// canvas, the course in white on white, grey on a grey picture or only in
// a visually hidden text show nothing to read. Each, once it has had as
// long as a load may take, says by itself that no student page was reached
// (the one that moves on, that its load failed) and offers the way back to
// the official entry; "连接" over it then asks nothing and says so again. A
// course page is asked about whatever happened to a style sheet that is
// not coming (refused, on a refused port, blocked as insecure, missing),
// in a frameset, in a shadow root, in white over a box laid beneath it, in
// boxes that are pictures set by the style sheet, as an SVG document, and
// once a slow style sheet has arrived; the page timer says nothing over it.
TEST_F(LoginWindowDriven, ConnectAsksOnlyOverAPageTheStudentCanSee)
{
    const auto notReached = [&] {
        return std::count_if(made->diagnostics().begin(), made->diagnostics().end(),
                             [](const Json& r) { return r.value("event", "") == "platform_page_not_reached"; });
    };
    // Until the page's load, and each style sheet's, has ended, or it asked
    // for what never arrives.
    const auto settled = [&](const char* neverArrives) {
        GtkWidget* page = made->webViews().front();
        return waitFor([&] {
            return made->showsPage() && onScreen(page) && onScreen(named("connectButton"))
                && (neverArrives ? requestsFor("GET", neverArrives) > 0
                                 : !webkit_web_view_is_loading(WEBKIT_WEB_VIEW(page))
                           && pageValue(page, "!document.querySelector('[data-wait]')") == Json(true));
        });
    };
    struct WhiteCase {
        const char* id;
        const char* path;
        const char* neverArrives;
        bool movesOn;
    } whiteCases[] = {
        {"g-window-unstyled", "/courses/unstyled", "/never.css", false},
        {"g-window-unscripted", "/courses/unscripted", "/never.js", false},
        {"g-window-moves-on", "/courses/moves-on", "/hanging", true},
        {"g-window-empty-frame", "/courses/empty-frame", nullptr, false},
        {"g-window-canvas-only", "/courses/canvas-only", nullptr, false},
        {"g-window-white-on-white", "/courses/white-on-white", nullptr, false},
        {"g-window-grey-on-grey", "/courses/grey-on-grey", nullptr, false},
        {"g-window-visually-hidden", "/courses/visually-hidden", nullptr, false},
    };
    for (const WhiteCase& c : whiteCases) {
        open(c.id, c.path);
        ASSERT_TRUE(settled(c.neverArrives)) << c.id;
        runEventsFor(300);
        EXPECT_FALSE(shown(named("reopenOfficialEntryButton"))) << c.id << ": before the page had its time";
        clock.advance(kPageNavigationTimeout);
        const QString told = c.movesOn ? kTimedOutLoad : kNoStudentPage;
        ASSERT_TRUE(waitFor([&] { return text("loginMessage") == told; }))
            << c.id << ", unasked: " << text("loginMessage").toStdString();
        EXPECT_TRUE(shown(named("reopenOfficialEntryButton"))) << c.id << ", unasked";
        for (const Input input : kInputs) {
            const auto before = notReached();
            ASSERT_TRUE(operate(named("connectButton"), input)) << c.id << ", " << inputName(input);
            ASSERT_TRUE(waitFor([&] { return notReached() == before + 1 || findWindow("courseConfirmation"); }))
                << c.id << ", " << inputName(input);
            EXPECT_FALSE(findWindow("courseConfirmation"))
                << c.id << ", " << inputName(input) << ": asked over a page the student cannot see";
            EXPECT_EQ(text("loginMessage"), kNoStudentPage) << c.id << ", " << inputName(input);
            EXPECT_TRUE(shown(named("reopenOfficialEntryButton"))) << c.id << ", " << inputName(input);
            EXPECT_FALSE(made->checking()) << c.id << ", " << inputName(input);
            if (GtkWidget* question = findWindow("courseConfirmation"))
                gtk_window_destroy(GTK_WINDOW(question));
        }
        EXPECT_EQ(outcome.calls, 0) << c.id << ": the window stays with the student";
    }

    // Presses "连接" by each input over the page and expects the question,
    // which "返回检查" closes again.
    const auto asksEachWay = [&](const char* id) {
        for (const Input input : kInputs) {
            GtkWidget* question = ask("connectButton", "courseConfirmation", input);
            EXPECT_TRUE(question) << id << ", " << inputName(input) << ": not asked over a page on show: "
                                  << text("loginMessage").toStdString();
            if (!question)
                continue;
            EXPECT_TRUE(answer(question, "backToCheckButton", false, input)) << id << ", " << inputName(input);
            EXPECT_TRUE(waitFor([] { return !findWindow("courseConfirmation"); })) << id << ", " << inputName(input);
        }
    };
    const struct {
        const char* id;
        const char* path;
    } shownCases[] = {
        {"g-window-whole", "/courses/math101"},
        {"g-window-sheet-refused", "/courses/sheet-refused"},
        {"g-window-sheet-port-refused", "/courses/sheet-port-refused"},
        {"g-window-sheet-insecure", "/courses/sheet-insecure"},
        {"g-window-sheet-missing", "/courses/sheet-missing"},
        {"g-window-frameset", "/courses/frameset"},
        {"g-window-shadow", "/courses/shadow"},
        {"g-window-positioned-box", "/courses/positioned-box"},
        {"g-window-picture-boxes", "/courses/picture-boxes"},
        {"g-window-svg", "/courses/course.svg"},
    };
    for (const auto& c : shownCases) {
        open(c.id, c.path);
        ASSERT_TRUE(settled(nullptr)) << c.id;
        // The page timer's own check is answered before the press's.
        clock.advance(kPageNavigationTimeout);
        asksEachWay(c.id);
        EXPECT_EQ(notReached(), 0) << c.id;
        EXPECT_FALSE(shown(named("reopenOfficialEntryButton"))) << c.id;
    }
    EXPECT_GT(server.refusedConnections, 0);
    EXPECT_EQ(requestsFor("GET", "http://platform.test/site.css"), 0) << "an insecure style sheet was fetched";

    // A style sheet on its way keeps the page white until it arrives.
    open("g-window-sheet-slow", "/courses/sheet-slow");
    ASSERT_TRUE(settled("/slow.css"));
    runEventsFor(300);
    ASSERT_TRUE(operate(named("connectButton"), Input::Mouse));
    ASSERT_TRUE(waitFor([&] { return notReached() == 1 || findWindow("courseConfirmation"); }));
    EXPECT_FALSE(findWindow("courseConfirmation")) << "asked while the page's style sheet was on its way";
    ASSERT_TRUE(server.release("/slow.css", FixtureResponse{200, "text/css", {}, "h1 { color: #123456; }"}));
    ASSERT_TRUE(settled(nullptr));
    asksEachWay("g-window-sheet-slow");
}

// A page still white at the page timer's mark says so unasked, and takes
// that back once it draws: a head style sheet that arrives ten seconds
// later, a page whose script was busy when it was pictured. The window
// then says what it said before and hides the way back, whether the next
// picture of the page finds it drawn or "连接" does, which then asks its
// question under that message.
TEST_F(LoginWindowDriven, APageThatDrawsLateTakesBackTheNoticeThatNoPageWasReached)
{
    const struct {
        const char* id;
        const char* path;
        const char* held;
        bool byPress;
    } cases[] = {
        {"g-window-late-sheet", "/courses/sheet-slow", "/slow.css", false},
        {"g-window-late-sheet-press", "/courses/sheet-slow", "/slow.css", true},
        {"g-window-busy", "/courses/busy", "/busy", false},
        {"g-window-busy-press", "/courses/busy", "/busy", true},
    };
    for (const auto& c : cases) {
        open(c.id, c.path);
        GtkWidget* page = made->webViews().front();
        ASSERT_TRUE(waitFor([&] {
            return made->showsPage() && onScreen(page) && onScreen(named("connectButton"))
                && requestsFor("GET", c.held) > 0;
        })) << c.id;
        runEventsFor(300);
        const QString before = text("loginMessage");
        // At the mark the page is pictured: white, or too busy to be
        // pictured before the check's own time is up.
        clock.advance(kPageNavigationTimeout);
        runEventsFor(300);
        clock.advance(kShownPageCheckTimeout);
        ASSERT_TRUE(waitFor([&] { return text("loginMessage") == kNoStudentPage; }))
            << c.id << ": " << text("loginMessage").toStdString();
        EXPECT_TRUE(shown(named("reopenOfficialEntryButton"))) << c.id;
        // Pictured again while it is still white, the notice stays.
        clock.advance(kShownPageRecheckInterval);
        runEventsFor(500);
        clock.advance(kShownPageCheckTimeout);
        runEventsFor(300);
        EXPECT_EQ(text("loginMessage"), kNoStudentPage) << c.id;

        ASSERT_TRUE(server.release(c.held, FixtureResponse{200, "text/css", {}, "h1 { color: #123456; }"})) << c.id;
        ASSERT_TRUE(waitFor([&] {
            return !webkit_web_view_is_loading(WEBKIT_WEB_VIEW(page))
                && pageValue(page, "document.querySelector('h1') && document.querySelector('h1').textContent")
                == Json("MATH 101 Calculus");
        })) << c.id;
        runEventsFor(300);
        if (c.byPress) {
            GtkWidget* question = ask("connectButton", "courseConfirmation", Input::Mouse);
            ASSERT_TRUE(question) << c.id << ": " << text("loginMessage").toStdString();
            EXPECT_EQ(text("loginMessage"), before) << c.id << ": the notice stayed above the question";
            EXPECT_FALSE(shown(named("reopenOfficialEntryButton"))) << c.id;
            ASSERT_TRUE(answer(question, "backToCheckButton", false, Input::Mouse)) << c.id;
            ASSERT_TRUE(waitFor([] { return !findWindow("courseConfirmation"); })) << c.id;
        } else {
            clock.advance(kShownPageRecheckInterval);
            ASSERT_TRUE(waitFor([&] { return text("loginMessage") == before; }))
                << c.id << ": " << text("loginMessage").toStdString();
            EXPECT_FALSE(shown(named("reopenOfficialEntryButton"))) << c.id;
        }
        EXPECT_EQ(outcome.calls, 0) << c.id;
    }
}

// Without a network the entry fails and the window says so; "连接" then
// keeps saying so, rather than sending the student to Canvas, which is no
// nearer than the platform.
TEST_F(LoginWindowDriven, OfflineConnectKeepsTheNetworkMessage)
{
    // Without the fixture's proxy no resolver knows the platform's host: the
    // load fails as it does without a network.
    WebStore::setTestNetworkForTesting(std::nullopt);
    open("g-window-offline", "/courses/42");
    const QString offline = QStringLiteral("当前无网络，请联网后重新打开平台。");
    ASSERT_TRUE(waitFor([&] { return text("loginMessage") == offline && onScreen(named("connectButton")); }))
        << text("loginMessage").toStdString();
    const auto notReached = [&] {
        return std::count_if(made->diagnostics().begin(), made->diagnostics().end(),
                             [](const Json& r) { return r.value("event", "") == "platform_page_not_reached"; });
    };
    for (const Input input : kInputs) {
        const auto before = notReached();
        ASSERT_TRUE(operate(named("connectButton"), input)) << inputName(input);
        ASSERT_TRUE(waitFor([&] { return notReached() == before + 1; })) << inputName(input);
        EXPECT_FALSE(findWindow("courseConfirmation")) << inputName(input);
        EXPECT_EQ(text("loginMessage"), offline) << inputName(input);
        EXPECT_FALSE(made->checking()) << inputName(input);
    }
    EXPECT_EQ(outcome.calls, 0) << "the window stays with the student";
}

// A link the student clicks to a school sign-in server that stalls gets
// the same thirty seconds as the entry, from the click on; then the window
// says that the platform window did not load and offers the way back.
TEST_F(LoginWindowDriven, ALinkToASignInServerThatStallsEndsItsLoadWithTheWayBack)
{
    open("g-window-stalling-link", "/signin/school");
    GtkWidget* page = made->webViews().front();
    ASSERT_TRUE(waitFor([&] {
        return made->showsPage() && onScreen(page) && !webkit_web_view_is_loading(WEBKIT_WEB_VIEW(page));
    }));
    runEventsFor(200);
    const QString before = text("loginMessage");
    ASSERT_TRUE(clickWidget(page));
    ASSERT_TRUE(waitFor([&] { return requestsFor("GET", "/hanging") > 0; }));
    runEventsFor(200);
    clock.advance(std::chrono::seconds(29));
    runEventsFor(200);
    EXPECT_EQ(text("loginMessage"), before) << "still within its time";
    EXPECT_FALSE(shown(named("reopenOfficialEntryButton")));
    clock.advance(std::chrono::seconds(1));
    ASSERT_TRUE(waitFor([&] { return text("loginMessage") == kTimedOutLoad; })) << text("loginMessage").toStdString();
    GtkWidget* reopen = named("reopenOfficialEntryButton");
    EXPECT_TRUE(shown(reopen));
    EXPECT_TRUE(gtk_widget_is_sensitive(reopen));
    EXPECT_TRUE(waitFor([&] { return !webkit_web_view_is_loading(WEBKIT_WEB_VIEW(page)); })) << "the load was stopped";
    EXPECT_EQ(outcome.calls, 0) << "the window stays with the student";
}

// A page that has arrived stays with the student however long one of its
// pictures takes: no load-failure message covers it, and "连接" asks about
// it as about any page.
TEST_F(LoginWindowDriven, APageThatArrivedStaysWhileOneOfItsPicturesNeverDoes)
{
    open("g-window-picture", "/courses/picture");
    GtkWidget* page = made->webViews().front();
    ASSERT_TRUE(waitFor([&] {
        return made->showsPage() && requestsFor("GET", "/never.png") > 0 && onScreen(named("connectButton"));
    }));
    runEventsFor(200);
    const QString before = text("loginMessage");
    // The page timer asks whether the page is on show; the page answers
    // before the clock moves on.
    clock.advance(kPageNavigationTimeout);
    ASSERT_TRUE(waitFor([&] { return !clock.untilOneShot(kShownPageCheckTimeout); }));
    clock.advance(std::chrono::seconds(30));
    runEventsFor(500);
    EXPECT_EQ(text("loginMessage"), before);
    EXPECT_FALSE(shown(named("reopenOfficialEntryButton")));
    EXPECT_TRUE(webkit_web_view_is_loading(WEBKIT_WEB_VIEW(page))) << "the picture is still on its way";
    EXPECT_EQ(pageValue(page, "document.querySelector('h1').textContent"), Json("MATH 101 Calculus"));
    GtkWidget* question = ask("connectButton", "courseConfirmation", Input::Mouse);
    ASSERT_TRUE(question);
    ASSERT_TRUE(answer(question, "backToCheckButton", false, Input::Mouse));
    ASSERT_TRUE(waitFor([] { return !findWindow("courseConfirmation"); }));
}

// Escape and Ctrl+W close the window as its close button does (the owner
// hears of it once, which cancels the sign-in), from the window's controls
// and, for Ctrl+W, from inside the page too. GTK knows the program by its
// name, which screen readers announce for the window.
TEST_F(LoginWindowDriven, EscapeAndControlWCloseTheWindowLikeItsCloseButton)
{
    open("g-window-keys", "/signin");
    EXPECT_STREQ(g_get_application_name(), "Fernwhistle");
    EXPECT_STREQ(g_get_prgname(), "Fernwhistle");
    struct Case {
        const char* what;
        unsigned long key;
        bool control;
        bool inPage;
    } cases[] = {
        {"Escape", XK_Escape, false, false},
        {"Ctrl+W", XK_w, true, false},
        {"Ctrl+W in the page", XK_w, true, true},
    };
    for (const Case& c : cases) {
        showWindow();
        closings = 0;
        GtkWidget* target = c.inPage ? made->webViews().front() : named("connectButton");
        ASSERT_TRUE(waitFor([&] { return onScreen(target) && !webkit_web_view_is_loading(WEBKIT_WEB_VIEW(made->webViews().front())); }))
            << c.what;
        ASSERT_TRUE(typeKey(target, c.key, c.control)) << c.what;
        ASSERT_TRUE(waitFor([&] { return closings > 0; })) << c.what;
        EXPECT_FALSE(gtk_widget_get_visible(root)) << c.what;
        runEventsFor(200);
        EXPECT_EQ(closings, 1) << c.what;
    }
}

// With the program's palette the window and its question wear the main
// window's colours: text in ink, notes in the secondary colour, the primary
// button's text on the accent. FW_LOGIN_WINDOW_SHOTS keeps pictures of it.
TEST_F(LoginWindowDriven, TheWindowWearsTheProgramsPalette)
{
    open("g-window-palette", "/signin");
    showWindow(kPalette);
    ASSERT_TRUE(waitFor([&] { return onScreen(named("connectButton")) && shown(named("rememberLoginButton")); }));
    EXPECT_EQ(textColour(named("loginTitle")), kPalette.ink);
    EXPECT_EQ(textColour(named("loginHint")), kPalette.secondary);
    EXPECT_EQ(textColour(named("connectButton")), kPalette.textOnAccent);
    EXPECT_EQ(textColour(named("rememberLoginButton")), kPalette.ink);
    GtkWidget* page = made->webViews().front();
    ASSERT_TRUE(waitFor([&] { return !webkit_web_view_is_loading(WEBKIT_WEB_VIEW(page)); }));
    runEventsFor(500);
    saveShot(root, "login-window");
    GtkWidget* question = ask("connectButton", "courseConfirmation", Input::Mouse);
    ASSERT_TRUE(question);
    EXPECT_EQ(textColour(findNamed(question, "confirmAndConnectButton")), kPalette.textOnAccent);
    EXPECT_EQ(textColour(findNamed(question, "backToCheckButton")), kPalette.ink);
    runEventsFor(300);
    saveShot(question, "course-confirmation");
    ASSERT_TRUE(answer(question, "backToCheckButton", false, Input::Mouse));
    ASSERT_TRUE(waitFor([] { return !findWindow("courseConfirmation"); }));
}

// Opens each launch page in the window: no POST but the launch reaches
// the platform, and where the page tried one the window offers the way
// back to the official entry; the launch goes on to the platform.
void LoginWindowDriven::windowPostsOnlyTheLaunch(std::span<const LaunchPostCase> cases)
{
    const QString noSafeLaunch = QStringLiteral("课程入口已打开，但尚未识别到可安全执行的官方工具跳转。");
    for (const LaunchPostCase& c : cases) {
        const auto releaseFrame = qScopeGuard([&] {
            if (c.heldFrame)
                server.release(c.heldFrame, FixtureResponse{});
        });
        const int before = static_cast<int>(toolPostBodies().size());
        openEntry("g-window-launch-post", c.entry, true);
        const auto count = [&](const char* event) { return eventCount(made->diagnostics(), event); };
        ASSERT_TRUE(waitForToolPostAnswer(made->diagnostics(), before, [&] { return made->message() == noSafeLaunch; }))
            << c.what;
        const auto posts = toolPostBodies();
        EXPECT_EQ(static_cast<int>(posts.size()) - before, c.launches ? 1 : 0)
            << c.what << ": " << posts.join(" | ").toStdString();
        if (c.launches) {
            if (!posts.isEmpty())
                EXPECT_EQ(posts.back(), "lti_message_type=basic-lti-launch-request") << c.what;
            EXPECT_EQ(count("observed_lti_form_allowed"), 1) << c.what;
            EXPECT_FALSE(shown(named("reopenOfficialEntryButton"))) << c.what;
            continue;
        }
        EXPECT_EQ(count("observed_lti_form_allowed"), 0) << c.what;
        if (c.pageTriesPost) {
            EXPECT_TRUE(waitFor([&] { return shown(named("reopenOfficialEntryButton")); })) << c.what;
            EXPECT_EQ(toolPostBodies().size(), posts.size()) << c.what << ": a POST reached the tool meanwhile";
        } else {
            EXPECT_EQ(count("official_control_verified"), 0) << c.what << ": the control was taken for the launch";
            EXPECT_EQ(text("loginMessage"), noSafeLaunch) << c.what;
        }
    }
    EXPECT_EQ(outcome.calls, 0) << "the window stays with the student";
}

// Canvas pages that pass a visible answer off as the tool's launch, beside
// a hidden launch form, or send it to the tool's host at an address with a
// user name (platform_pages.h).
TEST_F(LoginWindowDriven, TheWindowPostsOnlyThePlainLaunchToTheTool)
{
    windowPostsOnlyTheLaunch(kLaunchPostCases);
}

// A frame, object or embed the launch page cannot read keeps no launch
// from the tool, whether it has loaded or not; an answer sent from an
// object or an embed of Canvas's own is still refused.
TEST_F(LoginWindowDriven, TheWindowPostsALaunchBesideWhatThePageCannotRead)
{
    windowPostsOnlyTheLaunch(kFramedLaunchCases);
}

// "连接" over a window the page opened pictures that window; here its page
// is too busy to be painted (its script waits on a request the test holds)
// and the window closes before the picture comes. Once the picture's call
// ends, the press has its answer, that no page was on show, and "连接"
// asks again: about the page now shown, which is asked about.
TEST_F(LoginWindowDriven, AWindowThatClosesWhileItIsPicturedLeavesConnectWorking)
{
    open("g-window-popup-pictured", "/courses/tools");
    ASSERT_TRUE(waitFor([&] { return made->webViews().size() == 2; }));
    GtkWidget* main = made->webViews().front();
    GtkWidget* popup = made->webViews().back();
    // Held here: the browser lets the closed window's view go.
    g_object_ref(popup);
    const auto release = qScopeGuard([popup] { g_object_unref(popup); });
    ASSERT_TRUE(waitFor([&] {
        return shown(popup) && made->showsPage() && requestsFor("GET", "/courses/tool-window") > 0
            && !webkit_web_view_is_loading(WEBKIT_WEB_VIEW(popup)) && onScreen(named("connectButton"));
    }));
    runEventsFor(300);
    ASSERT_TRUE(holdPageBusy(popup));

    const QString before = text("loginMessage");
    ASSERT_TRUE(operate(named("connectButton"), Input::Mouse));
    // The window is pictured: the check's time-out runs.
    ASSERT_TRUE(waitFor([&] { return clock.untilOneShot(kShownPageCheckTimeout).has_value(); }));
    runEventsFor(300);
    EXPECT_FALSE(findWindow("courseConfirmation")) << "asked before the picture came";
    EXPECT_EQ(text("loginMessage"), before);

    // The page closes its window, as its window.close() does.
    g_signal_emit_by_name(popup, "close");
    ASSERT_TRUE(waitFor([&] { return made->webViews().size() == 1 && shown(main); }));
    runEventsFor(300);
    ASSERT_TRUE(releaseBusyPage());
    // Free again, WebKit ends the picture's call; the check's time-out goes
    // with it, answered or not.
    ASSERT_TRUE(waitFor([&] { return !clock.untilOneShot(kShownPageCheckTimeout); }));
    runEventsFor(300);
    EXPECT_EQ(text("loginMessage"), kNoStudentPage)
        << "the press over the closed window was never answered: " << text("loginMessage").toStdString();
    EXPECT_FALSE(findWindow("courseConfirmation")) << "asked about the closed window's page";

    GtkWidget* question = ask("connectButton", "courseConfirmation", Input::Mouse);
    ASSERT_TRUE(question) << "\"连接\" asked nothing about the page on show: " << text("loginMessage").toStdString();
    EXPECT_NE(text("loginMessage"), kNoStudentPage) << "the notice stayed over a page on show";
    ASSERT_TRUE(answer(question, "backToCheckButton", false, Input::Mouse));
    ASSERT_TRUE(waitFor([] { return !findWindow("courseConfirmation"); }));
    EXPECT_EQ(outcome.calls, 0) << "the window stays with the student";
}

// "连接" over the course page, which is too busy to be painted; once free,
// its script opens a window before the page's picture is painted, so the
// picture, drawn, comes when the window shows another page. It says nothing
// of that page: the press finds no page it can confirm, and "连接" then
// asks about the window's page.
TEST_F(LoginWindowDriven, APictureOfAPageAnotherWindowCoveredConfirmsNothing)
{
    open("g-window-covered-while-pictured", "/courses/math101");
    GtkWidget* main = made->webViews().front();
    ASSERT_TRUE(waitFor([&] {
        return made->showsPage() && onScreen(main) && onScreen(named("connectButton"))
            && !webkit_web_view_is_loading(WEBKIT_WEB_VIEW(main));
    }));
    runEventsFor(300);
    ASSERT_TRUE(holdPageBusy(main, "window.open('/courses/tool-window');"));

    ASSERT_TRUE(operate(named("connectButton"), Input::Mouse));
    ASSERT_TRUE(waitFor([&] { return clock.untilOneShot(kShownPageCheckTimeout).has_value(); }));
    runEventsFor(300);
    EXPECT_FALSE(findWindow("courseConfirmation")) << "asked before the picture came";
    ASSERT_TRUE(releaseBusyPage());
    ASSERT_TRUE(waitFor([&] { return !clock.untilOneShot(kShownPageCheckTimeout); }));
    ASSERT_EQ(made->webViews().size(), 2u) << "the window opened after the picture";
    GtkWidget* popup = made->webViews().back();
    EXPECT_TRUE(shown(popup));
    runEventsFor(300);
    EXPECT_FALSE(findWindow("courseConfirmation")) << "asked about the window's page on the course page's picture";
    EXPECT_EQ(text("loginMessage"), kNoStudentPage) << text("loginMessage").toStdString();
    if (GtkWidget* question = findWindow("courseConfirmation"))
        gtk_window_destroy(GTK_WINDOW(question));

    ASSERT_TRUE(waitFor([&] {
        return requestsFor("GET", "/courses/tool-window") > 0 && !webkit_web_view_is_loading(WEBKIT_WEB_VIEW(popup));
    }));
    runEventsFor(300);
    GtkWidget* question = ask("connectButton", "courseConfirmation", Input::Mouse);
    ASSERT_TRUE(question) << "\"连接\" asked nothing about the window's page: " << text("loginMessage").toStdString();
    ASSERT_TRUE(answer(question, "backToCheckButton", false, Input::Mouse));
    ASSERT_TRUE(waitFor([] { return !findWindow("courseConfirmation"); }));
    EXPECT_EQ(outcome.calls, 0) << "the window stays with the student";
}

// "连接" over a window the page opened proves the window's course before
// its page is read. Here the window closes while the proof waits: for the
// course list's answer, which then comes for a window that has gone; to
// look again at a page without a list yet; or to see the list a second
// time.
// The proof ends with its window: "连接" over the page shown again proves
// that page's course and reads the page.
TEST_F(LoginWindowDriven, AWindowThatClosesWhileItsCourseIsProvedLeavesConnectWorking)
{
    enum class Wait { ListAnswer, LateList, SecondLook };
    const struct {
        const char* id;
        const char* path;
        Wait wait;
    } cases[] = {
        {"g-window-proof-list-answer", "/courses/math101", Wait::ListAnswer},
        // Drawn in pictures, with no text to read yet.
        {"g-window-proof-late-list", "/courses/picture-boxes", Wait::LateList},
        {"g-window-proof-second-look", "/courses/math101", Wait::SecondLook},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        outcome = {};
        open(c.id, "/courses/math101");
        ASSERT_TRUE(waitFor([&] { return made->showsPage() && onScreen(named("connectButton")); }));
        GtkWidget* popup = openWindow(c.path, c.wait == Wait::ListAnswer ? "list_complete" : nullptr);
        ASSERT_TRUE(popup);
        ASSERT_TRUE(confirmConnect()) << text("loginMessage").toStdString();
        switch (c.wait) {
        case Wait::ListAnswer:
            ASSERT_TRUE(waitFor([&] { return heldAnswers(popup) == 1; })) << "the course list was never asked";
            break;
        case Wait::LateList:
            ASSERT_TRUE(waitFor([&] { return events("course_context_waiting_for_visible_page") == 1; }));
            break;
        case Wait::SecondLook:
            ASSERT_TRUE(waitFor([&] { return events("course_context_resolution") == 1; }));
            break;
        }
        runEventsFor(300);
        EXPECT_FALSE(made->checking());

        // The page closes its window, as its window.close() does.
        g_signal_emit_by_name(popup, "close");
        ASSERT_TRUE(waitFor([&] { return made->webViews().size() == 1 && shown(made->webViews().front()); }));
        runEventsFor(300);
        // What the proof waited for comes, after its window.
        switch (c.wait) {
        case Wait::ListAnswer:
            ASSERT_EQ(pageValue(popup, "window.__releaseReader()", kProgramScriptWorld), Json(true));
            // One more round trip lets the released answer arrive.
            pageValue(popup, "true", kProgramScriptWorld);
            break;
        case Wait::LateList:
            clock.advance(std::chrono::milliseconds(800));
            break;
        case Wait::SecondLook:
            clock.advance(std::chrono::milliseconds(1200));
            break;
        }
        runEventsFor(300);
        ASSERT_TRUE(waitUntilDrawn());
        const int resolutions = events("course_context_resolution");

        ASSERT_TRUE(confirmConnect()) << text("loginMessage").toStdString();
        EXPECT_TRUE(proveCourseUntil([&] { return outcome.calls > 0; }))
            << "the press over the page shown proved nothing: " << text("loginMessage").toStdString();
        EXPECT_EQ(text("loginMessage"), kRead) << text("loginMessage").toStdString();
        EXPECT_GT(events("course_context_resolution"), resolutions) << "the page's own course was not proved";
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_EQ(outcome.result.value_or(Json::object()).value("source_url", ""), "https://platform.test/courses/math101")
            << outcome.failure.toStdString();
    }
}

// A window's page under check closes before it answers: before its
// reader's answer, or, on a course home without task rows, before the
// search for the work list answers. The check ends with the window, as one
// that reached no student page, at once rather than at its time-out; the
// way back to the official entry is offered and "连接" asks again about the
// page shown.
TEST_F(LoginWindowDriven, AWindowThatClosesWhileItsPageIsCheckedEndsTheCheck)
{
    const struct {
        const char* id;
        const char* path;
        const char* held;
    } cases[] = {
        {"g-window-check-reader", "/courses/math101", "student_view"},
        {"g-window-check-search", "/courses/home", "role"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        outcome = {};
        open(c.id, "/courses/math101");
        ASSERT_TRUE(waitFor([&] { return made->showsPage() && onScreen(named("connectButton")); }));
        GtkWidget* popup = openWindow(c.path, c.held);
        ASSERT_TRUE(popup);
        ASSERT_TRUE(confirmConnect()) << text("loginMessage").toStdString();
        ASSERT_TRUE(proveCourseUntil([&] { return made->checking() && heldAnswers(popup) == 1; }))
            << text("loginMessage").toStdString();
        runEventsFor(300);
        EXPECT_EQ(text("loginMessage"), kChecking);
        EXPECT_FALSE(gtk_widget_is_sensitive(named("connectButton")));

        g_signal_emit_by_name(popup, "close");
        ASSERT_TRUE(waitFor([&] { return made->webViews().size() == 1 && shown(made->webViews().front()); }));
        ASSERT_EQ(pageValue(popup, "window.__releaseReader()", kProgramScriptWorld), Json(true));
        pageValue(popup, "true", kProgramScriptWorld);
        runEventsFor(300);
        EXPECT_EQ(text("loginMessage"), kNoStudentPage) << text("loginMessage").toStdString();
        EXPECT_FALSE(shown(named("checkingIndicator")));
        EXPECT_TRUE(gtk_widget_is_sensitive(named("connectButton")));
        EXPECT_TRUE(shown(named("reopenOfficialEntryButton")));
        // The check's time-out, if any were left, says nothing more.
        clock.advance(std::chrono::seconds(15));
        runEventsFor(300);
        EXPECT_EQ(text("loginMessage"), kNoStudentPage);

        GtkWidget* question = ask("connectButton", "courseConfirmation", Input::Mouse);
        ASSERT_TRUE(question) << "\"连接\" asked nothing about the page shown";
        ASSERT_TRUE(answer(question, "backToCheckButton", false, Input::Mouse));
        ASSERT_TRUE(waitFor([] { return !findWindow("courseConfirmation"); }));
        EXPECT_EQ(outcome.calls, 0) << "the window stays with the student";
    }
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
