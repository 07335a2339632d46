#pragma once

// The confirmed timetable as the Today screen reads it: whether there is
// one, and the class session record behind a dated class.

#include "core/json_document.h"
#include "core/store/schedule_values.h"

namespace fw {

// "confirmed_by_user" true and a non-empty "meetings" list.
bool hasConfirmedSchedule(const Json& personalSchedule);

// The engine's dated session of the occurrence when it has one; otherwise
// the timetable meeting with its dated start and end, marked as having
// requirements nobody has verified.
Json classSessionRecord(const ClassOccurrence& occurrence);

} // namespace fw
