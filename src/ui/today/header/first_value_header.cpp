/*
 * Builds the texts of a header that names the one item to act on now and sums up the rest of the
 * week. firstValueHeaderValues() puts them in a map by key: with a primary item it describes that
 * item, its source and its buttons, and without one it gives a verdict whose wording depends on
 * whether the sources are complete. The week's values are there in both cases. hasOpenMainTask()
 * and primaryCanvasLink() stand beside it, one judging a list of tasks, the other an item's link.
 */
#include "first_value_header.h"

#include "core/bilingual_text.h"
#include "core/time_texts.h"
#include "ui/main/grades/grading_significance.h"
#include "ui/main/task_wording.h"

namespace fw {
namespace {

// An incomplete check must not read as an all-clear. With no open main task, complete gives "No
// currently required tasks today", while incomplete claims this only for the verified sources, and
// the note says that it confirms nothing beyond them.
QVariantMap verdictValues(bool openMainTask, bool complete)
{
    QVariantMap values;
    if (openMainTask)
        values[QStringLiteral("verdict")] = complete ? bilingualText(u"已知任务与安排见下方", u"Known tasks and arrangements are listed below")
                                                     : bilingualText(u"已记录任务，来源仍待核验", u"Tasks are recorded; source verification is pending");
    else
        values[QStringLiteral("verdict")] = complete ? bilingualText(u"今天目前没有必须处理的事项", u"No currently required tasks today")
                                                     : bilingualText(u"当前已核验来源中没有必须处理的事项", u"No required tasks in currently verified sources");
    values[QStringLiteral("verdictNote")] = complete
        ? bilingualText(u"结论限于当前已知且最近核验的来源。", u"This only covers currently known and recently verified sources.")
        : bilingualText(u"尚未核验的来源列在下方；这不是所有官方平台都没有任务的确认。",
               u"Unverified sources are listed below. This does not confirm that every official platform has no tasks.");
    return values;
}

QVariantMap weekValues(const FirstValueHeaderInputs& inputs)
{
    const FirstValueSnapshot& snapshot = inputs.snapshot;
    QVariantMap values;
    values[QStringLiteral("label")] = bilingualText(
        QStringLiteral("本周一览 · %1 个已知截止 · %2 个考试").arg(snapshot.deadlines).arg(snapshot.exams),
        QStringLiteral("This week · %1 known deadlines · %2 assessments").arg(snapshot.deadlines).arg(snapshot.exams));
    values[QStringLiteral("caption")] = bilingualText(u"本周剩余事项（至周日） · 已完成事项不计入",
                                             u"Remaining this week through Sunday · completed items excluded");
    values[QStringLiteral("empty")] = snapshot.week.isEmpty()
        ? bilingualText(u"暂无已核验的本周剩余安排", u"No verified remaining arrangements this week")
        : QString();
    QVariantList rows;
    for (const FocusAction& action : snapshot.week) {
        // The + binds tighter than <<, so the whole sum is appended as one row, for example 3月5日 ·
        // code · title.
        rows << inputs.format(action.when, QStringLiteral("M月d日")) + QStringLiteral(" · ")
                + stringValue(action.item, "course_code") + QStringLiteral(" · ") + stringValue(action.item, "title");
    }
    values[QStringLiteral("rows")] = rows;
    return values;
}

} // namespace

QString verificationAgeText(const std::optional<QDateTime>& verifiedAt, const QDateTime& now,
                            const DateFormatter& format)
{
    if (!verifiedAt)
        return bilingualText(u" · 使用已保存依据", u" · saved evidence");
    // Whole minutes, truncated: 59 seconds give 0 and read as just verified, as does a time later
    // than now, whose difference is negative. 59 minutes 59 seconds still give 59; from 60 on the
    // date and time are shown.
    const qint64 minutes = verifiedAt->msecsTo(now) / 60000;
    if (minutes <= 0)
        return bilingualText(u" · 刚刚核验", u" · just verified");
    if (minutes < 60)
        return bilingualText(QStringLiteral(" · %1 分钟前核验").arg(minutes), QStringLiteral(" · verified %1 min ago").arg(minutes));
    return QStringLiteral(" · ") + format(*verifiedAt, QStringLiteral("M月d日 HH:mm")) + bilingualText(u" 核验", u" verified");
}

bool hasOpenMainTask(const QList<TaskItem>& main)
{
    for (const TaskItem& task : main) {
        // One task that passes all four tests is enough; an empty list gives false.
        if (!task.isUnverifiedCalendarEvent() && !strictFalseValue(task.data, "task_actionable")
            && !strictBoolValue(task.data, "due_date_conflict") && !task.isResolved())
            return true;
    }
    return false;
}

std::optional<QUrl> primaryCanvasLink(const Json& item, const QString& canvasHost)
{
    const auto url = canvasURL(item);
    // Only the link's host is lower-cased, so canvasHost must come in lower case. The hosts must
    // be equal: a subdomain does not match, and an empty canvasHost gives no link.
    if (!url || canvasHost.isEmpty() || url->host().toLower() != canvasHost)
        return std::nullopt;
    return url;
}

QVariantMap firstValueHeaderValues(const FirstValueHeaderInputs& inputs)
{
    QVariantMap values;
    values[QStringLiteral("heading")] = bilingualText(u"现在最值得处理", u"Your next step");
    const auto& primary = inputs.snapshot.primary;
    values[QStringLiteral("hasPrimary")] = primary.has_value();
    values[QStringLiteral("week")] = weekValues(inputs);
    if (!primary) {
        // Merged into the same map. Keys such as title, why and primaryButton are not set on this
        // path, so a reader must look at hasPrimary first.
        values.insert(verdictValues(inputs.hasOpenMainTask, inputs.snapshot.complete));
        return values;
    }
    const Json& item = primary->item;
    const bool isTask = primary->kind == QStringLiteral("task");
    values[QStringLiteral("courseCode")] = stringValue(item, "course_code");
    values[QStringLiteral("title")] = stringValue(item, "title");
    if (isTask) {
        values[QStringLiteral("time")] = taskTimeText(item);
        values[QStringLiteral("status")] = (strictBoolValue(item, "manual_completion_allowed") && strictBoolValue(item, "external_verification_required"))
            ? bilingualText(u"完成状态待确认 · 可手动标记", u"Completion unverified · can be marked locally")
            : taskStatusText(TaskItem{item});
    } else {
        values[QStringLiteral("time")] = inputs.format(primary->when, QStringLiteral("M月d日 HH:mm"));
        values[QStringLiteral("status")] = QString();
    }
    values[QStringLiteral("why")] = bilingualText(u"为什么现在：", u"Why now: ") + primary->reason;
    values[QStringLiteral("grading")] = gradingSignificanceValue(item, false).value(QStringLiteral("summary")).toString();
    values[QStringLiteral("source")] = bilingualText(u"来源：", u"Source: ") + primary->source
        + verificationAgeText(primary->verifiedAt, inputs.now, inputs.format);
    values[QStringLiteral("primaryButton")] = isTask ? bilingualText(u"打开任务", u"Open task") : bilingualText(u"查看要求", u"View requirements");
    const bool manual = strictBoolValue(item, "manual_completion_allowed");
    values[QStringLiteral("secondaryButton")] = !isTask ? QString()
        : manual ? bilingualText(u"标记完成", u"Mark complete")
                 : bilingualText(u"状态与依据", u"State and evidence");
    values[QStringLiteral("secondaryMarks")] = isTask && manual;
    // False only while a task that can be marked by hand has its identity in completionSaving; the
    // button for state and evidence stays enabled.
    values[QStringLiteral("secondaryEnabled")] =
        !(isTask && manual && inputs.completionSaving.contains(stringValue(item, "completion_identity")));
    return values;
}

} // namespace fw
