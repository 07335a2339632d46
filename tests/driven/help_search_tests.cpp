// The guide's search as a student uses it: typed words narrow the topic list
// to the topics that hold them, and picking one shows it. Both languages.
#include "support/driven_window.h"

#include "app/help/fernwhistle_help.h"
#include "app/help/help_topic.h"

#include <QTest>
#include <QtQuickTest/quicktest.h>

namespace fw::test {
namespace {

class HelpSearch : public DrivenWindowTest, public ::testing::WithParamInterface<UILanguage> {};

TEST_P(HelpSearch, SearchFindsTheTopicThatHoldsTheWords)
{
    openSyncedWindow(GetParam());
    click("sidebarHelpButton");
    waitUntil([] { return FernwhistleHelp::shared().window() && FernwhistleHelp::shared().window()->isVisible(); },
              "the guide");
    QQuickWindow* guide = FernwhistleHelp::shared().window();
    guide->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(guide, 60000));

    click(find("helpSearchField", guide));
    // Words that only the Canvas Token topic holds, the same in both languages.
    typeText("Approved Integrations", guide);
    const QString title = GetParam() == UILanguage::Chinese ? QStringLiteral("Canvas Token 获取与连接")
                                                            : QStringLiteral("Canvas Token and connection");
    waitUntil([&] { return findShownWithPrefix("helpTopic_", guide).size() == 1; }, "one matching topic");
    QQuickItem* topic = findShownWithPrefix("helpTopic_", guide).front();
    EXPECT_EQ(visibleText(topic), title);
    EXPECT_FALSE(isShown("helpNoMatches", guide));

    click(topic);
    waitUntil([&] { return visibleText(find("helpTopicTitle", guide)) == title; }, "the chosen topic");

    // Words no topic holds leave the list empty and say so.
    click(find("helpSearchField", guide));
    typeText("zzqx", guide);
    waitUntil([&] { return isShown("helpNoMatches", guide); }, "the no-match note");
    EXPECT_TRUE(findShownWithPrefix("helpTopic_", guide).isEmpty());
}

// Return in the search field opens the one topic the words find.
TEST_P(HelpSearch, ReturnOpensTheSingleMatch)
{
    openSyncedWindow(GetParam());
    click("sidebarHelpButton");
    waitUntil([] { return FernwhistleHelp::shared().window() && FernwhistleHelp::shared().window()->isVisible(); },
              "the guide");
    QQuickWindow* guide = FernwhistleHelp::shared().window();
    guide->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(guide, 60000));
    click(find("helpSearchField", guide));
    typeText("Approved Integrations", guide);
    waitUntil([&] { return findShownWithPrefix("helpTopic_", guide).size() == 1; }, "one matching topic");
    const QString title = visibleText(findShownWithPrefix("helpTopic_", guide).front());
    ASSERT_NE(visibleText(find("helpTopicTitle", guide)), title);
    pressKey(Qt::Key_Return, Qt::NoModifier, guide);
    waitUntil([&] { return visibleText(find("helpTopicTitle", guide)) == title; }, "the matching topic opened");
}

// F1 opens the guide from the main window; Escape and Ctrl+W close it.
TEST_P(HelpSearch, F1OpensTheGuideAndEscapeOrCtrlWClosesIt)
{
    openSyncedWindow(GetParam());
    for (const QKeyCombination close : {QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::ControlModifier, Qt::Key_W)}) {
        window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window, 60000));
        pressKey(Qt::Key_F1);
        waitUntil([] { return FernwhistleHelp::shared().window() && FernwhistleHelp::shared().window()->isVisible(); },
                  "the guide");
        QQuickWindow* guide = FernwhistleHelp::shared().window();
        guide->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(guide, 60000));
        pressKey(close.key(), close.keyboardModifiers(), guide);
        waitUntil([&] { return !guide->isVisible(); }, "the guide to close");
    }
}

// The guide opens with every topic in sight, the last one not hidden under
// the buttons below the list; in the smallest window the list shows a
// scroll bar for the topics it cannot hold.
TEST_P(HelpSearch, EveryTopicShowsOrTheListShowsItScrolls)
{
    openSyncedWindow(GetParam());
    click("sidebarHelpButton");
    waitUntil([] { return FernwhistleHelp::shared().window() && FernwhistleHelp::shared().window()->isVisible(); },
              "the guide");
    QQuickWindow* guide = FernwhistleHelp::shared().window();
    const auto scene = [](QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
    settle();
    ASSERT_TRUE(QQuickTest::qWaitForPolish(guide));
    QQuickItem* list = find("helpTopicList", guide);
    const QString last = QStringLiteral("helpTopic_%1").arg(allHelpTopics().size() - 1);
    ASSERT_FALSE(findAll(last, guide).isEmpty());
    EXPECT_TRUE(scene(list).contains(scene(findAll(last, guide).front())))
        << "the last topic lies below the list's edge at the guide's own size";

    guide->resize(guide->minimumWidth(), guide->minimumHeight());
    settle();
    ASSERT_TRUE(QQuickTest::qWaitForPolish(guide));
    if (list->property("contentHeight").toReal() > list->height() + 1) {
        EXPECT_TRUE(isShown("helpTopicScrollBar", guide)) << "topics below the list's edge with no sign of them";
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, HelpSearch, ::testing::Values(UILanguage::Chinese, UILanguage::English),
                         [](const auto& info) { return info.param == UILanguage::Chinese ? "Chinese" : "English"; });

} // namespace
} // namespace fw::test
