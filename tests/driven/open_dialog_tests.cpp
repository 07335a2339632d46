// The window's own open dialog, where no desktop dialog answers (importing
// a timetable picture or file): its buttons speak the interface language.
#include "support/driven_window.h"

namespace fw::test {
namespace {

// Runs once per interface language: opens the window on synced data, presses the Schedule page's
// import button and compares the window's text lines before and after to tell when the dialog is
// up.
class OpenDialog : public DrivenWindowTest, public ::testing::WithParamInterface<UILanguage> {};

TEST_P(OpenDialog, ItsButtonsSpeakTheInterfaceLanguage)
{
    const bool chinese = GetParam() == UILanguage::Chinese;
    openSyncedWindow(GetParam());
    window->resize(1000, 800);
    click("sidebarRow-schedule");
    waitUntil([&] { return isShown(QStringLiteral("scheduleImportButton")); }, QStringLiteral("the Schedule page"));
    const QStringList before = windowText().split(u'\n');
    click("scheduleImportButton");
    // At least three new lines must appear: if the page showed 40, the wait ends at 43.
    waitUntil([&] { return windowText().split(u'\n').size() > before.size() + 2; }, QStringLiteral("the open dialog"));
    settle();
    const QStringList shown = windowText().split(u'\n');
    // The list is matched by whole lines, so a longer line that merely includes the word does not
    // count.
    EXPECT_TRUE(shown.contains(chinese ? QStringLiteral("打开") : QStringLiteral("Open"))) << windowText().toStdString();
    EXPECT_TRUE(shown.contains(chinese ? QStringLiteral("取消") : QStringLiteral("Cancel"))) << windowText().toStdString();
    if (chinese) {
        // A Chinese label could appear beside an untranslated one, so the English words must also
        // be absent.
        for (const char* english : {"Open", "Cancel", "Save"})
            EXPECT_FALSE(shown.contains(QString::fromUtf8(english))) << english;
    }
    pressKey(Qt::Key_Escape);
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, OpenDialog, ::testing::Values(UILanguage::Chinese, UILanguage::English),
                         [](const auto& info) { return info.param == UILanguage::Chinese ? "Chinese" : "English"; });

} // namespace
} // namespace fw::test
