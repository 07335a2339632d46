// The guide's search as a student uses it: typed words narrow the topic list
// to the topics that hold them, and picking one shows it. Both languages.
#include "support/driven_window.h"

#include "app/help/fernwhistle_help.h"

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

INSTANTIATE_TEST_SUITE_P(BothLanguages, HelpSearch, ::testing::Values(UILanguage::Chinese, UILanguage::English),
                         [](const auto& info) { return info.param == UILanguage::Chinese ? "Chinese" : "English"; });

} // namespace
} // namespace fw::test
