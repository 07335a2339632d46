// Connecting a platform from Settings through the whole chain a student
// meets, with nothing stood in but the school's platform (the loopback
// fixture platform), the engine (the stand-in) and the service manager (a
// `systemctl` that records its calls): the row's connect button asks the
// engine to begin, the real GTK login window opens over the embedded
// browser, the student signs in on the platform's own form and confirms the
// course; the session goes through the credential broker into the keyring
// (gnome-keyring on a private session bus) and is read back from there,
// replayed in a hidden browser, the engine confirms the account, the window
// closes, the background grades agent's systemd units are written and the
// row reads connected after the reload. A window closed by hand instead
// cancels the attempt and takes its session out of the keyring.
//
// The broker answers only its installation's main program, so each test
// runs again from an installed copy of this program (broker/installed_rerun.h),
// which does the work. HOME and the XDG folders are the copy's own.
#include "support/accessibility_check.h"
#include "support/driven_window.h"
#include "support/recording_systemctl.h"
#include "support/reload_retry.h"

#include "broker/installed_rerun.h"
#include "external/browser/browser_test_support.h"
#include "external/browser/fixture_https_proxy.h"
#include "external/browser/gtk_input.h"
#include "external/browser/gtk_widget_lookup.h"
#include "external/browser/platform_pages.h"
#include "external/logged_keyring.h"

#include "app/connection_controller_factory.h"
#include "external/browser/web_store.h"
#include "external/external_connection_controller.h"
#include "external/external_session_vault.h"
#include "platform/agent_manager.h"
#include "platform/bundle.h"
#include "platform/exclusive_file_lock.h"
#include "platform/serial_queue.h"

#include <QAccessibleActionInterface>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <gtk/gtk.h>
#include <webkit/webkit.h>

