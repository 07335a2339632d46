// The sync health details' wording: the state sentence by attention level,
// the issue rows and their two groups, the local error and the technical
// text, in both languages.
#include "ui/main/health_details.h"

#include "core/store/sync_presentation.h"
#include "wording_fixture.h"

namespace fw::test {
namespace {

// Fills a SyncPresentation with health, success time, details or a local error and checks the
// texts that healthDetailsTexts builds from it. The presentation is a fixture member, so each test
// starts with a fresh one and has to set its state before asking for the texts. The returned texts
// are a snapshot in the language active at the call, so a change of language needs a new call.
class HealthDetails : public WordingTest {
protected:
    // Holds a pointer to the clock inherited from the base class. Base members are constructed
    // first and destroyed last, so the pointer stays valid for the presentation's whole life.
    SyncPresentation presentation{{}, &clock};
};

TEST_F(HealthDetails, IssueRowsCountCoursesFromOneOn)
{
    LanguageScope english(UILanguage::English);
    EXPECT_EQ(healthIssueRow({{"label", "Quizzes"}, {"course_count", 3}, {"detail", "Sign in again"}}),
              (HealthIssueRow{"• Quizzes: 3 courses", "Sign in again"}));
    EXPECT_EQ(healthIssueRow({{"label", "Quizzes"}, {"course_count", 1}}).line, "• Quizzes: 1 course");
    // A count of 0 adds nothing to the line, and neither does the text "3" below: only an integer
    // from 1 on is shown.
    EXPECT_EQ(healthIssueRow({{"label", "Quizzes"}, {"course_count", 0}}), (HealthIssueRow{"• Quizzes", ""}));
    EXPECT_EQ(healthIssueRow({{"label", "Quizzes"}, {"course_count", "3"}}), (HealthIssueRow{"• Quizzes", ""}));
    LanguageScope chinese(UILanguage::Chinese);
    // The Chinese row uses a full-width colon and has no separate plural form.
    EXPECT_EQ(healthIssueRow({{"label", "测验"}, {"course_count", 2}}).line, QStringLiteral("• 测验：2 门课程"));
}

TEST_F(HealthDetails, ReadyRecordsSplitCoreAndAdditionalIssues)
{
    LanguageScope english(UILanguage::English);
    presentation.setHealth("READY");
    // Taken from the fixture's clock, not the system time, so the record is always 30 seconds old
    // for the presentation.
    presentation.setLastSuccess(clock.now().addSecs(-30));
    // The three issues cover a core flag that is true, false and absent. The source health is
    // written with "zeta" first to show that the technical text sorts its keys.
    presentation.setDetails({{"available", {"Courses", "Assignments"}},
                     {"issues",
                      {{{"label", "Due dates"}, {"core", true}},
                       {{"label", "Gradescope"}, {"core", false}},
                       {{"label", "WeBWorK"}}}},
                     {"source_health", {{"zeta", 1}, {"alpha", "ok"}}}});
    const HealthDetailsTexts texts = healthDetailsTexts(presentation);
    EXPECT_EQ(texts.title, "Sync details");
    EXPECT_EQ(texts.stateSentence, "Core Canvas data is current. Source verification is listed separately.");
    EXPECT_EQ(texts.availabilityHeading, "Core data");
    EXPECT_EQ(texts.availableLines, (QStringList{"• Courses", "• Assignments"}));
    EXPECT_EQ(texts.coreIssuesHeading, "Information to verify");
    // Only the issue whose flag is true belongs to the core group. The ASSERT protects the index
    // below.
    ASSERT_EQ(texts.coreIssues.size(), 1);
    EXPECT_EQ(texts.coreIssues[0].line, "• Due dates");
    // "core" absent counts as an additional source.
    ASSERT_EQ(texts.additionalIssues.size(), 2);
    EXPECT_EQ(texts.additionalHeading, "Additional data");
    EXPECT_EQ(texts.additionalFooter, "Previously synced records remain available.");
    EXPECT_TRUE(texts.localError.isEmpty());
    // Sorted keys, pretty-printed.
    EXPECT_EQ(texts.technicalText, "{\n  \"alpha\": \"ok\",\n  \"zeta\": 1\n}");
}

TEST_F(HealthDetails, TroubleShowsTheHeadlineAndTheMarkedLocalError)
{
    LanguageScope english(UILanguage::English);
    // Only the local error is set, with no health state and no details, so the texts below show
    // what is left without them.
    presentation.setLocalError(QStringLiteral("数据读取失败"));
    const HealthDetailsTexts texts = healthDetailsTexts(presentation);
    // The general headline takes the place of the sentence about current core data, and the
    // heading below changes from "Core data" to "Still available".
    EXPECT_EQ(texts.stateSentence, "Sync needs attention");
    EXPECT_EQ(texts.availabilityHeading, "Still available");
    EXPECT_EQ(texts.localError, QStringLiteral("Service response (original text): 数据读取失败"));
    // Without issues a group has no heading either, so no empty section is announced.
    EXPECT_TRUE(texts.coreIssuesHeading.isEmpty());
    EXPECT_TRUE(texts.additionalHeading.isEmpty());
    // No source health: the empty object, not the no-diagnostics text.
    EXPECT_EQ(texts.technicalText, "{}");

    LanguageScope chinese(UILanguage::Chinese);
    // Built again because the earlier texts are already in English.
    const HealthDetailsTexts zh = healthDetailsTexts(presentation);
    EXPECT_EQ(zh.stateSentence, QStringLiteral("同步需要处理"));
    // The message is shown bare in Chinese; the original-text mark is added for English readers
    // only.
    EXPECT_EQ(zh.localError, QStringLiteral("数据读取失败"));
    EXPECT_EQ(zh.technicalTitle, QStringLiteral("查看技术详情（原始文本）"));
}

} // namespace
} // namespace fw::test
