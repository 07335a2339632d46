// The external platform buttons in Settings, as a student uses them: a
// disconnect asks first and, confirmed, retires the saved session and has
// the engine drop the connection (cancelled, nothing happens); a saved
// sign-in is forgotten after the same question; a read-only project asks
// nothing; the personal grade CSV import goes through the app's file
// chooser; the check buttons ask the connection controller. Both languages.
#include "support/driven_window.h"
#include "support/file_modes_enforced.h"
#include "support/reload_retry.h"

#include "external/external_connection_controller.h"
#include "platform/exclusive_file_lock.h"
#include "platform/serial_queue.h"

#include <QDir>
#include <QScopeGuard>
#include <QTest>

#include <mutex>

#include <sys/stat.h>

namespace fw::test {
namespace {

// A browser that waits until the test ends its reading, and a login window
// the test closes by hand.
class WaitingReader final : public QuietConnectionReader {
public:
    using QuietConnectionReader::QuietConnectionReader;
    void start(const std::optional<Json>&, const std::optional<QUrl>&) override { started = true; }
    void exportSession(std::function<void(SessionExportOutcome)> done) override
    {
        runOnMainThread([done] { done({true, Json{{"cookies", Json::array()}}}); });
    }
    bool started = false;
};

class HandClosedWindow final : public ConnectionLoginWindow {
public:
    explicit HandClosedWindow(std::function<void()> willClose) : m_willClose(std::move(willClose)) {}
    void close() override
    {
        if (auto willClose = std::exchange(m_willClose, nullptr))
            willClose();
    }

private:
    std::function<void()> m_willClose;
};

class PlatformButtons : public DrivenWindowTest, public ::testing::WithParamInterface<UILanguage> {
protected:
    bool chinese() const { return GetParam() == UILanguage::Chinese; }
    QString text(const char* zh, const char* en) const { return QString::fromUtf8(chinese() ? zh : en); }

    // The window's connection controller runs the stand-in engine; the
    // credential broker's deletions are recorded.
    void useEngineController()
    {
        makeController = [this](const ExternalRuntime& runtime) {
            ConnectionControllerServices services;
            services.deleteVaultItem = [this](const QString& account) {
                std::lock_guard lock(m_guard);
                m_deleted.append(account);
            };
            return std::make_unique<external::ExternalConnectionController>(runtime, services);
        };
    }

    // The real controller over the stand-in engine, with browsers and a
    // login window the test drives, and a keychain in memory.
    void useWindowController()
    {
        makeController = [this](const ExternalRuntime& runtime) {
            ConnectionControllerServices services;
            services.readVaultItem = [](const QString&, bool) { return Json{{"cookies", Json::array()}}; };
            services.saveVaultItem = [](const Json&, const QString&) {};
            services.deleteVaultItem = [this](const QString& account) {
                std::lock_guard lock(m_guard);
                m_deleted.append(account);
            };
            services.surfaces.makeReader = [this](const ConnectionReaderOptions& options) {
                auto reader = std::make_unique<WaitingReader>(options.connection);
                readers.push_back(reader.get());
                return reader;
            };
            services.surfaces.showLoginWindow = [this](std::shared_ptr<ConnectionReader>, std::function<void()> willClose) {
                ++windowsShown;
                auto window = std::make_unique<HandClosedWindow>(std::move(willClose));
                closeLoginWindow = [raw = window.get()] { raw->close(); };
                return window;
            };
            return std::make_unique<external::ExternalConnectionController>(runtime, services);
        };
    }

    std::vector<WaitingReader*> readers;
    int windowsShown = 0;
    std::function<void()> closeLoginWindow;

    QStringList deleted()
    {
        std::lock_guard lock(m_guard);
        return m_deleted;
    }

    // Syncs, lets the test edit the registry the sync wrote, and opens the
    // platforms in Settings.
    void openPlatforms(const std::function<void(Json&)>& editRegistry = {})
    {
        const EngineResult sync = runStandIn();
        ASSERT_EQ(sync.exitStatus, 0) << sync.output.toStdString();
        if (editRegistry) {
            Json registry = project.readJson(QStringLiteral("data/external_grade_state.json"));
            editRegistry(registry);
            project.writeDocument(QStringLiteral("external_grade_state.json"), registry);
        }
        useStoreScenario();
        openWindow(GetParam());
        openPlatformRows();
    }