namespace fw::test {
namespace {

// Set in the second process: the project and interpreter of the first.
constexpr char kSecondProject[] = "FW_TEST_SECOND_SIGN_IN_PROJECT";
constexpr char kSecondPython[] = "FW_TEST_SECOND_SIGN_IN_PYTHON";

const QString kBusy = QStringLiteral("另一个 Fernwhistle 窗口正在连接，请先完成或关闭该窗口。");

Json webworkSignIn()
{
    return Json{{"id", "ww-login"},
                {"source_platform", "WeBWorK"},
                {"reader_kind", "webwork"},
                {"course_code", "MAT 244"},
                {"external_course", "MAT244"},
                {"state", "not_connected"},
                {"entry_url", "https://platform.test/webwork2/MAT244/"},
                {"source_references", Json::array({Json{{"external_tool_url", "https://platform.test/webwork2/MAT244/"}}})}};
}

// The shown top-level windows holding a widget of this name.
QList<GtkWidget*> shownWindowsWith(const char* name)
{
    QList<GtkWidget*> found;
    GListModel* windows = gtk_window_get_toplevels();
    for (guint i = 0; i < g_list_model_get_n_items(windows); ++i) {
        auto* window = GTK_WIDGET(g_list_model_get_item(windows, i));
        g_object_unref(window);
        if (gtk_widget_get_visible(window) && findNamed(window, name))
            found.append(window);
    }
    return found;
}

WebKitWebView* shownWebView(GtkWidget* root)
{
    if (WEBKIT_IS_WEB_VIEW(root) && gtk_widget_get_visible(root))
        return WEBKIT_WEB_VIEW(root);
    for (GtkWidget* child = gtk_widget_get_first_child(root); child; child = gtk_widget_get_next_sibling(child))
        if (WebKitWebView* found = shownWebView(child))
            return found;
    return nullptr;
}

QString labelText(GtkWidget* root, const char* name)
{
    GtkWidget* label = findNamed(root, name);
    return label && GTK_IS_LABEL(label) ? QString::fromUtf8(gtk_label_get_text(GTK_LABEL(label))) : QString();
}

class PlatformSignIn : public DrivenWindowTest, public ::testing::WithParamInterface<UILanguage> {
protected:
    void SetUp() override
    {
        DrivenWindowTest::SetUp();
        if (secondProcess())
            return;
        if (!startBrowsing())
            GTEST_SKIP() << "no X display or WebKitGTK runtime to browse with here";
        // The test itself only starts the copy that does the work.
        if (!runsInInstallation())
            return;
        ExternalSessionVault::overrideHelperForTesting(installedBroker());
        ASSERT_TRUE(m_home.isValid() && server.ready() && systemctl.isValid());
        // The user's own folders, so the agent's units land in this config
        // folder and the web engine keeps nothing in the real home.
        QDir(m_home.path()).mkpath(QStringLiteral("runtime"));
        QFile::setPermissions(m_home.filePath(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_environment.emplace_back("HOME", m_home.path().toUtf8());
        for (const auto& [name, folder] : {std::pair{"XDG_CONFIG_HOME", "config"}, {"XDG_DATA_HOME", "data"},
                                           {"XDG_CACHE_HOME", "cache"}, {"XDG_RUNTIME_DIR", "runtime"}})
            m_environment.emplace_back(name, m_home.filePath(QString::fromLatin1(folder)).toUtf8());
        m_environment.emplace_back("PATH", systemctl.searchPath(qEnvironmentVariable("PATH")).toUtf8());
        // The desktop's service manager, which runs `systemctl` as found on PATH.
        AgentManager::setCurrentForTesting(nullptr);
        // Paths as the desktop program finds them: XDG_CONFIG_HOME, not Qt's test folder.
        QStandardPaths::setTestModeEnabled(false);
        WebStore::setTestNetworkForTesting(WebStore::TestNetwork{server.proxyAddress(), server.certificatePem(), server.hosts()});
        pages.webworkAsksSignIn = true;
        makeController = [this](const ExternalRuntime& runtime) {
            m_runtime = runtime;
            ConnectionControllerServices services;
            keyring.serve(services);
            auto made = makeConnectionControllerWith(runtime, std::move(services));
            controller = dynamic_cast<external::ExternalConnectionController*>(made.get());
            return made;
        };
    }

    void TearDown() override
    {
        DrivenWindowTest::TearDown();
        if (secondProcess() || !runsInInstallation())
            return;
        ExternalSessionVault::overrideHelperForTesting(std::nullopt);
        WebStore::setTestNetworkForTesting(std::nullopt);
        QStandardPaths::setTestModeEnabled(true);
        m_environment.clear();
    }

    static bool secondProcess() { return qEnvironmentVariableIsSet(kSecondProject); }
    QString text(const char* zh, const char* en) const { return QString::fromUtf8(GetParam() == UILanguage::Chinese ? zh : en); }
    QString connectTitle() const { return text("连接 / 重新登录", "Connect / sign in again"); }

    // Syncs, adds the platform to sign in to, and opens the window.
    void openWithPlatformToSignIn()
    {
        const EngineResult sync = runStandIn();
        ASSERT_EQ(sync.exitStatus, 0) << sync.output.toStdString();
        Json registry = project.readJson(QStringLiteral("data/external_grade_state.json"));
        registry["connections"].push_back(webworkSignIn());
        project.writeDocument(QStringLiteral("external_grade_state.json"), registry);
        useStoreScenario();
        openWindow(GetParam());
    }
    // ... and opens the platforms in Settings.
    void openPlatforms()
    {
        openWithPlatformToSignIn();
        openPlatformRows();
    }

    // A screen reader's press on the control, reached as the screen reader
    // reaches it: down the main window's accessibility tree.
    void pressThroughAccessibilityTree(QQuickItem* control)
    {
        QAccessibleInterface* reached = reachedInAccessibilityTree(window, control);
        if (!reached || !reached->actionInterface())
            throw DrivenFailure("no screen reader reaches " + control->objectName().toStdString() + " \""
                                + visibleText(control).toStdString() + "\" to press it");
        reached->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCoreApplication::processEvents();
    }

    // The row of the connection being signed in to: the one whose heading is its course.
    QQuickItem* signInRow()
    {
        for (QQuickItem* row : findShownWithPrefix(QStringLiteral("externalConnection-"))) {
            if (visibleText(row).startsWith(QStringLiteral("MAT 244\n")))
                return row;
        }
        throw DrivenFailure("no row for MAT 244");
    }
    QQuickItem* rowButton(const QString& title)
    {
        QQuickItem* row = signInRow();
        for (QQuickItem* button : findShownWithPrefix(QStringLiteral("externalButton-"))) {
            for (QQuickItem* parent = button; parent; parent = parent->parentItem()) {
                if (parent == row) {
                    if (visibleText(button) == title)
                        return button;
                    break;
                }
            }
        }
        throw DrivenFailure("the MAT 244 row offers no " + title.toStdString() + ":\n" + visibleText(row).toStdString());
    }
    bool rowShows(const char* zh, const char* en) { return visibleText(signInRow()).contains(text(zh, en)); }

    JsonList sourceActions() const { return loggedRequests(QStringLiteral("--external-source-action")); }
    QStringList actionNames() const
    {
        QStringList names;
        for (const Json& request : sourceActions())
            names.append(stringValue(request, "action"));
        return names;
    }
    int requestsNamed(const char* action) const { return static_cast<int>(actionNames().count(QLatin1String(action))); }
    int fixtureRequests(const QByteArray& method, const QByteArray& path, bool withSession) const
    {
        return static_cast<int>(std::count_if(server.requests.begin(), server.requests.end(), [&](const FixtureRequest& r) {
            return r.method == method && r.path == path
                && r.headers.value("cookie").contains("webwork_session=") == withSession;
        }));
    }
    QString loginLock() const { return QDir(project.path()).filePath(QStringLiteral("cache/external-login.lock")); }
    bool loginLockFree() const
    {
        const std::optional<int> free = tryExclusiveFileLock(loginLock());
        if (free)
            releaseFileLock(*free);
        return free.has_value();
    }

    // Runs a script in the page the login window shows and waits for its answer.
    QString runInPage(WebKitWebView* view, const QString& script)
    {
        struct Answer {
            bool done = false;
            QString value;
        } answer;
        const QByteArray source = script.toUtf8();
        webkit_web_view_evaluate_javascript(
            view, source.constData(), source.size(), nullptr, nullptr, nullptr,
            [](GObject* object, GAsyncResult* result, gpointer data) {
                auto* out = static_cast<Answer*>(data);
                GError* error = nullptr;
                if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(object), result, &error)) {
                    char* text = jsc_value_to_string(value);
                    out->value = QString::fromUtf8(text);
                    g_free(text);
                    g_object_unref(value);
                } else {
                    out->value = QStringLiteral("error: ") + QString::fromUtf8(error ? error->message : "");
                    g_clear_error(&error);
                }
                out->done = true;
            },
            &answer);
        waitUntil([&] { return answer.done; }, "the page's answer to a script");
        return answer.value;
    }

