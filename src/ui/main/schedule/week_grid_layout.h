#pragma once

// The geometry and faces of the weekly timetable grid: column widths, the
// hour marks, where each class block sits (its overlap lane side by side
// with the classes it collides with), which classes of a day count as next,
// and what a block shows at its size and at a moment. Pure arithmetic over
// the store's laid-out week, so the grid's QML only draws rectangles and
// texts where this says.

#include "core/academic_calendar.h"
#include "core/store/schedule_values.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace fw {

struct WeekGridGeometry {
    double columnWidth = 0;
    // (upper - lower) / 60 x hour height.
    double gridHeight = 0;
    // gutter + days x column width: wider than the offer when the columns
    // keep their 142-point minimum and the grid scrolls sideways.
    double contentWidth = 0;
    // Lower, lower + 60, ... upper.
    QList<int> hourMarks;
};

// Columns are at least 142 points wide; with `laneWidth` given, a week
// whose classes overlap gets columns wide enough for that many points per
// lane, so every block of a crowded day still shows its course code.
WeekGridGeometry weekGridGeometry(const ScheduleViewModel& model, double availableWidth, double hourHeight,
                                  double gutter, double laneWidth = 0);

// The title a class's block shows: its display code, else the prefix of
// its course code.
QString timetableBlockTitle(const TimetablePlacement& placement);
// The lane width in which a title (or title word) `titleWidth` points wide
// fits whole inside the block's padding and the gap between lanes. Titles
// wider than a long course code count as that long: they are cut with an
// ellipsis rather than widening the week without bound.
double readableLaneWidth(double titleWidth);

// The offset of a minute of the day below the grid's first line.
double minuteOffset(int minute, int lower, double hourHeight);

// The frame of one class in its day column (x from the column's leading
// edge): lanes share the column less 6 points, blocks stand 3 points apart,
// 1 point below their start line and 2 above their end line, at least 1
// point high. An id without minute positions sits at the top, 1 point high.
struct BlockFrame {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool operator==(const BlockFrame&) const = default;
};

BlockFrame timetableBlockFrame(const TimetablePlacement& placement, const ScheduleViewModel& model,
                               double columnWidth, double hourHeight);

// The ids of the day's earliest classes that have not ended by `now` and
// are not cancelled (several when they start together); empty when none.
QSet<QString> nextClassIDs(const QList<TimetablePlacement>& dayPlacements, const QDateTime& now);

// What a block of the given size shows at `now`. Empty texts are rows not
// shown.
struct TimetableBlockFace {
    QString title;
    int titleSize = 18;
    double sidePadding = 6;
    QString time;
    QString location;
    int locationSize = 14;
    int locationLines = 1;
    QStringList pills;
    bool narrowPills = false;
    QString type;
    QString section;
    QString status;
    QString conflict;
    // "green" while the class runs, "accent" otherwise.
    QString accent;
    double fillOpacity = 0.065;
    double borderOpacity = 0.18;
    double opacity = 1.0;
    QString tooltip;
    QString accessibleName;
    bool operator==(const TimetableBlockFace&) const = default;
};

TimetableBlockFace timetableBlockFace(const TimetablePlacement& placement, double width, double height,
                                      const QDateTime& now, const QSet<QString>& nextIDs,
                                      const AcademicCalendar& calendar);

} // namespace fw