    // The first shown connection row holding a button with this title, and the button.
    std::pair<QQuickItem*, QQuickItem*> rowButton(const QString& title)
    {
        for (QQuickItem* row : findShownWithPrefix(QStringLiteral("externalConnection-"))) {
            for (QQuickItem* item : findShownWithPrefixIn(row, QStringLiteral("externalButton-"))) {
                if (visibleText(item) == title)
                    return {row, item};
            }
        }
        QStringList offered;
        for (QQuickItem* row : findShownWithPrefix(QStringLiteral("externalConnection-"))) {
            QStringList texts;
            for (QQuickItem* item : findShownWithPrefixIn(row, QStringLiteral("externalButton-")))
                texts.append(visibleText(item));
            offered.append(row->objectName() + QStringLiteral(": ") + texts.join(QStringLiteral(", ")));
        }
        throw DrivenFailure("no connection row offers " + title.toStdString() + "; the rows offer:\n"
                            + offered.join(QLatin1Char('\n')).toStdString());
    }

    // The shown row whose heading is this course, and its button with this title.
    QQuickItem* courseRow(const QString& course)
    {
        for (QQuickItem* row : findShownWithPrefix(QStringLiteral("externalConnection-"))) {
            if (visibleText(row).startsWith(course + QLatin1Char('\n')))
                return row;
        }
        throw DrivenFailure("no connection row for " + course.toStdString());
    }
    QQuickItem* courseRowButton(const QString& course, const QString& title)
    {
        QQuickItem* row = courseRow(course);
        for (QQuickItem* item : findShownWithPrefixIn(row, QStringLiteral("externalButton-"))) {
            if (visibleText(item) == title)
                return item;
        }
        throw DrivenFailure("the " + course.toStdString() + " row offers no " + title.toStdString() + ":\n"
                            + visibleText(row).toStdString());
    }

    QList<QQuickItem*> findShownWithPrefixIn(QQuickItem* scope, const QString& prefix)
    {
        QList<QQuickItem*> found;
        for (QQuickItem* item : findShownWithPrefix(prefix)) {
            for (QQuickItem* parent = item; parent; parent = parent->parentItem()) {
                if (parent == scope) {
                    found.append(item);
                    break;
                }
            }
        }
        return found;
    }