    // Clicks a control of the login window or its question with the
    // pointer, once the X server shows it.
    void clickOnScreen(GtkWidget* control, const char* what)
    {
        if (!control)
            throw DrivenFailure(std::string("the login window has no ") + what);
        waitUntil([&] { return onScreen(control) && gtk_widget_is_sensitive(control); },
                  QStringLiteral("the login window's %1 to show").arg(QString::fromUtf8(what)));
        if (!clickWidget(control))
            throw DrivenFailure(std::string("the login window's ") + what + " could not be clicked");
    }

    // The row's connect button, clicked: the engine begins and the login
    // window opens. Returns the window; the attempt's credential id is the
    // one the engine was told.
    GtkWidget* openLoginWindow(QString& attempt)
    {
        click(rowButton(connectTitle()));
        waitUntil([&] { return shownWindowsWith("externalLoginWindow").size() == 1; }, "the login window");
        const JsonList requests = sourceActions();
        if (requests.size() != 1 || stringValue(requests[0], "action") != u"begin_connection")
            throw DrivenFailure("the engine was not asked once to begin the connection");
        attempt = stringValue(requests[0], "credential_id");
        // The engine's answer, and the row it rewrote, reloaded.
        waitForReload([&] { return externalMessage().contains(QStringLiteral("请在打开的窗口中登录 WeBWorK。"))
                               && rowShows("正在连接", "Connecting"); },
                      "the engine's answer and the connecting row");
        return shownWindowsWith("externalLoginWindow").front();
    }

