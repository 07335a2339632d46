#include "today_page_lists.h"

#include "core/academic_dates.h"
#include "ui/main/views/session_wording.h"

#include <algorithm>

namespace fw {

QStringList taskIdentifiers(const QList<TaskItem>& tasks)
{
    QStringList ids;
    for (const TaskItem& task : tasks)
        ids << task.id();
    return ids;
}

QList<TaskItem> tasksExcludingIdentifiers(const QList<TaskItem>& tasks, const QSet<QString>& identifiers)
{
    QList<TaskItem> kept;
    for (const TaskItem& task : tasks) {
        if (!identifiers.contains(task.id()))
            kept << task;
    }
    return kept;
}

QList<TaskItem> dueSoonTasks(const FusionTodayProjection& p)
{
    QList<TaskItem> soon;
    for (const TaskItem& task : p.dueTasks()) {
        if (p.isDueWithinTwoHours(task))
            soon << task;
    }
    return soon;
}

QList<TaskItem> dueNowTasks(const FusionTodayProjection& p)
{
    const auto next = p.nextDueTask();
    QList<TaskItem> rows;
    for (const TaskItem& task : dueSoonTasks(p)) {
        if (!next || task.id() != next->id())
            rows << task;
    }
    return rows;
}

std::optional<ClassOccurrence> nextClassOccurrence(const FusionTodayProjection& p)
{
    for (const ClassOccurrence& occurrence : p.classes()) {
        if (occurrence.end > p.now())
            return occurrence;
    }
    return std::nullopt;
}

QString classTitle(const Json& session)
{
    const QString section = stringValue(session, "section");
    const QString type = sessionTypeLabel(session);
    return section.isEmpty() ? type : type + QStringLiteral(" · ") + section;
}

QList<UpcomingItem> upcomingItems(const FusionTodayProjection& p)
{
    QSet<QString> excluded;
    for (const QString& id : taskIdentifiers(dueSoonTasks(p)))
        excluded.insert(id);
    if (const auto next = p.nextDueTask())
        excluded.insert(next->id());
    QList<TaskItem> candidates = p.dueTasks();
    for (const TaskItem& task : p.tasks()) {
        if (p.isRecommendedTask(task))
            candidates << task;
    }
    QList<UpcomingItem> items;
    for (const TaskItem& task : tasksExcludingIdentifiers(candidates, excluded)) {
        const auto date = p.dueDate(task);
        if (!date)
            continue;
        items.push_back({QStringLiteral("task:") + task.id(), stringValue(task.data, "title"),
                         stringValue(task.data, "course_code"), *date, task, std::nullopt});
    }
    const auto next = nextClassOccurrence(p);
    for (const ClassOccurrence& occurrence : p.classes()) {
        if (occurrence.start < p.now())
            continue;
        if (next && stringValue(occurrence.record, "id") == stringValue(next->record, "id"))
            continue;
        items.push_back({QStringLiteral("class:") + stringValue(occurrence.record, "id"), classTitle(occurrence.record),
                         stringValue(occurrence.record, "course_code"), occurrence.start, std::nullopt, occurrence});
    }
    std::stable_sort(items.begin(), items.end(), [](const UpcomingItem& a, const UpcomingItem& b) {
        if (a.date != b.date)
            return a.date < b.date;
        return QString::compare(a.id, b.id) < 0;
    });
    return items;
}

DeadlineLists deadlineLists(const FusionTodayProjection& p, bool showAll)
{
    DeadlineLists lists;
    const QList<TaskItem> soon = dueSoonTasks(p);
    for (const QString& id : taskIdentifiers(soon))
        lists.dueNowIdentifiers.insert(id);
    const QList<TaskItem> further = tasksExcludingIdentifiers(p.dueTasks(), lists.dueNowIdentifiers);
    lists.furtherCount = further.size();
    lists.listed = soon + (showAll ? further : further.mid(0, 5));
    return lists;
}

QList<QList<TodayModule>> moduleRows(const QList<TodayModule>& modules)
{
    QList<QList<TodayModule>> rows;
    for (TodayModule module : modules) {
        if (module != TodayModule::Timeline && !rows.isEmpty() && rows.last().size() == 1
            && rows.last().first() != TodayModule::Timeline)
            rows.last() << module;
        else
            rows << QList<TodayModule>{module};
    }
    return rows;
}

bool keepsModuleBelowTopTimeline(TodayModule module, const QList<TodayModule>& shown)
{
    return module != TodayModule::Timeline || shown.isEmpty() || shown.first() != TodayModule::Timeline;
}

bool isTimedToday(const TaskItem& task, const FusionTodayProjection& p)
{
    if (task.isUnverifiedCalendarEvent())
        return false;
    const auto due = parseDate(stringValue(task.data, "due_at_utc"));
    return due && p.calendar().isSameDay(*due, p.now());
}

TimelineRange timelineRange(const FusionTodayProjection& p)
{
    const AcademicCalendar& calendar = p.calendar();
    QList<int> points;
    for (const ClassOccurrence& occurrence : p.classes()) {
        points << minuteOfDay(occurrence.start, calendar);
        points << (calendar.isSameDay(occurrence.end, p.now()) ? minuteOfDay(occurrence.end, calendar) : 1440);
    }
    for (const TaskItem& task : p.dueTasks()) {
        if (isTimedToday(task, p))
            points << minuteOfDay(*parseDate(stringValue(task.data, "due_at_utc")), calendar);
    }
    points << minuteOfDay(p.now(), calendar);
    const int smallest = *std::min_element(points.begin(), points.end());
    const int largest = *std::max_element(points.begin(), points.end());
    TimelineRange range;
    range.start = std::max(0, std::min(smallest, 480) / 120 * 120);
    range.end = std::clamp((largest + 119) / 120 * 120, 1200, 1440);
    return range;
}

double timelineFraction(const QDateTime& date, const TimelineRange& range, const AcademicCalendar& calendar)
{
    return double(minuteOfDay(date, calendar) - range.start) / double(range.end - range.start);
}

int courseTagColorIndex(const QString& text, int seed)
{
    int accumulator = seed;
    for (const char byte : text.toUtf8())
        accumulator = (accumulator + static_cast<unsigned char>(byte)) % 3;
    return accumulator;
}

} // namespace fw
