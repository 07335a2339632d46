#pragma once

// The title part of a course's "name" ("MAT101: Calculus I" -> "Calculus I").
// Two readings stay apart on purpose: the Today page keeps the part before
// the colon when nothing follows it and keeps line breaks, while the meeting
// drafts store what follows the colon trimmed of every blank, as the
// drafts already saved hold it.

#include "core/json_document.h"

#include <QString>

namespace fw {

// Split once at the first colon, the last non-empty piece wins, trimmed of
// spaces and tabs; the whole name, so trimmed, when it has no colon.
QString courseTitle(const Json& course);

// The name after its first colon, trimmed of all white space (line breaks
// included); the whole name untouched when it has no colon; "" when
// nothing follows the colon.
QString meetingCourseTitle(const Json& course);

} // namespace fw