    // The platform's own sign-in form, filled and sent as the student does,
    // then "连接" and "确认并连接".
    void signInAndConfirm(GtkWidget* window)
    {
        waitUntil([&] { return fixtureRequests("GET", "/webwork2/MAT244/", false) > 0; }, "the sign-in form");
        WebKitWebView* page = shownWebView(window);
        if (!page)
            throw DrivenFailure("the login window shows no page");
        waitUntil([&] { return !webkit_web_view_is_loading(page); }, "the sign-in form to load");
        EXPECT_EQ(runInPage(page, QStringLiteral("document.getElementById('passwd') !== null")), QStringLiteral("true"));
        runInPage(page, QStringLiteral("document.getElementById('user').value = 'student';"
                                       "document.getElementById('passwd').value = 'pw-typed-1';"
                                       "document.querySelector('button').click(); true"));
        waitUntil([&] { return fixtureRequests("GET", "/webwork2/MAT244/", true) > 0; }, "the course page after signing in");
        waitUntil([&] { return !webkit_web_view_is_loading(page); }, "the course page to load");

        clickOnScreen(findNamed(window, "connectButton"), "connect button");
        waitUntil([&] { return !shownWindowsWith("courseConfirmation").isEmpty(); }, "the course question");
        GtkWidget* question = shownWindowsWith("courseConfirmation").front();
        GtkWidget* confirm = findNamed(question, "confirmAndConnectButton");
        EXPECT_STREQ(confirm ? gtk_button_get_label(GTK_BUTTON(confirm)) : "", "确认并连接");
        clickOnScreen(confirm, "confirm button");
    }

    // The second process: asks its own controller to connect the same
    // platform while the first process holds the window and its lock.
    void connectFromAnotherProcess()
    {
        const ExternalRuntime runtime{qEnvironmentVariable(kSecondProject), qEnvironmentVariable(kSecondPython)};
        const QString registryPath = runtime.project + QStringLiteral("/data/external_grade_state.json");
        QFile file(registryPath);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        Json record;
        for (const Json& connection : dictionaryArrayValue(Json::parse(file.readAll().toStdString()), "connections"))
            if (stringValue(connection, "id") == u"ww-login")
                record = connection;
        ASSERT_FALSE(record.empty());
        LoggedKeyring ownKeyring;
        ConnectionControllerServices services;
        ownKeyring.serve(services);
        auto controller = makeConnectionControllerWith(runtime, std::move(services));
        QStringList said;
        controller->onChange = [&](const QString& text) { said.append(text); };
        controller->openExternalConnection(record, false);
        waitUntil([&] { return !said.isEmpty(); }, "the second process's answer");
        settle();
        EXPECT_EQ(said, QStringList{kBusy});
        EXPECT_TRUE(ownKeyring.calls().isEmpty());
    }

    QProcessEnvironment secondProcessEnvironment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kSecondProject, m_runtime.project);
        environment.insert(kSecondPython, m_runtime.python);
        return environment;
    }

    LoggedKeyring keyring;
    RecordingSystemctl systemctl;
    PlatformPages pages;
    FixtureHttpsProxy server{platformPageHosts(), [this](const FixtureRequest& request) { return pages.answer(request); }};
    ExternalRuntime m_runtime;
    QTemporaryDir m_home;
    external::ExternalConnectionController* controller = nullptr;

private:
    std::vector<ScopedEnv> m_environment;
};

