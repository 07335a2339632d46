#pragma once

// The lines of the read-only card of one timetable meeting: every value
// falls back to an explicit "unverified" or "not found" wording rather than
// a gap, since an unknown value is shown as unknown.

#include "core/json_document.h"

#include <QString>

namespace fw {

struct MeetingCardLines {
    QString header;         // course code, or "Course unverified"
    QString courseName;     // "" when the record has none
    QString typeAndSection; // "Lecture · LEC0101"
    QString time;           // "09:00–10:00", or "Time unverified"
    QString conflictBadge;  // "" unless the time conflicts
    QString location;       // room, "Location unannounced" or "Location not found"
    QString statusBadge;    // the session state in the interface language, or ""
    QString statusTone;     // "green" while the class is in progress, else "secondary"
    double opacity = 1.0;   // half for a class that has ended
};

// status: a Chinese class-session state label such as "正在上课", or "".
MeetingCardLines meetingCardLines(const Json& record, const QString& status);

} // namespace fw
