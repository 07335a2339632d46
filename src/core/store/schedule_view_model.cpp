/*
 * Turns meetings and session records into a week grid that can be drawn without further computing.
 * The classes of the whole week are gathered and decorated first, because the weekend days decide
 * how many days are shown. Times and identifiers are then copied out for the minute range and
 * positions, and the full records are moved into the daily layout. That order matters, since the
 * per-day lists are spent once laid out.
 */
#include "schedule_view_model.h"

#include "core/academic_calendar.h"
#include "core/class_occurrences.h"
#include "core/perf_counters.h"
#include "core/schedule_week.h"
#include "core/session_items.h"

#include <QUuid>

#include <algorithm>

namespace fw {
namespace {

void decorate(ClassOccurrence& occurrence, const std::string& version)
{
    Json& record = occurrence.record;
    record["_display_code"] = courseCodePrefix(stringValue(record, "course_code")).toStdString();
    record["_view_version"] = version;
    if (const Json* session = member(record, "class_session"); session && session->is_object()) {
        Json labelled = *session;
        Json labels = Json::array();
        for (const QString& label : sessionIndicatorLabels(*session))
            labels.push_back(label.toStdString());
        labelled["_display_indicators"] = std::move(labels);
        record["class_session"] = std::move(labelled);
    }
}

// Days 6 and 7 are the weekend. A planned weekend meeting widens the grid even in a week where it
// does not take place.
bool plansWeekendClass(const JsonList& meetings)
{
    return std::any_of(meetings.begin(), meetings.end(), [](const Json& meeting) {
        const auto day = intValue(meeting, "day_of_week");
        return day && *day > 5;
    });
}

// Splits the day into clusters of overlapping classes and assigns lanes within each. Classes at
// 9:00-10:00, 9:30-11:00 and 10:30-12:00 form one cluster, though the first and last do not meet;
// one at 12:00 starts the next.
QList<TimetablePlacement> layOutDay(QList<ClassOccurrence> occurrences)
{
    perfCount("collision_layouts");
    std::stable_sort(occurrences.begin(), occurrences.end(), occurrenceOrder);
    QList<TimetablePlacement> placements;
    QList<ClassOccurrence> cluster;
    QDateTime latestEnd;
    // Moved, not copied, into clusters and placements: a day can hold
    // thousands of classes, each with its whole record.
    for (ClassOccurrence& occurrence : occurrences) {
        // A class starting exactly when the cluster's last class ends does
        // not overlap it and begins a new cluster.
        if (!cluster.isEmpty() && !(occurrence.start < latestEnd)) {
            placements.append(assignLanes(std::move(cluster)));
            // A moved-from list has no promised contents, and the next line asks whether it is
            // empty.
            cluster.clear();
        }
        // The latest end, not the last one: after 9:00-12:00 and 10:00-11:00 the cluster stays
        // open until 12:00.
        latestEnd = cluster.isEmpty() ? occurrence.end : std::max(latestEnd, occurrence.end);
        cluster.append(std::move(occurrence));
    }
    if (!cluster.isEmpty())
        placements.append(assignLanes(std::move(cluster)));
    return placements;
}

} // namespace

ScheduleViewModel buildScheduleModels(const JsonList& meetings, const Json& sessionDocument, const QDateTime& date,
                                      const AcademicCalendar& calendar)
{
    perfCount("schedule_models");
    ScheduleViewModel model;
    model.builtAt = date;
    const QList<QDateTime> week = weekDates(date, calendar);
    // One version for the whole build, so its records can be told from those of another build.
    const std::string version = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();

    QList<QList<ClassOccurrence>> byDay;
    for (const QDateTime& day : week) {
        QList<ClassOccurrence> occurrences = classOccurrences(meetings, sessionDocument, day, calendar);
        for (ClassOccurrence& occurrence : occurrences)
            decorate(occurrence, version);
        byDay.append(std::move(occurrences));
    }

    // The size test guards the indexes 5 and 6.
    const bool weekendOccurs = byDay.size() == 7 && (!byDay[5].isEmpty() || !byDay[6].isEmpty());
    const qsizetype shown = std::min<qsizetype>(week.size(), plansWeekendClass(meetings) || weekendOccurs ? 7 : 5);
    model.days = week.mid(0, shown);

    // The shown classes' times and identifiers only, for the bounds and the
    // positions below.
    QList<ClassOccurrence> gathered;
    for (qsizetype i = 0; i < shown; ++i) {
        for (const ClassOccurrence& occurrence : byDay[i]) {
            Json identity = Json::object();
            if (const Json* id = member(occurrence.record, "id"))
                identity["id"] = *id;
            gathered.append(ClassOccurrence{std::move(identity), occurrence.start, occurrence.end});
        }
    }
    model.bounds = timetableMinuteBounds(gathered, calendar);

    for (qsizetype i = 0; i < shown; ++i)
        model.placements[week[i]] = layOutDay(std::move(byDay[i]));

    // Identifiers are unique within a week; should two occurrences share
    // one, the first keeps its position and the model is still built.
    for (const ClassOccurrence& occurrence : gathered) {
        // Classes without an identifier share the empty key, so only the first of them has a
        // position.
        model.minutePositions.emplace(stringValue(occurrence.record, "id"),
                                      std::make_pair(minuteOfDay(occurrence.start, calendar),
                                                     minuteOfDay(occurrence.end, calendar)));
    }
    return model;
}

} // namespace fw
