#pragma once

// The lists the Today page composes from one projection: the due-now rows,
// the Up next items, the deadline card, the next class, the module rows of
// the chosen layout and the day timeline's geometry. Pure functions.

#include "core/schedule_week.h"
#include "ui/today/model/today_projection.h"
#include "ui/today/preferences/today_preferences.h"

#include <QList>
#include <QSet>
#include <QString>
#include <optional>

namespace fw {

// One Up next row: a task with its deadline or suggested date, or a class
// still to come today.
struct UpcomingItem {
    QString id;
    QString title;
    QString course;
    QDateTime date;
    std::optional<TaskItem> task;
    std::optional<ClassOccurrence> session;
};

QStringList taskIdentifiers(const QList<TaskItem>& tasks);
QList<TaskItem> tasksExcludingIdentifiers(const QList<TaskItem>& tasks, const QSet<QString>& identifiers);

// Deadline tasks due within two hours (overdue ones included).
QList<TaskItem> dueSoonTasks(const FusionTodayProjection& p);
// The Simple mode's due-now rows: the due-soon tasks without the one the
// focus header already shows.
QList<TaskItem> dueNowTasks(const FusionTodayProjection& p);
// The first class of today that has not ended.
std::optional<ClassOccurrence> nextClassOccurrence(const FusionTodayProjection& p);
QList<UpcomingItem> upcomingItems(const FusionTodayProjection& p);
// The class's meeting type, then " · " and its section when it has one.
QString classTitle(const Json& session);

// The deadline card: the due-soon tasks, then the further ones (the first
// five until the student asks for all).
struct DeadlineLists {
    QList<TaskItem> listed;
    QSet<QString> dueNowIdentifiers;
    qsizetype furtherCount = 0;
};
DeadlineLists deadlineLists(const FusionTodayProjection& p, bool showAll);

// Rows of at most two modules; the timeline always stands alone.
QList<QList<TodayModule>> moduleRows(const QList<TodayModule>& modules);
// The Detailed mode shows a first-placed timeline above the first row.
bool keepsModuleBelowTopTimeline(TodayModule module, const QList<TodayModule>& shown);

// The day timeline: minutes of the day, the visible range in two-hour
// steps (at least 08:00 to 20:00, never past midnight), and positions.
bool isTimedToday(const TaskItem& task, const FusionTodayProjection& p);
struct TimelineRange {
    int start = 480;
    int end = 1200;
};
TimelineRange timelineRange(const FusionTodayProjection& p);
double timelineFraction(const QDateTime& date, const TimelineRange& range, const AcademicCalendar& calendar);

// The course tag colour: the UTF-8 byte sum of the code modulo 3.
int courseTagColorIndex(const QString& text, int seed = 0);

} // namespace fw
