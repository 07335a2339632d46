// The Activity page's label translation and row texts.
#include "ui/main/activity_wording.h"
#include "wording_fixture.h"

using namespace fw;
using namespace fw::test;

namespace {

// Checks the Activity page wording in both languages: single labels, the table behind them, and
// the texts of a whole row. The language is not an argument of the calls; a LanguageScope alive
// around them selects it, so each check depends on the scope it stands in.
class ActivityWording : public WordingTest {};

TEST_F(ActivityWording, LabelsTranslateOnlyWhenTheTableKnowsThem)
{
    {
        LanguageScope language(UILanguage::Chinese);
        EXPECT_EQ(activityLabelText(QStringLiteral("due_changed")), QStringLiteral("due_changed"));
        EXPECT_EQ(activityLabelText(QStringLiteral("已忽略 · 可恢复")), QStringLiteral("已忽略 · 可恢复"));
        // This label has no table row, so it stays as it is here and under English below.
        EXPECT_EQ(activityLabelText(QStringLiteral("期中安排")), QStringLiteral("期中安排"));
    }
    LanguageScope language(UILanguage::English);
    EXPECT_EQ(activityLabelText(QStringLiteral("due_changed")), QStringLiteral("Deadline updated"));
    EXPECT_EQ(activityLabelText(QStringLiteral("已忽略 · 可恢复")), QStringLiteral("Ignored · can restore"));
    EXPECT_EQ(activityLabelText(QStringLiteral("期中安排")), QStringLiteral("期中安排"));
    EXPECT_EQ(activityLabelText(QStringLiteral("新增 Quiz")), QStringLiteral("New quiz"));
}

TEST_F(ActivityWording, TheTableHoldsEachLabelOnce)
{
    const auto table = activityLabelTable();
    // Adding or removing a label means changing this number too.
    EXPECT_EQ(table.size(), 36u);
    // Compares each pair once, 630 pairs for 36 rows; only the Chinese keys must differ, so two
    // rows may share an English text.
    for (std::size_t i = 0; i < table.size(); ++i)
        for (std::size_t j = i + 1; j < table.size(); ++j)
            EXPECT_NE(table[i].chinese, table[j].chinese) << i << " " << j;
}

TEST_F(ActivityWording, RowShowsDetailAndTaskLinkOnlyWhenPresent)
{
    ActivityItem item;
    item.course = QStringLiteral("MATH 101");
    item.label = QStringLiteral("截止时间更新");
    item.title = QStringLiteral("Essay 2");
    // Both time checks expect "today", so they hold only while the wording code takes 14 September
    // 2026 as the current day.
    item.time = shanghai(2026, 9, 14, 8, 5);
    {
        LanguageScope language(UILanguage::Chinese);
        const ActivityRowTexts texts = activityRowTexts(item, false);
        EXPECT_EQ(texts.meta, QStringLiteral("MATH 101 · 截止时间更新"));
        EXPECT_EQ(texts.time, QStringLiteral("今天 08:05"));
        EXPECT_TRUE(texts.detail.isEmpty());
        EXPECT_TRUE(texts.taskLink.isEmpty());
    }
    LanguageScope language(UILanguage::English);
    // Set only now, so the Chinese half above sees an empty detail. The text itself stays
    // untranslated behind its English prefix.
    item.detail = QStringLiteral("原截止 9月20日");
    const ActivityRowTexts texts = activityRowTexts(item, true);
    EXPECT_EQ(texts.meta, QStringLiteral("MATH 101 · Deadline updated"));
    EXPECT_EQ(texts.time, QStringLiteral("Today 8:05 AM"));
    EXPECT_EQ(texts.detail, QStringLiteral("Recorded detail (original text): 原截止 9月20日"));
    EXPECT_EQ(texts.taskLink, QStringLiteral("View task details →"));
    EXPECT_EQ(activityEmptyState().title, QStringLiteral("No recent important changes"));
}

} // namespace
