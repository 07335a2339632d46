/*
 * Words the activity feed in the interface language. A recorded label is translated through a
 * table, and a row combines that label with the item's course, time, title and detail, plus link
 * texts when a task stands behind it. The results are finished strings, so rows built before a
 * change of language have to be built again.
 */
#include "activity_wording.h"

#include "core/bilingual_text.h"
#include "core/date_texts.h"

namespace fw {
namespace {

// The keys are matched against the label stored on an item, so rewording a key cuts off items that
// already carry the old text. Two keys, "截止时间更新" and "due_changed", share one English wording.
constexpr LabelTranslation kActivityLabels[] = {
    {u"已手动标记完成", u"Marked complete manually"},
    {u"已恢复待完成", u"Reopened"},
    {u"已忽略 · 可恢复", u"Ignored · can restore"},
    {u"任务要求已更新", u"Task requirements updated"},
    {u"成绩发布", u"Grade published"},
    {u"外部成绩发布", u"External grade published"},
    {u"外部成绩更新", u"External grade updated"},
    {u"外部项目状态更新", u"External item state updated"},
    {u"外部任务已开放", u"External task opened"},
    {u"外部提交已核验", u"External submission verified"},
    {u"外部任务已完成", u"External task completed"},
    {u"外部截止时间更新", u"External deadline updated"},
    {u"截止时间待核对", u"Deadline needs review"},
    {u"课程大纲更新", u"Syllabus updated"},
    {u"评分结构更新", u"Grading structure updated"},
    {u"考试规则更新", u"Assessment rules updated"},
    {u"课程要求更新", u"Course requirements updated"},
    {u"课程平台更新", u"Course platform updated"},
    {u"考试来源冲突", u"Conflicting assessment sources"},
    {u"课前准备", u"Class preparation"},
    {u"课堂任务更新", u"Class task updated"},
    {u"课程取消", u"Class canceled"},
    {u"课堂安排更新", u"Class arrangement updated"},
    {u"课堂计分信息更新", u"Class grading information updated"},
    {u"新增考试 / 测验", u"New assessment / quiz"},
    {u"考试安排更新", u"Assessment arrangement updated"},
    {u"考试地点更新", u"Assessment location updated"},
    {u"考试取消", u"Assessment canceled"},
    {u"考试来源需核对", u"Assessment source needs review"},
    {u"考试范围更新", u"Assessment scope updated"},
    {u"新发现公告任务", u"New announcement task"},
    {u"新增 Quiz", u"New quiz"},
    {u"新增 Assignment", u"New assignment"},
    {u"截止时间更新", u"Deadline updated"},
    {u"due_changed", u"Deadline updated"},
    {u"提交状态更新", u"Submission state updated"},
};

} // namespace

std::span<const LabelTranslation> activityLabelTable()
{
    return kActivityLabels;
}

QString activityLabelText(const QString& label)
{
    // A label without a row comes back unchanged, so a new change kind shows its raw label until
    // it is added to the table.
    return translatedLabel(label, activityLabelTable());
}

ActivityRowTexts activityRowTexts(const ActivityItem& item, bool hasTask, const Clock& clock)
{
    ActivityRowTexts texts;
    // Only the label is translated; the course is copied as recorded. In English, course "MATH
    // 101" with label "成绩发布" gives "MATH 101 · Grade published".
    texts.meta = item.course + QStringLiteral(" · ") + activityLabelText(item.label);
    // The time is worded relative to the clock passed in, so a fixed clock gives repeatable texts.
    texts.time = relativeDayTimeText(item.time, UILanguagePreference::shared(), clock);
    texts.title = item.title;
    // The recorded detail is the source's own text: shown verbatim, marked
    // as such, never translated.
    if (!item.detail.isEmpty())
        texts.detail = bilingualText(QStringLiteral("记录详情（原文）："), QStringLiteral("Recorded detail (original text): "))
            + item.detail;
    // Only a row that leads somewhere acts as a button.
    texts.opensTask = hasTask;
    if (hasTask) {
        // The arrow belongs to the visible link only; the accessibility text has the same words
        // without it. Without a task both stay empty.
        texts.taskLink = bilingualText(QStringLiteral("查看任务详情 →"), QStringLiteral("View task details →"));
        texts.accessibilityAction = bilingualText(QStringLiteral("查看任务详情"), QStringLiteral("View task details"));
    }
    return texts;
}

EmptyStateTexts activityEmptyState()
{
    // The two texts are filled in by position, the short statement first and the explanation
    // second, so their order must follow the fields of EmptyStateTexts.
    return {
        bilingualText(QStringLiteral("近期没有新的重要变化"), QStringLiteral("No recent important changes")),
        bilingualText(QStringLiteral("新增任务、截止时间调整和提交状态更新会显示在这里。重复提醒不会占据动态列表。"),
                      QStringLiteral("New tasks, deadline changes, and submission updates appear here. Duplicate "
                                     "reminders are excluded.")),
    };
}

} // namespace fw
