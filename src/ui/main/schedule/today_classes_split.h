#pragma once

// Today's classes divided at a moment: those still to come or running (not
// cancelled, ending after now; the first is the focus class), the cancelled
// ones, and those that have ended. The three parts never overlap and
// together hold every class of the day.

#include "core/store/schedule_values.h"

#include <QDateTime>
#include <QList>

namespace fw {

struct TodayClassesSplit {
    QList<ClassOccurrence> remaining;
    QList<ClassOccurrence> cancelled;
    QList<ClassOccurrence> ended;
};

TodayClassesSplit splitTodayClasses(const QList<ClassOccurrence>& dayClasses, const QDateTime& now);

// The part of a course name after its last ":" (the whole name without
// one), untrimmed.
QString courseNameAfterColon(const QString& name);

} // namespace fw
