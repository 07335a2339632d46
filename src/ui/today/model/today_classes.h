#pragma once

// The class session record behind a dated class, as the Today screen reads
// it; whether a confirmed timetable exists comes from the timetable import.

#include "core/json_document.h"
#include "core/store/schedule_values.h"
#include "core/store/timetable_import.h"

namespace fw {

// The engine's dated session of the occurrence when it has one; otherwise
// the timetable meeting with its dated start and end, marked as having
// requirements nobody has verified.
Json classSessionRecord(const ClassOccurrence& occurrence);

} // namespace fw
