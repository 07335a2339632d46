// The one-line action requirement statement and its English table.
#include "ui/main/action_requirement_text.h"
#include "wording_fixture.h"

#include <QRegularExpression>

using namespace fw;
using namespace fw::test;

namespace {

// Feeds a table of task objects to actionRequirementText, once with the past-due flag off and once
// on, and compares each answer with the Chinese statement written beside the task. A second test
// sends those same answers through localizedActionRequirement under English, so a row added to the
// table is checked for its wording and its translation together. The row name serves only to label
// failures.
struct RequirementCase {
    const char* name;
    Json task;
    const char* notPastDue;
    const char* pastDue;
};

// Built on the first call and then shared by both tests, so the rows must stay constant.
const std::vector<RequirementCase>& requirementCases()
{
    // Rows that set two fields pin which rule wins: an ignored task with a submitted canvas_status
    // still reads as ignored. Equal texts in a row mean the deadline makes no difference there.
    // Value types matter too: a score of 0 counts as graded but "A" does not, and trusted given as
    // the string "true" is not accepted, so that row falls back to the external capability
    // wording.
    static const std::vector<RequirementCase> cases{
        {"empty task", Json::object(), "完成状态待确认", "已过截止时间 · 完成状态待确认"},
        {"unverified calendar event", {{"type", "calendar_event"}, {"completion_state", "verified_completed"}},
         "日历事件 · 行动要求待核验", "日历事件 · 行动要求待核验"},
        {"unknown obligation beats a verified state", {{"canvas_assignment_obligation", "unknown"}, {"completion_state", "verified_completed"}},
         "行动要求待核验 · 无 Canvas 提交入口", "行动要求待核验 · 无 Canvas 提交入口"},
        {"not applicable", {{"completion_state", "not_applicable"}}, "不适用", "不适用"},
        {"manual", {{"completion_state", "user_completed"}}, "手动完成", "手动完成"},
        {"ignored though submitted", {{"completion_state", "ignored"}, {"canvas_submission", {{"canvas_status", "submitted"}}}},
         "已忽略 · 不代表已完成", "已忽略 · 不代表已完成"},
        {"conflict", {{"completion_state", "completion_conflict"}}, "完成状态需要确认", "完成状态需要确认"},
        {"graded zero score", {{"grade_status", "graded"}, {"score", 0}}, "已评分", "已评分"},
        {"graded_zero", {{"grade_status", "graded_zero"}, {"score", 0.0}}, "已评分", "已评分"},
        {"graded without a numeric score", {{"grade_status", "graded"}, {"score", "A"}}, "完成状态待确认",
         "已过截止时间 · 完成状态待确认"},
        {"verified submitted", {{"completion_state", "verified_submitted"}}, "已提交", "已提交"},
        {"verified completed", {{"completion_state", "verified_completed"}}, "已完成 · 已验证", "已完成 · 已验证"},
        {"canvas submitted", {{"canvas_submission", {{"canvas_status", "submitted"}}}}, "已提交", "已提交"},
        {"no canvas entry", {{"canvas_submission_capability", "none"}}, "完成状态待确认 · 无 Canvas 提交入口",
         "已过截止时间 · 完成状态待确认"},
        {"external capability", {{"canvas_submission_capability", "external"}}, "外部完成状态待核验",
         "已过截止时间 · 完成状态待确认"},
        {"trusted incomplete skips the capability rule",
         {{"canvas_submission_capability", "external"}, {"completion_verification", {{"trusted", true}, {"status", "not_completed"}}}},
         "未完成", "逾期 · 未完成（来源已确认）"},
        {"untrusted verification", {{"canvas_submission_capability", "external"}, {"completion_verification", {{"trusted", "true"}, {"status", "not_completed"}}}},
         "外部完成状态待核验", "已过截止时间 · 完成状态待确认"},
        {"missing submission", {{"submission_state", "missing"}}, "未完成", "逾期 · 未完成（来源已确认）"},
        {"canvas not submitted", {{"canvas_submission", {{"canvas_status", "not_submitted"}}}}, "未完成",
         "逾期 · 未完成（来源已确认）"},
        {"canvas missing flag", {{"canvas_submission", {{"missing", true}}}}, "未完成", "逾期 · 未完成（来源已确认）"},
        {"in progress", {{"external_task_status", "in_progress"}}, "进行中", "已过截止时间 · 完成状态待确认"},
        {"not open", {{"external_task_status", "not_open"}}, "尚未开放", "已过截止时间 · 完成状态待确认"},
        {"unknown external status", {{"external_task_status", "unknown"}}, "完成状态待确认", "已过截止时间 · 完成状态待确认"},
        {"submission not a dictionary", {{"canvas_submission", "submitted"}}, "完成状态待确认", "已过截止时间 · 完成状态待确认"},
    };
    return cases;
}

TEST(ActionRequirementText, RulesApplyInOrder)
{
    for (const RequirementCase& c : requirementCases()) {
        SCOPED_TRACE(c.name);
        // The std::string on the left makes this compare characters, not pointers; the expected
        // literals must therefore be UTF-8.
        EXPECT_EQ(actionRequirementText(c.task, false).toStdString(), c.notPastDue);
        EXPECT_EQ(actionRequirementText(c.task, true).toStdString(), c.pastDue);
    }
}

TEST(ActionRequirementText, EveryResultHasAnEnglishRow)
{
    LanguageScope language(UILanguage::English);
    for (const RequirementCase& c : requirementCases()) {
        for (const bool pastDue : {false, true}) {
            // Called under the English scope, yet it must still return the Chinese statement,
            // because that is the key the translation looks up.
            const QString chinese = actionRequirementText(c.task, pastDue);
            const QString english = localizedActionRequirement(chinese);
            EXPECT_NE(english, chinese) << c.name;
            // Being different from the Chinese is not enough: a half-translated "Overdue · 未完成"
            // would pass the check above and fail here. The range covers ideographs only, so a
            // full-width bracket left behind goes unnoticed.
            EXPECT_FALSE(english.contains(QRegularExpression(QStringLiteral("[\\x{4e00}-\\x{9fff}]")))) << c.name;
        }
    }
    EXPECT_EQ(localizedActionRequirement(QStringLiteral("逾期 · 未完成（来源已确认）")),
              QStringLiteral("Overdue · incomplete (source verified)"));
    // A statement without an English row comes back unchanged.
    EXPECT_EQ(localizedActionRequirement(QStringLiteral("其他")), QStringLiteral("其他"));
    LanguageScope chinese(UILanguage::Chinese);
    EXPECT_EQ(localizedActionRequirement(QStringLiteral("未完成")), QStringLiteral("未完成"));
}

} // namespace
