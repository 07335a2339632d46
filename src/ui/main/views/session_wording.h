#pragma once

// The timetable's wording of one class session, as the upcoming-class rows
// of an expanded course show it: its meeting type and its place. Kept to
// the two texts those rows need until the timetable's session views take
// them over.

#include "core/json_document.h"
#include "ui/main/courses/expanded_course.h"

#include <QString>

namespace fw {

// The known meeting type's name, else "其他" / "Other".
QString sessionTypeLabel(const Json& session);
// "location" when set; else "地点待公布" / "Location unannounced" for a
// "location_status" of "tba", "地点未找到" / "Location not found" otherwise.
QString sessionLocationText(const Json& session);

SessionWording timetableSessionWording();

} // namespace fw