TEST_P(PlatformSignIn, ConnectSignsInThroughTheLoginWindowAndTheRowReadsConnected)
{
    if (secondProcess())
        return connectFromAnotherProcess();
    if (!runsInInstallation())
        return rerunInInstallation();
    openPlatforms();
    EXPECT_FALSE(rowShows("✓ 已连接", "✓ Connected"));

    // The row's connect button: the engine begins, the window opens.
    QString attempt;
    GtkWidget* window = openLoginWindow(attempt);
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(window)), "Fernwhistle · 官方平台登录");
    int width = 0, height = 0;
    gtk_window_get_default_size(GTK_WINDOW(window), &width, &height);
    EXPECT_EQ(width, 1000);
    EXPECT_EQ(height, 800);
    EXPECT_EQ(labelText(window, "loginTitle"), QStringLiteral("连接 WeBWorK · MAT 244"));
    EXPECT_FALSE(attempt.isEmpty());
    EXPECT_FALSE(loginLockFree());

    // One window at a time: pressing connect again opens nothing and asks
    // the engine nothing, in this process ...
    const QString shownBefore = externalMessage();
    click(rowButton(connectTitle()));
    settle();
    EXPECT_EQ(shownWindowsWith("externalLoginWindow").size(), 1);
    EXPECT_EQ(requestsNamed("begin_connection"), 1);
    EXPECT_EQ(externalMessage(), shownBefore) << "the second press says nothing";
    // ... and another process of the program is refused by the login lock.
    QProcess second;
    second.setProcessEnvironment(secondProcessEnvironment());
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    second.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=%1.%2").arg(info->test_suite_name(), info->name())});
    waitUntil([&] { return second.state() == QProcess::NotRunning; }, "the second process to end");
    const QByteArray secondOutput = second.readAllStandardOutput();
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << secondOutput.toStdString();
    EXPECT_TRUE(secondOutput.contains("[  PASSED  ] 1 test.")) << secondOutput.toStdString();
    EXPECT_EQ(requestsNamed("begin_connection"), 1);
    EXPECT_EQ(shownWindowsWith("externalLoginWindow").size(), 1);

    // Signed in and confirmed: the course is checked, the session kept and replayed.
    signInAndConfirm(window);
    waitUntil([&] { return requestsNamed("connect_verified") == 1; }, "the engine to confirm the account");
    waitUntil([&] { return shownWindowsWith("externalLoginWindow").isEmpty(); }, "the window to close");

    const JsonList after = sourceActions();
    EXPECT_EQ(actionNames(), QStringList({"begin_connection", "connect_verified"}));
    EXPECT_EQ(stringValue(after.back(), "credential_id"), attempt);
    EXPECT_EQ(stringValue(after.back(), "id"), "ww-login");
    EXPECT_EQ(after.back().value("confirmed_student_account", false), true);
    // The window's session was saved to the keyring and read back from it
    // before the hidden replay, whose session is what the keyring keeps.
    const QStringList calls = keyring.calls();
    ASSERT_GE(calls.size(), 3) << calls.join(", ").toStdString();
    EXPECT_EQ(calls.mid(0, 3), QStringList({"save " + attempt, "read " + attempt, "save " + attempt}))
        << calls.join(", ").toStdString();
    EXPECT_FALSE(calls.contains("delete " + attempt)) << calls.join(", ").toStdString();
    const std::optional<Json> kept = LoggedKeyring::stored(attempt);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->value("url", ""), "https://platform.test/webwork2/MAT244/grades/");
    EXPECT_TRUE(kept->dump().find("webwork_session") != std::string::npos) << "a session without its cookie";
    EXPECT_EQ(fixtureRequests("GET", "/webwork2/MAT244/grades/", true), 2) << "the window's read and the replay";
    EXPECT_TRUE(loginLockFree());

    // The store reloaded: the row reads connected and offers its check.
    waitForReload([&] { return rowShows("✓ 已连接", "✓ Connected"); }, "the row's new state");
    EXPECT_TRUE(externalMessage().endsWith(QStringLiteral("WeBWorK 已连接，将低频只读检查成绩。"))) << externalMessage().toStdString();
    EXPECT_NO_THROW(rowButton(text("检查任务与成绩", "Check tasks and grades")));
    EXPECT_NO_THROW(rowButton(text("重新连接", "Reconnect")));
    const JsonList connections = dictionaryArrayValue(store->externalDocument(), "connections");
    const auto connected = std::find_if(connections.begin(), connections.end(), [](const Json& c) {
        return stringValue(c, "id") == u"ww-login";
    });
    ASSERT_NE(connected, connections.end());
    EXPECT_EQ(stringValue(*connected, "state"), "connected");
    EXPECT_EQ(stringValue(*connected, "credential_id"), attempt);

    // The background grades agent: a service and a timer in the user's
    // systemd folder, loaded once.
    waitForGlobalQueueIdle();
    QString identifier = Bundle::infoString("CFBundleIdentifier");
    if (identifier.isEmpty())
        identifier = QStringLiteral("local.fernwhistle.desktop");
    const QString label = identifier + QStringLiteral(".external-grades");
    const QString folder = m_home.filePath(QStringLiteral("config/systemd/user"));
    QFile service(folder + QLatin1Char('/') + label + QStringLiteral(".service"));
    QFile timer(folder + QLatin1Char('/') + label + QStringLiteral(".timer"));
    ASSERT_TRUE(service.open(QIODevice::ReadOnly)) << service.fileName().toStdString();
    ASSERT_TRUE(timer.open(QIODevice::ReadOnly)) << timer.fileName().toStdString();
    const QString serviceText = QString::fromUtf8(service.readAll());
    const QString timerText = QString::fromUtf8(timer.readAll());
    EXPECT_TRUE(serviceText.contains("ExecStart=\"" + QCoreApplication::applicationFilePath() + "\" \"--external-worker\"\n"))
        << serviceText.toStdString();
    EXPECT_TRUE(serviceText.contains("Environment=\"FERNWHISTLE_HOME=" + QDir::cleanPath(QFileInfo(project.path()).absoluteFilePath())
                                     + "\"\n"))
        << serviceText.toStdString();
    EXPECT_TRUE(timerText.contains("OnActiveSec=1800\n")) << timerText.toStdString();
    EXPECT_TRUE(timerText.contains("OnUnitActiveSec=1800\n")) << timerText.toStdString();
    const QString timerUnit = label + QStringLiteral(".timer");
    EXPECT_EQ(systemctl.calls(), QStringList({"--user disable --now " + timerUnit + " " + label + ".service",
                                              "--user daemon-reload", "--user enable --now " + timerUnit}));
    // The row in sight for the reviewer's picture.
    scrollIntoView(signInRow());
    saveScreenshot(QStringLiteral("platform-signed-in"));
}

