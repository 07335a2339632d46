// The program's own messages in the language the student chose, and the
// names of things as a student knows them: the background sync's failure
// and a grade import's answer in English, where a task comes from in
// Chinese, and the external platforms by their names rather than the
// registry's keys ("Gradescope", never "gradescope").
#include "support/driven_window.h"

#include "app/background_sync_installer.h"
#include "external/external_connection_controller.h"

#include <QDirIterator>
#include <QRegularExpression>

namespace fw::test {
namespace {

class InterfaceLanguageTexts : public DrivenWindowTest, public ::testing::WithParamInterface<UILanguage> {
protected:
    bool chinese() const { return GetParam() == UILanguage::Chinese; }
    QString text(const char* zh, const char* en) const { return QString::fromUtf8(chinese() ? zh : en); }

    void openSettings()
    {
        click("sidebarRow-settings");
        waitUntil([&] { return isShown("settingsPage"); }, "the Settings page");
    }
    QString externalMessage() const { return isShown("externalMessage") ? visibleText("externalMessage") : QString(); }
};

TEST_P(InterfaceLanguageTexts, ABackgroundSyncThatCannotStartSaysSoInTheInterfaceLanguage)
{
    // The real installer copies the program into the home folder and writes
    // units under its configuration: a home of its own keeps the student's
    // untouched and the two languages, run side by side, apart.
    TempProject home;
    ScopedEnv homeEnv("HOME", home.path().toUtf8());
    ScopedEnv configEnv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    // The service manager refuses every command.
    agents.answer = [](const QStringList&) { return std::optional<int>(1); };
    agentInstaller = installBackgroundSync;
    openSyncedWindow(GetParam());
    openSettings();
    click("backgroundSyncToggle");
    waitUntil([&] { return isShown("mainErrorText"); }, "the installation's failure");
    EXPECT_EQ(visibleText("mainErrorText"), text("后台扫描未能启用，请在设置中重新开启。",
                                                 "Background checks could not be turned on. Turn them on again in Settings."));
    // The copy and the refused unit went to the private home.
    EXPECT_TRUE(QFileInfo::exists(home.filePath(QStringLiteral(".local/lib/fernwhistle/Fernwhistle"))));
    EXPECT_TRUE(QDirIterator(home.path(), {QStringLiteral("*.service")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories).hasNext());
}

TEST_P(InterfaceLanguageTexts, AGradeImportAnswersInTheInterfaceLanguage)
{
    project.writeFile(QStringLiteral("grades.csv"), "title,score,points_possible\nQuiz 1,8,10\nQuiz 2,9,10\n");
    fileChooser = [&](const FileChooserRequest&, FileChooserAnswer answer) {
        answer(project.filePath(QStringLiteral("grades.csv")));
    };
    useStoreScenario();
    openSyncedWindow(GetParam());
    openSettings();
    click(findIn(find("sourcesGroup"), "disclosureToggle"));
    QQuickItem* import = nullptr;
    waitUntil([&] {
        for (QQuickItem* button : findShownWithPrefix(QStringLiteral("externalButton-"))) {
            if (visibleText(button) == text("导入个人成绩 CSV", "Import personal grades CSV"))
                import = button;
        }
        return import != nullptr;
    }, "a connection's CSV import");
    click(import);
    waitUntil([&] { return !externalMessage().isEmpty(); }, "the import's answer");
    EXPECT_EQ(externalMessage(), text("已保存 2 条导入候选，未计入总评。",
                                      "Saved 2 import candidates. They do not count toward the overall grade."));
}

TEST_P(InterfaceLanguageTexts, ATasksSourceIsNamedInTheInterfaceLanguage)
{
    openSyncedWindow(GetParam());
    window->resize(1000, 800);
    waitUntil([&] { return isShown(QStringLiteral("fusion-open-task")); }, "the next deadline");
    // A Canvas assignment's detail sheet.
    const TaskItem task = *std::find_if(store->tasks().begin(), store->tasks().end(), [](const TaskItem& item) {
        return stringValue(item.data, "type") == u"assignment" && !item.isUnverifiedCalendarEvent();
    });
    store->setSelectedTask(task);
    waitUntil([&] { return windowText().contains(text("来源：", "Source: ")); }, "the task's detail");
    const QString shown = windowText();
    EXPECT_TRUE(shown.contains(text("Canvas · 作业", "Canvas · Assignment"))) << shown.toStdString();
    if (chinese()) {
        EXPECT_FALSE(shown.contains(QStringLiteral("Canvas · Assignment")));
    }
}

TEST_P(InterfaceLanguageTexts, PlatformsGoByTheirNames)
{
    // The connection controller that asks before a disconnect.
    makeController = [](const ExternalRuntime& runtime) {
        return std::make_unique<external::ExternalConnectionController>(runtime, ConnectionControllerServices{});
    };
    useStoreScenario();
    openSyncedWindow(GetParam());
    openSettings();
    click(findIn(find("sourcesGroup"), "disclosureToggle"));
    waitUntil([&] { return isShown(QStringLiteral("externalPlatformList")); }, "the external platforms");
    const QString platforms = visibleText(QStringLiteral("externalPlatformList"));
    for (const char* name : {"Gradescope", "WeBWorK"})
        EXPECT_TRUE(platforms.contains(QString::fromUtf8(name) + u'\n')) << name << " in\n" << platforms.toStdString();
    for (const char* key : {"\ngradescope", "\nwebwork", "\nmathmatize"})
        EXPECT_FALSE(platforms.contains(QString::fromUtf8(key))) << key;

    // The question before a disconnect names the platform too.
    QQuickItem* disconnect = nullptr;
    for (QQuickItem* button : findShownWithPrefix(QStringLiteral("externalButton-"))) {
        if (!disconnect && visibleText(button) == text("断开", "Disconnect"))
            disconnect = button;
    }
    ASSERT_NE(disconnect, nullptr) << "a connection offers a disconnect";
    click(disconnect);
    waitUntil([&] { return isShown("confirmationAlertConfirm"); }, "the disconnect question");
    const QString question = visibleText("confirmationAlertMessage");
    const QRegularExpression named(chinese() ? QStringLiteral("^断开 (Gradescope|WeBWorK|Mathmatize)？$")
                                             : QStringLiteral("^Disconnect (Gradescope|WeBWorK|Mathmatize)\\?$"));
    EXPECT_TRUE(named.match(question).hasMatch()) << question.toStdString();
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, InterfaceLanguageTexts,
                         ::testing::Values(UILanguage::Chinese, UILanguage::English),
                         [](const auto& info) { return info.param == UILanguage::Chinese ? "Chinese" : "English"; });

} // namespace
} // namespace fw::test
