// The main window's header as a student uses it, in both languages: the
// student Today header holds only the day and the layout switch; on the
// other pages the sync status label says what Settings says and opens the
// sync details; the quick check and the sidebar's help button are named
// buttons that the mouse, the keyboard and a screen reader can all use.
#include "support/driven_window.h"

#include "app/help/fernwhistle_help.h"
#include "app/help/help_selection.h"

#include <QAccessible>
#include <QRegularExpression>
#include <QScreen>

namespace fw::test {
namespace {

class Header : public DrivenWindowTest, public ::testing::WithParamInterface<UILanguage> {
protected:
    bool chinese() const { return GetParam() == UILanguage::Chinese; }
    QString text(const char* zh, const char* en) const { return QString::fromUtf8(chinese() ? zh : en); }
    static bool hasChinese(const QString& text) { return text.contains(QRegularExpression(QStringLiteral("[\\x{4e00}-\\x{9fff}]"))); }

    void TearDown() override
    {
        // The guide was built in this test's engine, which goes with it.
        delete FernwhistleHelp::shared().window();
        DrivenWindowTest::TearDown();
    }
};

TEST_P(Header, SyncLabelSaysWhatSettingsSaysAndOpensTheDetails)
{
    openSyncedWindow(GetParam());
    settle();
    // The student Today header has the day and the layout switch instead.
    EXPECT_TRUE(isShown("fusion-today-mode"));
    EXPECT_FALSE(isShown("headerSyncStatusLabel"));
    EXPECT_FALSE(isShown("quickCheckButton"));
    EXPECT_EQ(visibleText("headerTitle"), text("今天", "Today"));

    click("sidebarRow-courses");
    const QString headline = store->syncPresentation()->currentSyncHeadline();
    ASSERT_FALSE(headline.isEmpty());
    EXPECT_EQ(hasChinese(headline), chinese()) << headline.toStdString();
    EXPECT_FALSE(isShown("fusion-today-mode"));
    waitUntil([&] { return visibleText("headerSyncStatusLabel").endsWith(headline); }, "the headline in the header");

    click("sidebarRow-settings");
    waitUntil([&] { return isShown("settingsSyncStatusLabel"); }, "the Settings page's sync label");
    EXPECT_EQ(visibleText("settingsSyncStatusLabel"), visibleText("headerSyncStatusLabel"));

    // A click opens the details under the label; Escape closes them.
    click("headerSyncStatusLabel");
    waitUntil([&] { return isShown("syncDetailsTitle"); }, "the sync details");
    EXPECT_EQ(visibleText("syncDetailsTitle"), text("同步详情", "Sync details"));
    EXPECT_FALSE(visibleText("syncDetailsState").isEmpty());
    pressKey(Qt::Key_Escape);
    waitUntil([&] { return !isShown("syncDetailsTitle"); }, "the sync details to close");

    // The details' help button opens the guide at its sync topic.
    click("headerSyncStatusLabel");
    waitUntil([&] { return isShown("syncDetailsHelp"); }, "the details' help button");
    QAccessibleInterface* help = accessible(find("syncDetailsHelp"));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->text(QAccessible::Name), text("同步与来源核验帮助", "Sync and source verification help"));
    // The help symbol is the theme's icon, as on the sheets, not a "?" typed in.
    EXPECT_EQ(visibleText("syncDetailsHelp"), QString());
    click("syncDetailsHelp");
    waitUntil([] { return FernwhistleHelp::shared().window() && FernwhistleHelp::shared().window()->isVisible(); },
              "the guide");
    EXPECT_EQ(FernwhistleHelp::shared().selection()->topic(), HelpTopic::sync);
}

TEST_P(Header, QuickCheckIsANamedButtonWhoseTooltipNamesCtrlR)
{
    openSyncedWindow(GetParam());
    click("sidebarRow-activity");
    settle();
    QQuickItem* quick = find("quickCheckButton");
    QAccessibleInterface* button = accessible(quick);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->role(), QAccessible::Button);
    EXPECT_EQ(button->text(QAccessible::Name), text("刷新", "Refresh"));
    ASSERT_NE(button->actionInterface(), nullptr);
    EXPECT_TRUE(button->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));

    // The keyboard reaches the button, and its tooltip with the shortcut
    // shows while it has the keyboard focus; Space runs the quick check.
    for (int presses = 0; !quick->hasActiveFocus() && presses < 200; ++presses)
        pressKey(Qt::Key_Tab);
    ASSERT_TRUE(quick->hasActiveFocus()) << "the quick check is never reached with Tab";
    const QString tooltip = text("快速检查 Canvas（Ctrl+R）", "Quick Canvas check (Ctrl+R)");
    waitUntil([&] { return windowText().contains(tooltip); }, "the quick check's tooltip");
    ASSERT_FALSE(store->justSynced().has_value());
    pressKey(Qt::Key_Space);
    waitUntil([&] { return store->justSynced().has_value(); }, "the quick check's sync");
    settle();

    // A screen reader's press runs it again.
    store->setJustSynced(std::nullopt);
    waitUntil([&] { return quick->isEnabled(); }, "the quick check to be ready again");
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    waitUntil([&] { return store->justSynced().has_value(); }, "the second quick check");
    settle();
}

// The guide opens centred on the screen from the sidebar's help button, and
// typing in its search field and clicking the one match shows that topic.
TEST_P(Header, HelpOpensTheGuideCentredAndItsSearchFindsATopic)
{
    openSyncedWindow(GetParam());
    QAccessibleInterface* help = accessible(find("sidebarHelpButton"));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->role(), QAccessible::Button);
    EXPECT_EQ(help->text(QAccessible::Name), text("Fernwhistle 使用手册", "Fernwhistle guide"));

    // A guide window created by this click, whatever ran before in this process.
    delete FernwhistleHelp::shared().window();
    click("sidebarHelpButton");
    waitUntil([] { return FernwhistleHelp::shared().window() && FernwhistleHelp::shared().window()->isExposed(); },
              "the guide");
    QQuickWindow* guide = FernwhistleHelp::shared().window();
    EXPECT_EQ(FernwhistleHelp::shared().selection()->topic(), HelpTopic::start);
    const QRect screen = guide->screen()->availableGeometry();
    EXPECT_LE((guide->geometry().center() - screen.center()).manhattanLength(), 2)
        << "the guide opened at " << guide->x() << "," << guide->y();

    const QString query = text("忘记登录信息", "Best 8");
    const HelpTopic topic = chinese() ? HelpTopic::privacy : HelpTopic::grading;
    const QString title = text("登录信息与隐私", "Understanding grading");
    click(find("helpSearchField", guide));
    typeText(query, guide);
    const QString row = QStringLiteral("helpTopic_%1").arg(static_cast<int>(topic));
    const auto shownRows = [&] {
        int shown = 0;
        for (int index = 0; index < 11; ++index)
            shown += isShown(QStringLiteral("helpTopic_%1").arg(index), guide) ? 1 : 0;
        return shown;
    };
    waitUntil([&] { return isShown(row, guide) && shownRows() == 1; }, "one matching topic");
    click(find(row, guide));
    waitUntil([&] { return visibleText(find("helpTopicTitle", guide)) == title; }, title);
    EXPECT_EQ(FernwhistleHelp::shared().selection()->topic(), topic);
    EXPECT_EQ(FernwhistleHelp::shared().selection()->query(), query);
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, Header, ::testing::Values(UILanguage::Chinese, UILanguage::English),
                         [](const auto& info) { return info.param == UILanguage::Chinese ? "Chinese" : "English"; });

} // namespace
} // namespace fw::test
