// Preferences the program cannot write: the Today mode and layout and the
// interface language stay as they were and the student is told they were
// not saved; once the preferences can be written again, the next change is
// saved and the notice goes.
#include "support/driven_window.h"

#include <QAccessibleActionInterface>
#include <QAccessibleInterface>

namespace fw::test {
namespace {

// Each test runs once per language and follows one pattern: block writes, try a change, check that
// the old state and a notice are shown, then allow writes and repeat by the same or another input.
class UnsavedPreferences : public DrivenWindowTest, public ::testing::WithParamInterface<UILanguage> {
protected:
    bool chinese() const { return GetParam() == UILanguage::Chinese; }
    QString tr(const char* zh, const char* en) const { return QString::fromUtf8(chinese() ? zh : en); }
    // The last visible match in findAll's order decides, and hidden copies are skipped. With no
    // visible match the result is false, so expecting false means something only where the control
    // is known to be shown.
    bool checked(const QString& name) const
    {
        bool value = false;
        for (QQuickItem* item : findAll(name)) {
            if (item->isVisible())
                value = item->property("checked").toBool();
        }
        return value;
    }
};

TEST_P(UnsavedPreferences, TodayModeAndLayoutThatCannotBeSavedStayAndSaySo)
{
    openSyncedWindow(GetParam());
    waitUntil([&] { return isShown(QStringLiteral("todayPage")); }, QStringLiteral("the Today page"));
    const QString pageNotice = tr("界面偏好未保存，请检查本地文件权限。",
                                  "Display preferences were not saved. Check local file permissions.");
    const QString editorNotice = tr("布局未保存，请检查本地文件访问权限。", "Layout was not saved. Check local file permissions.");
    // The notice must be absent at the start, or the wait below could succeed without the refused
    // click.
    EXPECT_FALSE(windowText().contains(pageNotice));

    setSettingsWritable(false);
    click(QStringLiteral("fusion-today-mode-detailed"));
    waitUntil([&] { return visibleText(QStringLiteral("todayPage")).contains(pageNotice); },
              QStringLiteral("the page's not-saved notice"));
    // Checked only after the notice has appeared: the mode looks the same before the click is
    // handled, so an earlier check would prove nothing.
    EXPECT_TRUE(checked(QStringLiteral("fusion-today-mode-simple"))) << "the unsaved mode is shown";
    EXPECT_FALSE(isShown(QStringLiteral("fusion-module-card-exams")));

    click(QStringLiteral("fusion-customize-layout"));
    waitUntil([&] { return isShown(QStringLiteral("fusion-layout-editor")); }, QStringLiteral("the layout editor"));
    // No module has been touched yet, so this notice comes from the refused mode change.
    EXPECT_TRUE(visibleText(QStringLiteral("fusion-layout-editor")).contains(editorNotice));
    // A screen reader's toggle of a module is not kept either.
    QAccessibleInterface* timeline = accessible(find(QStringLiteral("fusion-module-timeline")));
    ASSERT_TRUE(timeline && timeline->actionInterface());
    timeline->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    // The expected outcome is no change and the notice is already up, so there is no condition to
    // wait for; pending events are run instead.
    QCoreApplication::processEvents();
    EXPECT_FALSE(checked(QStringLiteral("fusion-module-timeline")));
    EXPECT_TRUE(visibleText(QStringLiteral("fusion-layout-editor")).contains(editorNotice));
    saveScreenshot(QStringLiteral("today-layout-not-saved"));

    // Writable again: the keyboard's toggle is saved and both notices go.
    setSettingsWritable(true);
    // Looked up afresh, because the editor replaces its rows on changes. Space goes to whatever
    // holds the focus.
    find(QStringLiteral("fusion-module-timeline"))->forceActiveFocus();
    pressKey(Qt::Key_Space);
    waitUntil([&] { return checked(QStringLiteral("fusion-module-timeline")); }, QStringLiteral("timeline ticked"));
    EXPECT_FALSE(visibleText(QStringLiteral("fusion-layout-editor")).contains(editorNotice));
    click(QStringLiteral("fusion-layout-close"));
    waitUntil([&] { return !isShown(QStringLiteral("fusion-layout-editor")); }, QStringLiteral("the editor closed"));
    // The mode was not clicked again, so one successful layout save clears the page's notice too.
    EXPECT_FALSE(windowText().contains(pageNotice));

    closeWindow();
    openWindow(GetParam());
    waitUntil([&] { return isShown(QStringLiteral("fusion-module-card-timeline")); },
              QStringLiteral("the saved timeline after a restart"));
    // The refused Detailed choice must not have been written along with the later timeline save.
    EXPECT_TRUE(checked(QStringLiteral("fusion-today-mode-simple")));
}

TEST_P(UnsavedPreferences, ALanguageThatCannotBeSavedIsNotSwitchedAndSaysSo)
{
    const UILanguage other = chinese() ? UILanguage::English : UILanguage::Chinese;
    openSyncedWindow(GetParam());
    click(QStringLiteral("sidebarRow-settings"));
    waitUntil([&] { return isShown(QStringLiteral("settingsPage")); }, QStringLiteral("the Settings page"));
    const QString notice = tr("语言偏好未能保存，请重试。", "Could not save the language preference. Try again.");

    setSettingsWritable(false);
    // Option 0 is Chinese and option 1 English, so a Chinese run clicks 1: always the language not
    // in use.
    click(chinese() ? "languageOption-1" : "languageOption-0");
    waitUntil([&] { return windowText().contains(notice); }, QStringLiteral("the language row's notice"));
    EXPECT_EQ(languagePreference().current(), GetParam());

    setSettingsWritable(true);
    click(chinese() ? "languageOption-1" : "languageOption-0");
    waitUntil([&] { return languagePreference().current() == other; }, QStringLiteral("the language switch"));
    EXPECT_FALSE(windowText().contains(notice));
    // After the switch the old wording could vanish merely by being translated, so the notice is
    // looked for in the new language as well.
    EXPECT_FALSE(windowText().contains(QString::fromUtf8(chinese() ? "Could not save the language preference. Try again."
                                                                   : "语言偏好未能保存，请重试。")));
}

TEST_P(UnsavedPreferences, TheFirstLanguageChoiceThatCannotBeSavedKeepsTheChooser)
{
    project.writeConfig({{"product_name", "Fernwhistle"}});
    // No language is passed, so the chooser opens. The test parameter here picks the button to
    // press, and the notice is bilingual whichever it is.
    openWindow(std::nullopt);
    ASSERT_TRUE(isShown(QStringLiteral("firstLanguageView")));
    const QString notice = QStringLiteral("无法保存语言选择 · Could not save your language choice");
    const QString button = chinese() ? QStringLiteral("chooseChinese") : QStringLiteral("chooseEnglish");

    setSettingsWritable(false);
    click(button);
    waitUntil([&] { return windowText().contains(notice); }, QStringLiteral("the chooser's notice"));
    EXPECT_TRUE(isShown(QStringLiteral("firstLanguageView")));
    EXPECT_FALSE(languagePreference().hasSavedChoice());

    setSettingsWritable(true);
    // Pressing the same button again shows that the refusal left the chooser usable.
    click(button);
    waitUntil([&] { return isShown(QStringLiteral("firstRunScreen")); }, QStringLiteral("the first-run form"));
    EXPECT_FALSE(isShown(QStringLiteral("firstLanguageView")));
    EXPECT_EQ(languagePreference().current(), GetParam());
}

// The lambda's result ends each test's name, as in
// TheFirstLanguageChoiceThatCannotBeSavedKeepsTheChooser/Chinese; GoogleTest needs these suffixes
// to be unique.
INSTANTIATE_TEST_SUITE_P(BothLanguages, UnsavedPreferences, ::testing::Values(UILanguage::Chinese, UILanguage::English),
                         [](const auto& info) {
                             return info.param == UILanguage::Chinese ? std::string("Chinese") : std::string("English");
                         });

} // namespace
} // namespace fw::test