// The engine does not take the account, so the window stays open with the
// replayed session in the keyring; the student then closes the window from
// its title bar: the engine hears "cancelled", the attempt's session leaves
// the keyring, no agent is installed, and the row offers to connect again.
TEST_P(PlatformSignIn, ClosingTheWindowByHandCancelsAndRemovesTheAttemptsSession)
{
    if (!runsInInstallation())
        return rerunInInstallation();
    openPlatforms();
    QString attempt;
    GtkWidget* window = openLoginWindow(attempt);

    // The engine's stand-in refuses whatever it is asked from here on.
    useStoreScenario(Json{{"external_source_action", {{"exit_status", 1}}}});
    signInAndConfirm(window);
    waitUntil([&] { return requestsNamed("connect_verified") == 1; }, "the engine to be asked to confirm the account");
    waitUntil([&] { return labelText(window, "loginMessage") == QStringLiteral("暂未保存，请稍后重试。"); },
              "the engine's refusal in the login window");
    EXPECT_EQ(shownWindowsWith("externalLoginWindow").size(), 1);
    waitForGlobalQueueIdle();
    const std::optional<Json> replayed = LoggedKeyring::stored(attempt);
    ASSERT_TRUE(replayed) << "the replayed session is in the keyring while the window is open";
    EXPECT_TRUE(replayed->dump().find("webwork_session") != std::string::npos);
    EXPECT_FALSE(loginLockFree());

    useStoreScenario();
    ASSERT_TRUE(closeByTitleBar(window));
    waitUntil([&] { return shownWindowsWith("externalLoginWindow").isEmpty(); }, "the window to close");
    waitUntil([&] { return requestsNamed("connection_failure") == 1; }, "the engine to hear of the cancel");
    EXPECT_EQ(sourceActions().back(), (Json{{"action", "connection_failure"}, {"id", "ww-login"},
                                           {"credential_id", attempt.toStdString()}, {"reason", "cancelled"}}));
    waitUntil([&] { return keyring.calls().contains("delete " + attempt); }, "the attempt's session to be deleted");
    waitForGlobalQueueIdle();
    EXPECT_EQ(LoggedKeyring::stored(attempt), std::nullopt);

    waitForReload([&] { return !rowShows("正在连接", "Connecting"); }, "the row after the cancel");
    // The sign-in ends, and its lock goes, once the engine has answered.
    waitUntil([&] { return loginLockFree(); }, "the sign-in's lock to go");
    EXPECT_TRUE(externalMessage().endsWith(QStringLiteral("连接未完成（cancelled）。"))) << externalMessage().toStdString();
    EXPECT_NO_THROW(rowButton(connectTitle()));
    EXPECT_FALSE(rowShows("✓ 已连接", "✓ Connected"));
    EXPECT_EQ(actionNames(), QStringList({"begin_connection", "connect_verified", "connection_failure"}));
    EXPECT_TRUE(systemctl.calls().isEmpty()) << systemctl.calls().join('\n').toStdString();
}

