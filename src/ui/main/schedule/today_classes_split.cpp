/*
 * Sorts a day's classes into three lists in one pass, keeping the given order within each, and
 * cuts course names at their last colon.
 */
#include "today_classes_split.h"

#include "core/class_occurrences.h"

namespace fw {

TodayClassesSplit splitTodayClasses(const QList<ClassOccurrence>& dayClasses, const QDateTime& now)
{
    TodayClassesSplit split;
    for (const ClassOccurrence& occurrence : dayClasses) {
        // Cancellation is tested first, so a cancelled class is not counted as remaining even if
        // its end lies ahead.
        if (isOccurrenceCancelled(occurrence))
            split.cancelled.append(occurrence);
        else if (occurrence.end > now)
            split.remaining.append(occurrence);
        else
            split.ended.append(occurrence);
    }
    return split;
}

QString courseNameAfterColon(const QString& name)
{
    const qsizetype colon = name.lastIndexOf(QLatin1Char(':'));
    return colon < 0 ? name : name.mid(colon + 1);
}

} // namespace fw
