/*
 * Computes the sizes, positions and contents of the weekly timetable grid from a laid-out week.
 * weekGridGeometry fixes one column width for all days, and timetableBlockFrame places each class
 * within such a column, so both must be given the same hour height and agree on the 6 points the
 * lanes leave free. nextClassIDs works out a day's next classes, and timetableBlockFace takes that
 * set along with the block's size and the moment to decide what is shown. The functions keep no
 * state of their own, apart from a performance count made for each face.
 */
#include "week_grid_layout.h"

#include "core/bilingual_text.h"
#include "core/class_occurrences.h"
#include "core/perf_counters.h"
#include "core/session_items.h"
#include "ui/main/schedule/draft_editor_values.h"
#include "ui/main/courses/session_labels.h"
#include "ui/main/views/session_wording.h"

#include <algorithm>

namespace fw {
namespace {

constexpr double kMinimumColumnWidth = 142;

bool isOnDay(const QDateTime& date, const QDateTime& now, const AcademicCalendar& calendar)
{
    return calendar.isSameDay(date, now);
}

} // namespace

WeekGridGeometry weekGridGeometry(const ScheduleViewModel& model, double availableWidth, double hourHeight,
                                  double gutter, double laneWidth)
{
    WeekGridGeometry geometry;
    const auto [lower, upper] = model.bounds;
    geometry.gridHeight = (upper - lower) / 60.0 * hourHeight;
    // At least one day is assumed for the division below; the content width further down uses the
    // real count, so a week without days is only as wide as the gutter.
    const qsizetype days = std::max<qsizetype>(model.days.size(), 1);
    // With 1000 points offered, a gutter of 48 and five days, a column gets (1000 - 48 - 2) / 5 =
    // 190 points. With 600 offered it would get 110, so the minimum of 142 applies.
    geometry.columnWidth = std::max((availableWidth - gutter - 2) / static_cast<double>(days), kMinimumColumnWidth);
    // The most crowded overlap of the whole week sets the width, because all columns are equally
    // wide.
    int lanes = 1;
    for (const auto& [day, placements] : model.placements) {
        for (const TimetablePlacement& placement : placements)
            lanes = std::max(lanes, placement.laneCount);
    }
    // The lanes share the column less 6 points (timetableBlockFrame).
    if (lanes >= 2 && laneWidth > 0)
        geometry.columnWidth = std::max(geometry.columnWidth, 6 + lanes * laneWidth);
    geometry.contentWidth = gutter + static_cast<double>(model.days.size()) * geometry.columnWidth;
    // Marks count from the lower bound, not from full hours. If the range is not a multiple of 60
    // minutes, the last mark lies before the upper bound.
    for (int mark = lower; mark <= upper; mark += 60)
        geometry.hourMarks.append(mark);
    return geometry;
}

QString timetableBlockTitle(const TimetablePlacement& placement)
{
    const Json& record = placement.occurrence.record;
    const QString code = stringValue(record, "_display_code");
    return code.isEmpty() ? courseCodePrefix(stringValue(record, "course_code")) : code;
}

double readableLaneWidth(double titleWidth)
{
    // Side padding of 6 points on each side at the widest block, the 3
    // points between lanes, and a point of rounding either way.
    constexpr double kLongestTitle = 150;
    // A title 40 points wide needs 40 + 12 + 3 + 2 = 57 points; one of 200 is held at 150 and gets
    // 167.
    return std::clamp(titleWidth, 0.0, kLongestTitle) + 2 * 6 + 3 + 2;
}

double minuteOffset(int minute, int lower, double hourHeight)
{
    // Minute 570 in a grid starting at 480 with 60 points per hour lies at 90.
    return (minute - lower) / 60.0 * hourHeight;
}

BlockFrame timetableBlockFrame(const TimetablePlacement& placement, const ScheduleViewModel& model,
                               double columnWidth, double hourHeight)
{
    const int lower = model.bounds.first;
    const auto position = model.minutePositions.find(stringValue(placement.occurrence.record, "id"));
    // A class without a position gets the lower bound as both start and end, hence a length of 0,
    // which the minimum height below turns into a thin block at the top.
    const auto [start, end] = position != model.minutePositions.end() ? position->second : std::make_pair(lower, lower);
    const double top = minuteOffset(start, lower, hourHeight);
    const double length = (end - start) / 60.0 * hourHeight;
    // In a column of 142 points two lanes are 68 each, so the blocks are 65 wide and start at 4
    // and 72, leaving 3 points between them. The lane count is held at 1 or more to avoid dividing
    // by zero.
    const double laneWidth = (columnWidth - 6) / std::max(placement.laneCount, 1);
    return BlockFrame{laneWidth * placement.lane + 4, top + 1, laneWidth - 3, std::max(length - 3, 1.0)};
}

QSet<QString> nextClassIDs(const QList<TimetablePlacement>& dayPlacements, const QDateTime& now)
{
    // The first pass finds the earliest start among classes that still count, the second collects
    // every class sharing it. A class already running takes part, so while it runs its id is in
    // the set and later classes are not.
    std::optional<QDateTime> earliest;
    for (const TimetablePlacement& placement : dayPlacements) {
        const ClassOccurrence& occurrence = placement.occurrence;
        if (occurrence.end > now && !isOccurrenceCancelled(occurrence) && (!earliest || occurrence.start < *earliest))
            earliest = occurrence.start;
    }
    QSet<QString> ids;
    for (const TimetablePlacement& placement : dayPlacements) {
        const ClassOccurrence& occurrence = placement.occurrence;
        if (earliest && occurrence.end > now && !isOccurrenceCancelled(occurrence) && occurrence.start == *earliest)
            ids.insert(stringValue(occurrence.record, "id"));
    }
    return ids;
}

TimetableBlockFace timetableBlockFace(const TimetablePlacement& placement, double width, double height,
                                      const QDateTime& now, const QSet<QString>& nextIDs,
                                      const AcademicCalendar& calendar)
{
    perfCount("block_body");
    const ClassOccurrence& occurrence = placement.occurrence;
    const Json& record = occurrence.record;
    const Json session = objectValue(record, "class_session");
    const bool cancelled = isOccurrenceCancelled(occurrence);
    const bool today = isOnDay(occurrence.start, now, calendar);
    // The start belongs to the class and the end does not: a class from 10:00 to 11:00 runs at
    // 10:00 but has ended at 11:00.
    const bool inProgress = !cancelled && today && occurrence.start <= now && now < occurrence.end;
    // nextIDs may hold a class that is already running, so the start must still lie ahead. This
    // keeps inProgress and next from both being true.
    const bool next = !cancelled && today && nextIDs.contains(stringValue(record, "id")) && occurrence.start > now;
    const bool emphasised = inProgress || next;

    // The face is chosen by these two size classes and the height steps below; rows drop out as
    // the block shrinks, so that what remains has room.
    const bool narrow = width < 100;
    const bool tall = height >= 150;
    const QStringList labels = sessionIndicatorLabels(session);
    const bool hasIndicators = !labels.isEmpty();

    TimetableBlockFace face;
    face.title = timetableBlockTitle(placement);
    face.titleSize = width < 75 ? 14 : narrow ? 16 : 18;
    face.sidePadding = narrow ? 4 : 6;
    const QString times = clockTimeText(occurrence.start, calendar) + QStringLiteral("–") + clockTimeText(occurrence.end, calendar);
    const QString location = sessionLocationText(record);
    if (tall && !narrow)
        face.time = times;
    if (height >= 58) {
        face.location = location;
        face.locationSize = narrow ? 12 : 14;
        face.locationLines = tall ? 2 : 1;
    }
    if (height >= 80) {
        for (const QString& label : labels.mid(0, tall ? 2 : 1))
            face.pills << englishSessionLabel(label);
        face.narrowPills = narrow;
    }
    // Below the tall size the type is shown only when there are no indicator labels, which would
    // compete for the same space.
    if (tall || (!hasIndicators && height >= 85))
        face.type = sessionTypeLabel(record);
    if (tall)
        face.section = stringValue(record, "section");
    // On a block too low for both, indicators win over the status text; the accent, fill and
    // border set below still mark the class.
    if (emphasised && (tall || !hasIndicators))
        face.status = inProgress ? bilingualText(QStringLiteral("正在上课"), QStringLiteral("Class in progress"))
                                 : bilingualText(QStringLiteral("下一节"), QStringLiteral("Next class"));
    if (placement.laneCount >= 2 && height >= 104)
        face.conflict = bilingualText(QStringLiteral("时间冲突"), QStringLiteral("Time conflict"));

    face.accent = inProgress ? QStringLiteral("green") : QStringLiteral("accent");
    face.fillOpacity = inProgress ? 0.14 : next ? 0.11 : 0.065;
    face.borderOpacity = emphasised ? 0.5 : 0.18;
    // Cancelled classes fade on any day, ended ones only today; classes of earlier days keep full
    // opacity.
    face.opacity = cancelled || (today && now >= occurrence.end) ? 0.48 : 1.0;

    const QString courseCode = stringValue(record, "course_code");
    const QString section = stringValue(record, "section");
    // The tooltip carries these details whatever the block's size, so what a small face leaves out
    // can still be read.
    face.tooltip = courseCode + QStringLiteral(" · ") + sessionTypeLabel(record) + QStringLiteral(" · ") + section
        + QLatin1Char('\n') + times + QStringLiteral(" · ") + location;
    const QString start = clockTimeText(occurrence.start, calendar);
    const QString end = clockTimeText(occurrence.end, calendar);
    // The weekday too: a course meets on several days, and a screen reader
    // hears the block's name without the column's heading.
    const QString weekday = weekdayLabel(occurrence.start.toTimeZone(calendar.timeZone()).date().dayOfWeek());
    // A part the record leaves empty (a course without a section, a room
    // not known) is left out, not said as an empty place between commas.
    QStringList parts{courseCode, section,
                      weekday + u' ' + start + bilingualText(QStringLiteral("至"), QStringLiteral(" to ")) + end, location};
    if (placement.laneCount >= 2)
        parts.append(bilingualText(QStringLiteral("时间冲突"), QStringLiteral("time conflict")));
    parts.removeIf([](const QString& part) { return part.trimmed().isEmpty(); });
    face.accessibleName = parts.join(bilingualText(QStringLiteral("，"), QStringLiteral(", ")));
    return face;
}

} // namespace fw
