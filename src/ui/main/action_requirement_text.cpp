/*
 * Reduces a task document to one Chinese status sentence through a fixed series of checks in which
 * the first match wins. The English form comes afterwards, by looking the finished sentence up in
 * a table, so sentence and table depend on each other's exact wording. The external status labels
 * serve both as the last lookup of the series and as a list that callers can read.
 */
#include "action_requirement_text.h"

#include "core/task_item.h"

namespace fw {
namespace {

constexpr KeyedLabel kExternalTaskStatusLabels[] = {
    {u"not_open", u"尚未开放"},
    {u"in_progress", u"进行中"},
    {u"open", u"已开放"},
    {u"closed", u"已关闭"},
};

// Each key must equal a returned sentence character for character, spaces, middle dots and
// full-width brackets included. The external status labels need rows here as well, since they are
// returned as they stand. A reworded sentence without its row stays Chinese in the English
// interface.
constexpr LabelTranslation kActionRequirementTranslations[] = {
    {u"日历事件 · 行动要求待核验", u"Calendar event · action requirements unverified"},
    {u"行动要求待核验 · 无 Canvas 提交入口", u"Action requirements unverified · no Canvas submission entry"},
    {u"不适用", u"Not applicable"},
    {u"手动完成", u"Completed manually"},
    {u"已忽略 · 不代表已完成", u"Ignored · does not mean completed"},
    {u"完成状态需要确认", u"Completion state needs review"},
    {u"已评分", u"Graded"},
    {u"已提交", u"Submitted"},
    {u"已完成 · 已验证", u"Completed · verified"},
    {u"已过截止时间 · 完成状态待确认", u"Deadline passed · completion unverified"},
    {u"完成状态待确认 · 无 Canvas 提交入口", u"Completion unverified · no Canvas submission entry"},
    {u"外部完成状态待核验", u"External completion unverified"},
    {u"逾期 · 未完成（来源已确认）", u"Overdue · incomplete (source verified)"},
    {u"未完成", u"Incomplete"},
    {u"尚未开放", u"Not open yet"},
    {u"进行中", u"In progress"},
    {u"已开放", u"Open"},
    {u"已关闭", u"Closed"},
    {u"完成状态待确认", u"Completion unverified"},
};

} // namespace

std::span<const KeyedLabel> externalTaskStatusLabels()
{
    // The span refers to a static array, so callers may keep it.
    return kExternalTaskStatusLabels;
}

std::span<const LabelTranslation> actionRequirementTranslations()
{
    return kActionRequirementTranslations;
}

QString actionRequirementText(const Json& task, bool pastDue)
{
    const QString pastDueUnverified = QStringLiteral("已过截止时间 · 完成状态待确认");
    if (TaskItem{task}.isUnverifiedCalendarEvent())
        return QStringLiteral("日历事件 · 行动要求待核验");
    if (stringValue(task, "canvas_assignment_obligation") == u"unknown")
        return QStringLiteral("行动要求待核验 · 无 Canvas 提交入口");
    // States set by the user are tested before grades and submissions: an ignored task that also
    // has a score still reads as ignored.
    const QString state = stringValue(task, "completion_state");
    if (state == u"not_applicable")
        return QStringLiteral("不适用");
    if (state == u"user_completed")
        return QStringLiteral("手动完成");
    if (state == u"ignored")
        return QStringLiteral("已忽略 · 不代表已完成");
    if (state == u"completion_conflict")
        return QStringLiteral("完成状态需要确认");
    const QString grade = stringValue(task, "grade_status");
    const Json* score = member(task, "score");
    // The grade status alone is not enough. "graded" with a null score falls through to the checks
    // below, while "graded_zero" with a score of 0 passes.
    if ((grade == u"graded" || grade == u"graded_zero") && score && score->is_number())
        return QStringLiteral("已评分");
    if (state == u"verified_submitted")
        return QStringLiteral("已提交");
    if (state == u"verified_completed")
        return QStringLiteral("已完成 · 已验证");
    const Json submission = objectValue(task, "canvas_submission");
    const QString canvasStatus = stringValue(submission, "canvas_status");
    if (canvasStatus == u"submitted")
        return QStringLiteral("已提交");
    const Json verification = objectValue(task, "completion_verification");
    // Both parts are needed: a "not_completed" status without the trusted flag does not prove that
    // work is undone.
    const bool trustedIncomplete = strictBoolValue(member(verification, "trusted"))
        && stringValue(verification, "status") == u"not_completed";
    const QString capability = stringValue(task, "canvas_submission_capability");
    // Where Canvas takes no submission, the lack of one proves nothing, so this comes before the
    // submission check. "external" with "unsubmitted" gives "外部完成状态待核验" before the deadline,
    // whereas a trusted "not_completed" skips the block and reads as incomplete or overdue.
    if (!trustedIncomplete && (capability == u"none" || capability == u"external")) {
        if (pastDue)
            return pastDueUnverified;
        return capability == u"none" ? QStringLiteral("完成状态待确认 · 无 Canvas 提交入口")
                                     : QStringLiteral("外部完成状态待核验");
    }
    const QString submissionState = stringValue(task, "submission_state");
    if (submissionState == u"unsubmitted" || submissionState == u"missing" || submissionState == u"not_submitted"
        || canvasStatus == u"not_submitted" || lenientBoolValue(submission, "missing") || trustedIncomplete)
        return pastDue ? QStringLiteral("逾期 · 未完成（来源已确认）") : QStringLiteral("未完成");
    // The deadline outranks the external status: a task still marked "open" reads as unverified
    // once it has passed.
    if (pastDue)
        return pastDueUnverified;
    const QString external = stringValue(task, "external_task_status");
    // A value outside the table matches no key and ends at the general text below.
    for (const KeyedLabel& status : kExternalTaskStatusLabels) {
        if (status.key == external)
            return status.label.toString();
    }
    return QStringLiteral("完成状态待确认");
}

QString localizedActionRequirement(const QString& text)
{
    return translatedLabel(text, actionRequirementTranslations());
}

} // namespace fw