// A student who uses a screen reader: Settings, the course sources and
// the row's connect button pressed through the accessibility tree, the
// sign-in on the platform's own page, the row's check pressed the same way,
// then the program quits. Under scripts/sanitize.sh the address and
// undefined-behaviour checks stop the whole way at its first fault.
TEST_P(PlatformSignIn, AScreenReaderConnectsChecksAndQuits)
{
    if (!runsInInstallation())
        return rerunInInstallation();
    openWithPlatformToSignIn();
    pressThroughAccessibilityTree(find(QStringLiteral("sidebarRow-settings")));
    waitUntil([&] { return isShown(QStringLiteral("settingsPage")); }, "the Settings page");
    pressThroughAccessibilityTree(findIn(find(QStringLiteral("sourcesGroup")), QStringLiteral("disclosureToggle")));
    waitUntil([&] { return isShown(QStringLiteral("externalPlatform-0")); }, "the external platforms");

    pressThroughAccessibilityTree(rowButton(connectTitle()));
    waitUntil([&] { return shownWindowsWith("externalLoginWindow").size() == 1; }, "the login window");
    signInAndConfirm(shownWindowsWith("externalLoginWindow").front());
    waitUntil([&] { return shownWindowsWith("externalLoginWindow").isEmpty(); }, "the window to close");
    waitForReload([&] { return rowShows("✓ 已连接", "✓ Connected"); }, "the connected row");
    const int gradeReads = fixtureRequests("GET", "/webwork2/MAT244/grades/", true);

    // The row's own check reads the grades page again with the kept session.
    ASSERT_NE(controller, nullptr);
    pressThroughAccessibilityTree(rowButton(text("检查任务与成绩", "Check tasks and grades")));
    EXPECT_TRUE(controller->running()) << "the press started no check";
    waitUntil([&] { return !controller->running(); }, "the check to end");
    EXPECT_EQ(fixtureRequests("GET", "/webwork2/MAT244/grades/", true), gradeReads + 1);

    // Quitting lets go of the window, the store and its engine runs.
    closeWindow();
    waitForGlobalQueueIdle();
    EXPECT_TRUE(loginLockFree());
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, PlatformSignIn, ::testing::Values(UILanguage::Chinese, UILanguage::English),
                         [](const auto& info) { return std::string(info.param == UILanguage::Chinese ? "zh" : "en"); });

} // namespace
} // namespace fw::test
