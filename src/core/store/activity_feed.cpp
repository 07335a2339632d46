/*
 * Turns logged events, completion actions and detected changes into the rows of the activity feed.
 * activityEventRows brings the sources into one row shape, and buildActivityList filters the rows,
 * words them, matches them with tasks and sorts them. The store keeps the raw rows in
 * m_activityRows, so the feed can be worded again without reading the log. Source order matters:
 * of several rows with the same event key, the first that becomes an item wins.
 */
#include "activity_feed.h"

#include "core/academic_dates.h"
#include "core/space_trim.h"
#include "core/time_texts.h"
#include "whistle_store.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <span>

namespace fw {
namespace {

// The list in types refers to an array that it does not own. The rows of kKinds are initialised in
// place, which keeps those arrays alive as long as the table; a row assigned from a temporary list
// would be left dangling.
struct KindRow {
    std::initializer_list<const char*> types;
    const char* label; // empty: chosen by the event key (the "new" kinds)
    const char* icon;
    const char* colour;
};

// Tried in this order; the first row naming the type decides.
const std::array<KindRow, 33> kKinds{{
    {{"manual_completed"}, "已手动标记完成", "checkmark.circle", "green"},
    {{"manual_reopened"}, "已恢复待完成", "arrow.uturn.backward", "secondary"},
    {{"task_ignored"}, "已忽略 · 可恢复", "eye.slash", "secondary"},
    {{"completion_requirements_changed"}, "任务要求已更新", "arrow.triangle.2.circlepath", "orange"},
    {{"grade_posted"}, "成绩发布", "checkmark.seal", "accent"},
    {{"new_external_grade", "external_grade_published"}, "外部成绩发布", "checkmark.seal", "accent"},
    {{"external_score_changed"}, "外部成绩更新", "checkmark.seal", "accent"},
    {{"external_status_changed"}, "外部项目状态更新", "arrow.triangle.2.circlepath", "secondary"},
    {{"external_task_opened"}, "外部任务已开放", "book", "accent"},
    {{"external_submission_detected"}, "外部提交已核验", "checkmark.circle", "green"},
    {{"external_completion_detected"}, "外部任务已完成", "checkmark.circle", "green"},
    {{"external_due_date_changed"}, "外部截止时间更新", "calendar.badge.clock", "orange"},
    {{"external_due_date_conflict"}, "截止时间待核对", "calendar.badge.exclamationmark", "orange"},
    {{"ci_syllabus_changed"}, "课程大纲更新", "doc.text", "orange"},
    {{"ci_grading_changed"}, "评分结构更新", "chart.bar", "orange"},
    {{"ci_exam_rules_changed"}, "考试规则更新", "text.book.closed", "orange"},
    {{"ci_requirements_changed", "ci_policy_changed"}, "课程要求更新", "list.bullet.clipboard", "orange"},
    {{"ci_platform_added"}, "课程平台更新", "link", "secondary"},
    {{"ci_exam_conflict"}, "考试来源冲突", "exclamationmark.triangle", "orange"},
    {{"session_prep_added", "session_prep_reminder"}, "课前准备", "book", "accent"},
    {{"session_quiz_added"}, "课堂任务更新", "pencil", "accent"},
    {{"session_cancelled"}, "课程取消", "calendar.badge.minus", "orange"},
    {{"session_time_changed", "session_location_changed"}, "课堂安排更新", "calendar", "orange"},
    {{"session_grading_changed"}, "课堂计分信息更新", "checkmark.circle", "orange"},
    {{"exam_new"}, "新增考试 / 测验", "calendar.badge.plus", "green"},
    {{"exam_date_changed", "exam_time_changed", "exam_schedule_update"}, "考试安排更新", "calendar.badge.clock", "orange"},
    {{"exam_location_changed", "exam_location_announced"}, "考试地点更新", "mappin.and.ellipse", "orange"},
    {{"exam_cancelled"}, "考试取消", "calendar.badge.minus", "red"},
    {{"exam_source_needs_verification"}, "考试来源需核对", "exclamationmark.triangle", "orange"},
    {{"exam_scope_changed"}, "考试范围更新", "text.book.closed", "orange"},
    {{"new", "new_assignment", "new_quiz", "new_hidden_task"}, "", "plus.circle", "green"},
    {{"due_change", "due_changed", "due_added"}, "截止时间更新", "calendar.badge.clock", "orange"},
    {{"submission_change", "submission_changed"}, "提交状态更新", "checkmark.circle", "green"},
}};

// Must stay equal to the label of the submission row in kKinds: buildActivityList recognises
// submission changes by comparing labels, and would otherwise leave them with the deadline line as
// detail.
const QString kSubmissionLabel = QStringLiteral("提交状态更新");

// Kinds whose detail is the row's own reason rather than the task's deadline.
constexpr std::array<const char*, 7> kDetailPrefixes{"exam_", "ci_", "session_", "grade_", "manual_", "completion_",
                                                     "external_"};

// Tested in order and with case: a key containing both "hidden" and "quiz" is worded as a hidden
// task, and a key with neither as an assignment.
QString newItemLabel(const QString& eventKey)
{
    if (eventKey.contains(QStringLiteral("hidden")))
        return QStringLiteral("新发现公告任务");
    if (eventKey.contains(QStringLiteral("quiz")))
        return QStringLiteral("新增 Quiz");
    return QStringLiteral("新增 Assignment");
}

bool hasDetailPrefix(const QString& type)
{
    return std::any_of(kDetailPrefixes.begin(), kDetailPrefixes.end(),
                       [&type](const char* prefix) { return type.startsWith(QLatin1String(prefix)); });
}

// Course code and title must both match exactly. Several tasks can share the pair, which is why
// buildActivityList counts the matches before it borrows a task's identity.
bool sameItem(const Json& document, const QString& course, const QString& title)
{
    return stringValue(document, "title") == title && stringValue(document, "course_code") == course;
}

// An exam event for an exam that does not concern the student is noise.
bool concernsAnInapplicableExam(const QString& course, const QString& title, const QList<AssessmentItem>& assessments)
{
    // One matching assessment that is not "applicable" is enough to drop the event; an exam with
    // no matching assessment keeps its event.
    return std::any_of(assessments.begin(), assessments.end(), [&](const AssessmentItem& assessment) {
        return sameItem(assessment.data, course, title)
            && stringValue(assessment.data, "applicability") != QStringLiteral("applicable");
    });
}

} // namespace

std::optional<ActivityKind> activityKind(const QString& type, const QString& eventKey)
{
    for (const KindRow& row : kKinds) {
        const bool named = std::any_of(row.types.begin(), row.types.end(),
                                       [&type](const char* name) { return type == QLatin1String(name); });
        if (!named)
            continue;
        // The first character of an empty label is the terminating zero, which reads as false and
        // hands the choice to newItemLabel.
        const QString label = *row.label ? QString::fromUtf8(row.label) : newItemLabel(eventKey);
        return ActivityKind{label, QString::fromUtf8(row.icon), QString::fromUtf8(row.colour)};
    }
    return std::nullopt;
}

QString submissionChangeText(const QString& reason)
{
    // split returns at least one part, so last() has an element even for an empty reason. "missing
    // → submitted" gives "submitted"; a reason without an arrow is taken whole as the state.
    const QString state = trimSpacesAndTabs(reason.split(QStringLiteral("→")).last());
    if (state == QStringLiteral("submitted"))
        return QStringLiteral("Canvas 已提交");
    if (state == QStringLiteral("not_submitted"))
        return QStringLiteral("Canvas 显示未提交");
    if (state == QStringLiteral("missing"))
        return QStringLiteral("Canvas 标记缺交");
    if (state == QStringLiteral("excused"))
        return QStringLiteral("Canvas 已豁免");
    return QStringLiteral("Canvas 提交状态发生变化");
}

JsonList activityEventRows(const JsonList& notificationLog, const Json& completionDocument, const Json& schoolState)
{
    JsonList rows = notificationLog;
    for (const Json& event : dictionaryArrayValue(completionDocument, "events"))
        rows.push_back(event);
    // All detected changes share this one stamp. If it cannot be parsed as a date,
    // buildActivityList drops every one of them.
    const std::string generatedAt = stdStringValue(schoolState, "generated_at_local");
    for (const Json& event : dictionaryArrayValue(objectValue(schoolState, "change_detection"), "events")) {
        // Detected changes name their fields differently, so the values are copied to the names
        // buildActivityList reads. The other fields, such as "event_key", come along with the
        // copy.
        Json row = event;
        row["time"] = generatedAt;
        row["type"] = stdStringValue(event, "kind");
        row["course"] = stdStringValue(event, "course_code");
        row["task"] = stdStringValue(event, "title");
        rows.push_back(std::move(row));
    }
    return rows;
}

ActivityList buildActivityList(const JsonList& rows, const QList<TaskItem>& tasks,
                               const QList<AssessmentItem>& assessments, const UILanguagePreference& preference,
                               const Clock& clock)
{
    QSet<QString> seen;
    ActivityList items;
    for (const Json& row : rows) {
        const QString type = stringValue(row, "type");
        const QString course = stringValue(row, "course");
        const QString title = stringValue(row, "task");
        if (type.startsWith(QStringLiteral("exam_")) && concernsAnInapplicableExam(course, title, assessments))
            continue;
        if (strictBoolValue(member(row, "already_reminded")))
            continue;
        // The key becomes the item's id and is what repeats are found by, so a row without one
        // cannot enter the feed.
        const QString key = stringValue(row, "event_key");
        if (key.isEmpty() || seen.contains(key))
            continue;
        const auto time = parseISODate(stringValue(row, "time"));
        if (!time)
            continue;
        const auto kind = activityKind(type, key);
        if (!kind)
            continue;
        // Only a row that becomes an item claims its key: an unknown or
        // undated row leaves it to a later source.
        seen.insert(key);

        // The deadline line takes the first matching task, even when several match; the identity
        // further down is stricter.
        const TaskItem* task = nullptr;
        for (const TaskItem& candidate : tasks) {
            if (sameItem(candidate.data, course, title)) {
                task = &candidate;
                break;
            }
        }
        // The detail is settled in stages, each overriding the one before: the task's current
        // deadline, then the row's own reason, then the submission wording. With no matching task
        // it starts empty.
        QString detail = task ? QStringLiteral("当前：") + taskTimeText(task->data, preference, clock) : QString();
        // For these kinds the deadline line is replaced even when the row has neither text. An
        // "exam_date_changed" row with an empty reason shows its "detail_zh".
        if (hasDetailPrefix(type)) {
            const QString reason = stringValue(row, "reason");
            detail = reason.isEmpty() ? stringValue(row, "detail_zh") : reason;
        }
        // Comparing the label covers both "submission_change" and "submission_changed", which
        // share one table row.
        if (kind->label == kSubmissionLabel) {
            detail = submissionChangeText(stringValue(row, "reason"));
            if (task && lenientBoolValue(task->data, "external_verification_required"))
                detail += QStringLiteral(" · 外部平台需另行确认");
        }

        // The row's own identity comes first. Otherwise a task lends its identity only if it is
        // the single match; with two tasks of the same course and title the item stays without
        // one, rather than pointing at the wrong task.
        QString identity = stringValue(row, "item_identity");
        if (identity.isEmpty()) {
            const TaskItem* only = nullptr;
            int matches = 0;
            for (const TaskItem& candidate : tasks) {
                if (sameItem(candidate.data, course, title)) {
                    only = &candidate;
                    ++matches;
                }
            }
            if (matches == 1)
                identity = stringValue(only->data, "completion_identity");
        }

        ActivityItem item;
        item.id = key;
        item.time = *time;
        item.course = course;
        item.title = title;
        item.label = kind->label;
        item.detail = detail;
        item.icon = kind->icon;
        item.colour = kind->colour;
        // An empty identity is no identity.
        item.taskIdentity = identity.isEmpty() ? QString() : identity;
        items.append(item);
    }
    // Sorting comes before the cut, so the limit removes the oldest items: of 40, the 10 oldest
    // go. Items with equal times keep their source order.
    std::stable_sort(items.begin(), items.end(),
                     [](const ActivityItem& a, const ActivityItem& b) { return a.time > b.time; });
    if (items.size() > kActivityFeedLimit)
        items.resize(kActivityFeedLimit);
    return items;
}

// The rows have to be stored before the rewording, which builds the list from m_activityRows
// alone.
void WhistleStore::buildActivityItems(const Json& schoolState)
{
    m_activityRows = activityEventRows(readLogLines(QStringLiteral("notification_log.jsonl")), m_completionDocument,
                                       schoolState);
    rewordActivityItems();
}

// Runs the whole build again, so filtering, task matching and deadline lines follow the tasks,
// assessments, language preference and clock as they are at the call.
void WhistleStore::rewordActivityItems()
{
    // Nothing a load built to word again (a list set from outside stays).
    if (m_activityRows.empty())
        return;
    setActivities(buildActivityList(m_activityRows, m_state.tasks, m_state.assessments, UILanguagePreference::shared(),
                                    clock()));
}

} // namespace fw
