/*
 * Checks the help guide's built-in topics and their search through plain functions, with no
 * window. The first test walks all topics in both languages and pins a few texts by position, so
 * reordering sections breaks it. The second shows that a query filters the full list, and that an
 * empty one returns it whole.
 */
#include "app/help/help_topic.h"

#include <gtest/gtest.h>

namespace {

using fw::HelpTopic;

TEST(HelpContentTest, ElevenTopicsWithContentInBothLanguages)
{
    ASSERT_EQ(fw::allHelpTopics().size(), 11);
    EXPECT_EQ(fw::helpTopicRawValue(HelpTopic::start), QStringLiteral("开始使用"));
    EXPECT_EQ(fw::helpTopicRawValue(HelpTopic::faq), QStringLiteral("常见问题"));
    EXPECT_EQ(fw::helpTopicTitle(HelpTopic::canvasToken, false), QStringLiteral("Canvas Token and connection"));
    for (const HelpTopic topic : fw::allHelpTopics()) {
        for (const bool chinese : {true, false}) {
            EXPECT_FALSE(fw::helpTopicSummary(topic, chinese).isEmpty());
            EXPECT_FALSE(fw::helpTopicSections(topic, chinese).isEmpty());
        }
        // Both languages need the same number of sections, since positions are used to refer to
        // them.
        EXPECT_EQ(fw::helpTopicSections(topic, true).size(), fw::helpTopicSections(topic, false).size());
    }
    const auto sync = fw::helpTopicSections(HelpTopic::sync, false);
    // Asserted because at(4) below needs a fifth section.
    ASSERT_EQ(sync.size(), 5);
    EXPECT_EQ(sync.at(4).heading, QStringLiteral("Tasks survive read failures"));
    EXPECT_EQ(fw::helpTopicSections(HelpTopic::grading, true).at(1).heading, QStringLiteral("筛选规则：Best 8 / 10"));
}

TEST(HelpContentTest, SearchIsCaseInsensitiveAndSeesTheChineseTitle)
{
    EXPECT_EQ(fw::filteredHelpTopics(QString(), false), fw::allHelpTopics());
    const auto token = fw::filteredHelpTopics("token", false);
    EXPECT_TRUE(token.contains(HelpTopic::canvasToken));
    EXPECT_FALSE(token.contains(HelpTopic::grading));
    EXPECT_EQ(fw::filteredHelpTopics("TOKEN", false), token);
    // The Chinese title matches in English too.
    EXPECT_EQ(fw::filteredHelpTopics(QStringLiteral("登录信息与隐私"), false), QList<HelpTopic>{HelpTopic::privacy});
    EXPECT_TRUE(fw::filteredHelpTopics(QStringLiteral("zzz-no-such-words"), true).isEmpty());
    // The query is used as typed: a leading blank is part of it.
    EXPECT_TRUE(fw::filteredHelpTopics(QStringLiteral(" Best 8"), false).contains(HelpTopic::grading));
    // One leading blank matches above but two match nothing, so the query is neither trimmed nor
    // has its blanks collapsed.
    EXPECT_TRUE(fw::filteredHelpTopics(QStringLiteral("  Best"), false).isEmpty());
}

} // namespace
