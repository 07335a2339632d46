/*
 * Prepares the wording of the task detail view from a task's record. currentDetailTask picks the
 * copy of the task to describe, and taskDetailTexts turns that copy into texts, using
 * detailPastDue for the state line. Official instructions are built separately, one block per
 * record, with notes on their age and completeness. Optional fields are set only when the record
 * supports them, and a link label is set together with its URL, so the label does not appear
 * without a target.
 */
#include "task_detail_texts.h"

#include "action_requirement_text.h"
#include "calendar_days.h"
#include "core/academic_calendar.h"
#include "core/academic_dates.h"
#include "core/bilingual_text.h"
#include "core/date_texts.h"
#include "core/time_texts.h"
#include "link_rules.h"
#include "task_wording.h"

namespace fw {
namespace {

QString detailDate(const QDateTime& date, const Clock& clock)
{
    return formatDate(date, QStringLiteral("yyyy年M月d日 HH:mm"), QString(), UILanguagePreference::shared(), clock);
}

// Used for both ends of a deadline change, so a deadline that was first added reads "Unspecified →
// " and the new value.
QString orUnspecified(const QString& value)
{
    return value.isEmpty() ? bilingualText(u"未注明", u"Unspecified") : value;
}

} // namespace

// Finds the task by id, in order of preference: the store's list, then the selected task, then the
// copy the caller already had. The list comes first so that an open detail view follows updates;
// the later steps keep it filled when the task is no longer in the list.
TaskItem currentDetailTask(const TaskItem& fallback, const QList<TaskItem>& storeTasks,
                           const std::optional<TaskItem>& selectedTask)
{
    const QString id = fallback.id();
    for (const TaskItem& task : storeTasks) {
        if (task.id() == id)
            return task;
    }
    if (selectedTask && selectedTask->id() == id)
        return *selectedTask;
    return fallback;
}

bool detailPastDue(const TaskItem& task, const Clock& clock)
{
    std::optional<QDateTime> due;
    // An unverified calendar event skips "due_at_utc" and is judged by its local due date. Other
    // tasks fall back to that date when the UTC value does not parse; with neither date the task
    // is not past due.
    if (!task.isUnverifiedCalendarEvent())
        due = parseDate(stringValue(task.data, "due_at_utc"));
    if (!due)
        due = localDueDate(task.data, clock);
    // The comparison is with today, not with the present moment, so a task due earlier today does
    // not count as past due yet.
    return due && isBeforeToday(*due, clock.now(), AcademicCalendar::forClock(clock));
}

// The "stale" flag is enough by itself. Otherwise the record must be more than 86,400,000 ms old,
// which is 24 hours; exactly 24 hours is not historical yet. An observation time that does not
// parse proves no age, so such a record is historical only through the flag.
bool isHistoricalInstruction(const Json& record, const Clock& clock)
{
    if (strictBoolValue(record, "stale"))
        return true;
    const auto observed = parseDate(stringValue(record, "observed_at"));
    return observed && observed->msecsTo(clock.now()) > 86'400'000;
}

QList<InstructionBlock> officialInstructionBlocks(const Json& document, const Clock& clock)
{
    QList<InstructionBlock> blocks;
    for (const Json& record : dictionaryArrayValue(document, "official_instructions")) {
        InstructionBlock block;
        block.title = bilingualText(u"官方说明 · 请核对适用范围", u"Official instructions · review applicability");
        block.text = stringValue(record, "text");
        if (strictBoolValue(record, "truncated"))
            block.truncatedNote = bilingualText(u"说明已截断，请查看完整官方来源。",
                                       u"Instructions were truncated. Review the complete official source.");
        if (isHistoricalInstruction(record, clock))
            block.historicalNote = bilingualText(u"历史说明 · 来源已陈旧，请重新核对。",
                                        u"Historical instructions · source is stale. Review again.");
        // The recorded text is shown as it stands, without parsing. A value that
        // isHistoricalInstruction cannot read as a date is therefore still visible to the student.
        const QString observed = stringValue(record, "observed_at");
        block.observation = observed.isEmpty()
            ? bilingualText(u"观察时间未知 · 不代表当前已重新核验", u"Observation time unknown · does not confirm current verification")
            : bilingualText(u"记录的观察时间：", u"Recorded observation: ") + observed;
        if (const QString updated = stringValue(record, "updated_at"); !updated.isEmpty())
            block.updated = bilingualText(u"来源更新时间：", u"Source updated: ") + updated;
        // Label and URL are set only if the source address passes httpsLinkURL; otherwise the
        // block keeps its text and has no link.
        if (const auto url = httpsLinkURL(stringValue(record, "source_url"))) {
            block.linkLabel = bilingualText(u"查看官方说明 ↗", u"View official instructions ↗");
            block.linkURL = url;
        }
        block.closingNote = bilingualText(u"原文说明不代表个人分组、预约、提交或完成状态已核实。",
                                 u"Source text does not verify personal groups, reservations, submission, or completion.");
        blocks.append(block);
    }
    return blocks;
}

TaskDetailTexts taskDetailTexts(const TaskItem& task, const Clock& clock)
{
    const Json& data = task.data;
    TaskDetailTexts texts;
    texts.heading = bilingualText(u"任务详情", u"Task details");
    texts.closeButton = bilingualText(u"关闭", u"Close");
    texts.courseCode = stringValue(data, "course_code");
    texts.title = stringValue(data, "title");
    texts.time = taskTimeText(data, UILanguagePreference::shared(), clock);
    // The past-due result goes into the requirement text before it is localized, so the state line
    // depends on the clock and has to be built again when the day changes.
    texts.stateLine = bilingualText(u"状态：", u"State: ")
        + localizedActionRequirement(actionRequirementText(data, detailPastDue(task, clock)));
    if (const auto submitted = parseDate(stringValue(data, "submitted_at")))
        texts.submitted = bilingualText(u"提交时间：", u"Submitted: ") + detailDate(*submitted, clock);
    if (const auto seen = parseDate(stringValue(data, "last_seen_at")))
        texts.lastRecorded = bilingualText(u"最后记录：", u"Last recorded: ") + detailDate(*seen, clock)
            + bilingualText(u" · 非历史时点快照", u" · not a point-in-time historical snapshot");
    const JsonList changes = dictionaryArrayValue(data, "due_changes");
    // The title is set only with at least one change, so no heading stands above an empty list.
    // The "from" and "to" values are shown as recorded.
    if (!changes.empty()) {
        texts.deadlineHistoryTitle = bilingualText(u"截止时间变更记录", u"Deadline change history");
        for (const Json& change : changes)
            texts.deadlineChanges.append(orUnspecified(stringValue(change, "from")) + QStringLiteral(" → ")
                                         + orUnspecified(stringValue(change, "to")));
    }
    if (const QString method = stringValue(data, "completion_method"); !method.isEmpty())
        texts.completionMethod = bilingualText(u"完成方式：", u"Completion method: ") + method;
    // The two notes below test different values of one state, so at most one is set. Any other
    // state leaves both unset.
    const QString state = stringValue(data, "completion_state");
    if (state == u"user_completed")
        texts.manualMarkNote = bilingualText(u"手动标记仅保存在本机，不代表已向 Canvas 或外部平台提交。",
                                    u"Manual marks stay on this computer and do not confirm submission to Canvas or external platforms.");
    if (state == u"verified_submitted" || state == u"verified_completed")
        texts.trustedStateNote = bilingualText(u"此状态来自可信来源，不提供本地撤销。来源状态变化后会自动同步。",
                                      u"This state comes from a trusted source and cannot be undone locally. Source changes are synchronized.");
    texts.source = bilingualText(u"来源：", u"Source: ") + taskSourceLabel(task);
    if (const auto url = canvasURL(data)) {
        texts.sourceLinkLabel = bilingualText(u"查看来源", u"View source");
        texts.sourceLinkURL = url;
    }
    const JsonList evidence = dictionaryArrayValue(data, "academic_evidence");
    if (!evidence.empty()) {
        texts.evidenceTitle = bilingualText(u"为什么认为这是一个任务？", u"Why is this considered a task?");
        for (const Json& record : evidence) {
            // The row starts without a label, and evidence whose address is refused stays as plain
            // text. With a link, the page title serves as the label, or "View evidence" if the
            // title is empty.
            EvidenceRow row{stringValue(record, "text"), std::nullopt, httpsLinkURL(stringValue(record, "source_url"))};
            if (row.linkURL) {
                const QString title = stringValue(record, "page_title");
                row.linkLabel = title.isEmpty() ? bilingualText(u"查看依据", u"View evidence") : title;
            }
            texts.evidence.append(row);
        }
    }
    return texts;
}

} // namespace fw
