/*
 * Builds the row texts for a course's tasks and its official schedule section. The caller splits
 * the open tasks into pending, historical and ordinary lists beforehand; the section makes rows
 * for the first two and looks at the ordinary list only to choose a note. Completed records take
 * another path: they are filtered from the store's full task list, first by completion and then by
 * course. Input order is kept throughout.
 */
#include "course_task_rows.h"

#include "core/bilingual_text.h"
#include "core/time_texts.h"
#include "course_document_reading.h"
#include "ui/main/task_wording.h"

namespace fw {
namespace {

// Used for both groups of official entries. inWindow affects nothing but the details button, so a
// historical row can still link to its schedule.
OfficialRequirementRowTexts officialRequirementRow(const TaskItem& task, bool inWindow)
{
    OfficialRequirementRowTexts row;
    row.id = task.id();
    row.title = stringValue(task.data, "title");
    row.time = taskTimeText(task.data);
    row.reason = stringValue(task.data, "official_requirement_reason");
    // Label and URL are set together, so a row never has a link text without a target.
    if (const auto url = canvasURL(task.data)) {
        row.scheduleLink = bilingualText(QStringLiteral("查看官方日程"), QStringLiteral("View official schedule"));
        row.scheduleURL = url;
    }
    if (inWindow)
        row.detailsButton = bilingualText(QStringLiteral("详情"), QStringLiteral("Details"));
    return row;
}

} // namespace

CourseTaskRowTexts courseTaskRow(const TaskItem& task)
{
    CourseTaskRowTexts row;
    row.id = task.id();
    row.title = stringValue(task.data, "title");
    if (const auto url = canvasURL(task.data)) {
        row.viewButton = bilingualText(QStringLiteral("查看"), QStringLiteral("View"));
        row.viewURL = url;
    }
    row.timeAndSource = taskTimeText(task.data) + QStringLiteral(" · ") + taskSourceLabel(task);
    row.detailsButton = bilingualText(QStringLiteral("任务详情"), QStringLiteral("Task details"));
    return row;
}

QList<TaskItem> savedCanvasRecords(const QList<TaskItem>& tasks)
{
    QList<TaskItem> records;
    for (const TaskItem& task : tasks) {
        const QString state = stringValue(task.data, "completion_state");
        // The permission flag is required for both states, so a "verified_completed" task without
        // it is left out too.
        if (strictBoolValue(task.data, "manual_completion_allowed")
            && (state == u"user_completed" || state == u"verified_completed"))
            records.append(task);
    }
    return records;
}

// Compares codes as exact text, so a difference in case or spacing keeps a task out.
QList<TaskItem> tasksOfCourse(const QList<TaskItem>& tasks, const Json& course)
{
    const QString code = stringValue(course, "course_code");
    QList<TaskItem> kept;
    for (const TaskItem& task : tasks) {
        if (stringValue(task.data, "course_code") == code)
            kept.append(task);
    }
    return kept;
}

OfficialScheduleSectionTexts officialScheduleSection(const QList<TaskItem>& pending,
                                                     const QList<TaskItem>& historical,
                                                     const QList<TaskItem>& ordinary, const Json& course,
                                                     const QList<TaskItem>& storeTasks)
{
    OfficialScheduleSectionTexts section;
    // Without pending entries the title stays unset and the row list empty, so no heading stands
    // above nothing.
    if (!pending.isEmpty()) {
        section.inWindowTitle = bilingualText(QStringLiteral("官方日程要求 · 入口/完成待核验"),
                                              QStringLiteral("Official schedule requirements · entry and completion unverified"));
        for (const TaskItem& task : pending)
            section.inWindowRows.append(officialRequirementRow(task, true));
    }
    if (!historical.isEmpty()) {
        section.historicalLabel = bilingualText(
            QStringLiteral("历史/窗口外官方日程 · 完成情况待核验"),
            QStringLiteral("Historical / out-of-window official schedule · completion unverified"));
        for (const TaskItem& task : historical)
            section.historicalRows.append(officialRequirementRow(task, false));
    }
    // The note is needed only when no ordinary task row is shown. History is tested first: with
    // two pending entries, one historical entry and no ordinary task, the note is the one about
    // history. The plain "nothing found" text is kept for the case where all three lists are
    // empty, as it would otherwise contradict the entries shown above it.
    if (ordinary.isEmpty()) {
        if (!historical.isEmpty())
            section.emptyListNote = bilingualText(
                QStringLiteral("历史日程不代表已完成；逾期可操作窗口尚未核验。"),
                QStringLiteral("Historical schedules do not confirm completion; late action windows are unverified."));
        else if (!pending.isEmpty())
            section.emptyListNote = bilingualText(
                QStringLiteral("暂无已核验任务入口；请检查上方官方日程要求。"),
                QStringLiteral("No verified task entry. Review the official schedule requirements above."));
        else
            section.emptyListNote = bilingualText(QStringLiteral("本次扫描没有发现待办项目。"),
                                                  QStringLiteral("No pending items found in this scan."));
    }
    // Taken from storeTasks because the other lists hold open work. Both filters keep order, so
    // the records stay in store order.
    section.completedRecords = tasksOfCourse(savedCanvasRecords(storeTasks), course);
    // The number is appended after the language is chosen, so both wordings share it: three
    // records give "Completed · 3".
    if (!section.completedRecords.isEmpty())
        section.completedLabel = bilingualText(QStringLiteral("已完成 · "), QStringLiteral("Completed · "))
            + QString::number(section.completedRecords.size());
    return section;
}

} // namespace fw