    // What the student sees, in <build>/screenshots for a reviewer.


private:
    std::mutex m_guard;
    QStringList m_deleted;
};

TEST_P(PlatformButtons, DisconnectAsksThenRetiresTheSessionAndTheEngineDropsTheConnection)
{
    useEngineController();
    openPlatforms();
    auto [row, disconnect] = rowButton(text("断开", "Disconnect"));
    const QString rowName = row->objectName();
    const QString before = visibleText(row);

    // Cancelled: the question goes away and nothing is asked of the engine.
    click(disconnect);
    waitUntil([&] { return isShown("confirmationAlertConfirm"); }, "the disconnect question");
    const QString question = visibleText("confirmationAlertMessage");
    EXPECT_TRUE(question.startsWith(text("断开 ", "Disconnect ")) && question.endsWith(text("？", "?")))
        << question.toStdString();
    // The courses that share the platform and its credential.
    const QString informative = visibleText("confirmationAlertText");
    EXPECT_TRUE(informative.startsWith(text("将影响 ", "This affects "))
                && informative.endsWith(text(" 门课程。已同步的历史成绩会保留，但标记为需要重新核验。",
                                             ". Synced grade history is kept but marked for re-verification."))
                && !informative.startsWith(text("将影响 0 ", "This affects 0 ")))
        << informative.toStdString();
    EXPECT_EQ(visibleText("confirmationAlertConfirm"), text("断开连接", "Disconnect"));
    click("confirmationAlertCancel");
    waitUntil([&] { return !isShown("confirmationAlertConfirm"); }, "the question to close");
    settle();
    EXPECT_TRUE(loggedRequests(QStringLiteral("--external-source-action")).empty());
    EXPECT_EQ(visibleText(find(rowName)), before);

    // Confirmed: prepare, retire the saved session, disconnect.
    click(rowButton(text("断开", "Disconnect")).second);
    waitUntil([&] { return isShown("confirmationAlertConfirm"); }, "the disconnect question");
    window->resize(700, 500);
    settle();
    saveScreenshot(QStringLiteral("disconnect-alert"));
    click("confirmationAlertConfirm");
    waitUntil([&] { return externalMessage().contains(QStringLiteral("已断开")); }, "the engine's answer");
    const JsonList requests = loggedRequests(QStringLiteral("--external-source-action"));
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(stringValue(requests[0], "action"), "prepare_disconnect");
    EXPECT_EQ(stringValue(requests[1], "action"), "disconnect_platform");
    EXPECT_EQ(deleted(), QStringList({stringValue(requests[0], "credential_id")}));
    // The row now says so and offers no disconnect.
    waitForReload([&] { return visibleText(find(rowName)).contains(text("未连接", "Not connected")); },
                  "the row's new state");
    for (QQuickItem* button : findShownWithPrefixIn(find(rowName), QStringLiteral("externalButton-")))
        EXPECT_NE(visibleText(button), text("断开", "Disconnect"));
}

// A disconnect that finds the platform's browser profile still held (its
// sign-in window open, or a check reading with it) keeps the connection and
// says how to finish: there is nothing to authorise.
TEST_P(PlatformButtons, ADisconnectWhileThePlatformIsInUseSaysToCloseItsWindowOrWait)
{
    int clears = 0;
    makeController = [&clears](const ExternalRuntime& runtime) {
        ConnectionControllerServices services;
        services.deleteVaultItem = [](const QString&) {};
        // The profile's lock is held elsewhere, so its clear cannot run.
        services.surfaces.clearPersistentDataStore = [&clears](const Json&, std::function<void(bool)> done) {
            ++clears;
            runOnMainThread([done] { done(false); });
        };
        return std::make_unique<external::ExternalConnectionController>(runtime, services);
    };
    openPlatforms([](Json& registry) {
        registry["connections"] = Json::array({Json{{"id", "piazza-1"}, {"source_platform", "Piazza"},
                                                    {"course_code", "MATH 101"}, {"reader_kind", "generic"},
                                                    {"state", "connected"}, {"credential_id", "piazza-main"}}});
    });
    click(rowButton(text("断开", "Disconnect")).second);
    waitUntil([&] { return isShown("confirmationAlertConfirm"); }, "the disconnect question");
    click("confirmationAlertConfirm");
    const QString inUse = QStringLiteral(
        "已停止自动检查，但该平台仍在使用中，本机连接尚未清理完成。请关闭它的连接窗口或等待检查结束后再次点断开。");
    waitUntil([&] { return externalMessage().endsWith(inUse); }, "the unfinished disconnect");
    EXPECT_FALSE(externalMessage().contains(QStringLiteral("授权"))) << externalMessage().toStdString();
    EXPECT_EQ(clears, 1);
    const JsonList requests = loggedRequests(QStringLiteral("--external-source-action"));
    ASSERT_EQ(requests.size(), 1u) << "the engine keeps the connection";
    EXPECT_EQ(stringValue(requests[0], "action"), "prepare_disconnect");
    // The row still offers the disconnect that finishes the work.
    EXPECT_NO_THROW(rowButton(text("断开", "Disconnect")));
}

// The question before a disconnect as a keyboard meets it: both answers on
// the walk, and Escape cancels back onto the button that asked.
TEST_P(PlatformButtons, TheDisconnectQuestionIsWalkedWithTheKeyboard)
{
    useEngineController();
    openPlatforms();
    walkSheetFrom(rowButton(text("断开", "Disconnect")).second, "confirmationAlertConfirm");
    settle();
    EXPECT_TRUE(loggedRequests(QStringLiteral("--external-source-action")).empty());
}

TEST_P(PlatformButtons, ForgetSavedSignInAsksThenForgetsIt)
{
    useEngineController();
    const QString password = QStringLiteral("password.0E8D2A9C-1111-4222-8333-944455556666");
    openPlatforms([&](Json& registry) {
        registry["connections"].push_back(Json{{"id", "piazza-1"}, {"source_platform", "Piazza"}, {"course_code", "MATH 101"},
                                               {"reader_kind", "generic"}, {"state", "connected"},
                                               {"credential_id", "piazza-main"},
                                               {"password_credential_id", password.toStdString()}});
    });
    auto [row, forget] = rowButton(text("忘记登录信息", "Forget saved sign-in"));
    const QString rowName = row->objectName();
    EXPECT_TRUE(visibleText(row).contains(text("登录已保存", "Sign-in saved")));
    click(forget);
    waitUntil([&] { return isShown("confirmationAlertConfirm"); }, "the forget question");
    EXPECT_EQ(visibleText("confirmationAlertMessage"), QStringLiteral("忘记此平台的登录信息？"));
    EXPECT_EQ(visibleText("confirmationAlertConfirm"), QStringLiteral("忘记登录信息"));
    click("confirmationAlertConfirm");
    // The engine's sentence, marked as untranslated in English.
    waitUntil([&] { return externalMessage().endsWith(QStringLiteral("已忘记保存的登录信息。")); }, "the engine's answer");
    EXPECT_EQ(externalMessage().startsWith(QStringLiteral("Service response (original text): ")), !chinese());
    EXPECT_EQ(deleted(), QStringList({password}));
    const JsonList requests = loggedRequests(QStringLiteral("--external-source-action"));
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(stringValue(requests[0], "action"), "prepare_forget_login");
    EXPECT_EQ(stringValue(requests[1], "action"), "forget_login_metadata");
    waitForReload([&] { return !visibleText(find(rowName)).contains(text("登录已保存", "Sign-in saved")); },
              "the saved sign-in line to go");
    EXPECT_THROW(rowButton(text("忘记登录信息", "Forget saved sign-in")), DrivenFailure);
}

TEST_P(PlatformButtons, ReadOnlyProjectAsksNothing)
{
    useEngineController();
    openPlatforms();
    Json config = project.readJson(QStringLiteral("config.json"));
    config["daily_writes_enabled"] = false;
    project.writeConfig(config);
    click(rowButton(text("断开", "Disconnect")).second);
    settle();
    EXPECT_FALSE(isShown("confirmationAlertConfirm"));
    EXPECT_TRUE(externalMessage().isEmpty()) << externalMessage().toStdString();
    EXPECT_TRUE(loggedRequests(QStringLiteral("--external-source-action")).empty());
}

TEST_P(PlatformButtons, GradeCsvImportGoesThroughTheFileChooser)
{
    project.writeFile(QStringLiteral("grades.csv"), "title,score,points_possible\nQuiz 1,8,10\n");
    QStringList asked;
    fileChooser = [&](const FileChooserRequest& request, FileChooserAnswer answer) {
        asked.append(request.message);
        answer(project.filePath(QStringLiteral("grades.csv")));
    };
    openPlatforms();
    click(rowButton(text("导入个人成绩 CSV", "Import personal grades CSV")).second);
    // The engine's answer is one the program knows: in the interface language.
    waitUntil([&] { return externalMessage().contains(text("已保存 1 条导入候选", "Saved 1 import candidate.")); },
              "the import's answer");
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.front().startsWith(text("仅导入本人该课程的成绩。", "Import only your own grades for this course.")));
    const JsonList requests = loggedRequests(QStringLiteral("--external-source-action"));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(stringValue(requests[0], "action"), "import_csv");
}

// Through the window's own sheet, a grade CSV the student may not read is
// named there as a file that could not be opened (the mode bind the test
// also when it runs as root): the sheet stays and nothing is imported.
TEST_P(PlatformButtons, AGradeCsvTheStudentMayNotReadIsNamedInTheSheet)
{
    project.writeFile(QStringLiteral("grades.csv"), "title,score,points_possible\nQuiz 1,8,10\n");
    const QByteArray csv = QFile::encodeName(project.filePath(QStringLiteral("grades.csv")));
    ASSERT_EQ(::chmod(csv.constData(), 0), 0);
    const auto reopen = qScopeGuard([&] { ::chmod(csv.constData(), 0600); });
    openPlatforms();
    click(rowButton(text("导入个人成绩 CSV", "Import personal grades CSV")).second);
    waitUntil([&] { return isShown("openFileSheet"); }, "the open sheet");
    const FileModesEnforced enforced;
    ASSERT_FALSE(enforced.failed());
    typeText(project.filePath(QStringLiteral("grades.csv")));
    pressKey(Qt::Key_Return);
    settle();
    ASSERT_TRUE(isShown("openFileProblem")) << "the sheet says nothing: " << externalMessage().toStdString();
    EXPECT_EQ(visibleText("openFileProblem"),
              text("未能打开文件“%1”。", "The file “%1” couldn’t be opened.").arg(project.filePath(QStringLiteral("grades.csv"))));
    EXPECT_TRUE(isShown("openFileSheet"));
    pressKey(Qt::Key_Escape);
    waitUntil([&] { return !isShown("openFileSheet"); }, "the sheet cancelled");
    settle();
    EXPECT_TRUE(externalMessage().isEmpty()) << externalMessage().toStdString();
    EXPECT_TRUE(loggedRequests(QStringLiteral("--external-source-action")).empty());
}

TEST_P(PlatformButtons, CheckButtonsAskTheControllerForThatConnection)
{
    // An automatic connection on a platform without a header of its own
    // has its check on its row; Gradescope's automatic connection (the
    // demo's first) is checked from the platform's header.
    QString gradescope;
    openPlatforms([&](Json& registry) {
        for (const Json& record : dictionaryArrayValue(registry, "connections")) {
            if (gradescope.isEmpty() && stringValue(record, "source_platform") == u"Gradescope"
                && lenientBoolValue(record, "automatic_connection"))
                gradescope = stringValue(record, "id");
        }
        registry["connections"].push_back(Json{{"id", "ww-auto"}, {"source_platform", "WeBWorK"},
                                               {"automatic_connection", true}, {"state", "connected"},
                                               {"credential_id", "ww-main"}});
    });
    ASSERT_FALSE(gradescope.isEmpty()) << "the demo school connects Gradescope automatically";
    const int before = controllerLog->backgroundChecks;
    click(rowButton(text("检查任务与成绩", "Check tasks and grades")).second);
    waitUntil([&] { return controllerLog->backgroundChecks == before + 1; }, "the row's check");
    EXPECT_EQ(controllerLog->checkedIds.last(), "ww-auto");
    QQuickItem* header = nullptr;
    for (QQuickItem* button : findShownWithPrefix(QStringLiteral("externalButton-"))) {
        if (visibleText(button) == text("检查成绩与课程匹配", "Check grades and course matches"))
            header = button;
    }
    ASSERT_NE(header, nullptr);
    click(header);
    waitUntil([&] { return controllerLog->backgroundChecks == before + 2; }, "the platform's check");
    EXPECT_EQ(controllerLog->checkedIds.last(), gradescope);
}

// With a controller that opens login windows the rows offer connecting:
// pressing it asks the engine to begin, opens the window and holds the
// login lock; closing the window by hand reports the cancellation, and the
// row reads as it did before, not as still connecting. The row's check
// runs through the controller to the engine.
TEST_P(PlatformButtons, ConnectOpensTheLoginWindowAndTheCheckReachesTheEngine)
{
    useWindowController();
    openPlatforms([&](Json& registry) {
        registry["connections"].push_back(Json{{"id", "ww-new"}, {"source_platform", "WeBWorK"}, {"course_code", "MAT 135"},
                                               {"reader_kind", "webwork"}, {"state", "not_connected"},
                                               {"entry_url", "https://webwork.demo-university.example/c"}});
        registry["connections"].push_back(Json{{"id", "ww-auto"}, {"source_platform", "WeBWorK"}, {"course_code", "MAT 137"},
                                               {"reader_kind", "webwork"}, {"automatic_connection", true},
                                               {"state", "connected"}, {"credential_id", "ww-main"}});
    });
    const QString connect = text("连接 / 重新登录", "Connect / sign in again");
    click(courseRowButton(QStringLiteral("MAT 135"), connect));
    waitUntil([&] { return windowsShown == 1; }, "the login window");
    JsonList requests = loggedRequests(QStringLiteral("--external-source-action"));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(stringValue(requests[0], "action"), "begin_connection");
    EXPECT_EQ(stringValue(requests[0], "id"), "ww-new");
    const QString attempt = stringValue(requests[0], "credential_id");
    const QString loginLock = QDir(project.path()).filePath(QStringLiteral("cache/external-login.lock"));
    EXPECT_FALSE(tryExclusiveFileLock(loginLock).has_value());
    waitForReload([&] { return externalMessage().contains(QStringLiteral("请在打开的窗口中登录 WeBWorK")); }, "the engine's answer");
    waitForReload([&] { return visibleText(courseRow(QStringLiteral("MAT 135"))).contains(text("正在连接", "Connecting")); },
                  "the row to read connecting");

    closeLoginWindow();
    waitUntil([&] { return loggedRequests(QStringLiteral("--external-source-action")).size() == 2; }, "the cancel");
    requests = loggedRequests(QStringLiteral("--external-source-action"));
    EXPECT_EQ(stringValue(requests[1], "action"), "connection_failure");
    EXPECT_EQ(stringValue(requests[1], "reason"), "cancelled");
    EXPECT_EQ(stringValue(requests[1], "credential_id"), attempt);
    waitUntil([&] { return deleted().contains(attempt); }, "the attempt's item removed");
    // The cancel's answer reloads the rows; a press before that lands on a
    // row that is about to be rebuilt.
    waitForReload([&] { return externalMessage().contains(QStringLiteral("连接未完成")); }, "the engine's answer to the cancel");
    // The sign-in ends, and its lock goes, once the engine has answered.
    std::optional<int> free;
    waitUntil([&] { return (free = tryExclusiveFileLock(loginLock)).has_value(); }, "the sign-in's lock to go");
    releaseFileLock(*free);
    // The attempt is over: the row no longer says it is connecting and
    // offers connecting again; the automatic row keeps its check.
    waitForReload([&] { return visibleText(courseRow(QStringLiteral("MAT 135"))).contains(text("未连接", "Not connected")); },
                  "the row's state before the attempt");
    EXPECT_FALSE(visibleText(courseRow(QStringLiteral("MAT 135"))).contains(text("正在连接", "Connecting")));
    EXPECT_NO_THROW(courseRowButton(QStringLiteral("MAT 135"), connect));

    // The row's check: the hidden browser reads the page, the engine hears of it.
    const std::size_t made = readers.size();
    const QString check = text("检查任务与成绩", "Check tasks and grades");
    waitForReload([&] {
        try {
            courseRowButton(QStringLiteral("MAT 137"), check);
            return true;
        } catch (const DrivenFailure&) {
            return false;
        }
    }, "a connected row's check");
    click(courseRowButton(QStringLiteral("MAT 137"), check));
    waitUntil([&] { return readers.size() == made + 1 && readers.back()->started; }, "the check's browser");
    readers.back()->completion(Json{{"page", "grades"}}, QString());
    waitUntil([&] { return loggedRequests(QStringLiteral("--external-source-action")).size() == 3; }, "the check result");
    const JsonList after = loggedRequests(QStringLiteral("--external-source-action"));
    EXPECT_EQ(stringValue(after[2], "action"), "check_result");
    EXPECT_EQ(stringValue(after[2], "id"), "ww-auto");
    waitForReload([&] { return externalMessage().contains(QStringLiteral("WeBWorK 已检查")); }, "the check's answer");
}

// Gradescope's check, as the student follows it: while it runs the
// platform says it is checking; when the platform cannot be reached it
// reads as unavailable and says why, and what to do.
TEST_P(PlatformButtons, ThePlatformCheckShowsItRunsAndWhyItFailed)
{
    useWindowController();
    openPlatforms();
    const auto gradescope = [&]() -> QString {
        for (QQuickItem* header : findShownWithPrefix(QStringLiteral("externalPlatform-"))) {
            const QString shown = visibleText(header);
            if (shown.startsWith(QStringLiteral("Gradescope\n")))
                return shown;
        }
        return QString();
    };
    ASSERT_TRUE(gradescope().contains(text("✓ 已连接 · 多门课程共用本人登录", "✓ Connected · your sign-in is shared across courses")))
        << gradescope().toStdString();
    const QString checking = text("正在检查来源…", "Checking sources…");
    EXPECT_FALSE(gradescope().contains(checking));

    QQuickItem* check = nullptr;
    for (QQuickItem* button : findShownWithPrefix(QStringLiteral("externalButton-"))) {
        if (visibleText(button) == text("检查成绩与课程匹配", "Check grades and course matches"))
            check = button;
    }
    ASSERT_NE(check, nullptr);
    const std::size_t made = readers.size();
    click(check);
    waitUntil([&] { return readers.size() > made && readers[made]->started; }, "the check's browser");
    waitUntil([&] { return gradescope().contains(checking); }, "the platform saying it is checking");

    // Every connection of the account is read in turn; none can be reached.
    std::size_t answered = made;
    waitUntil([&] {
        if (answered < readers.size() && readers[answered]->started)
            readers[answered++]->completion(std::nullopt, QStringLiteral("network_unavailable"));
        return !gradescope().contains(checking);
    }, "the check's end");
    const JsonList requests = loggedRequests(QStringLiteral("--external-source-action"));
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(stringValue(requests.front(), "action"), "connection_failure");
    EXPECT_EQ(stringValue(requests.front(), "reason"), "network_unavailable");
    waitForReload([&] { return gradescope().contains(text("暂不可用 · 最近数据保留", "Unavailable · recent records retained")); },
                  "the platform's state after the check");
    EXPECT_TRUE(gradescope().contains(text("原因：网络或平台暂时无法连接；请检查网络后再点检查。",
                                           "Reason: The network or the platform could not be reached. Check your network, then check again.")))
        << gradescope().toStdString();
    EXPECT_FALSE(gradescope().contains(checking));
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, PlatformButtons, ::testing::Values(UILanguage::Chinese, UILanguage::English),
                         [](const auto& info) { return std::string(info.param == UILanguage::Chinese ? "zh" : "en"); });

} // namespace
} // namespace fw::test
