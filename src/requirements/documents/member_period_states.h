#pragma once

// Whether two requirement candidates that a saved direct source review
// pairs may be shown as one source event or one object: one member's dates
// are free of every sign of trouble, two members describe compatible
// periods, and one side of an accepted pair is a course action that owns
// no time and rests on the same source object as the other.

#include "core/json_document.h"

namespace fw {

// False at the first of: a source gap, a stale source, a task permission,
// conflicts, a conflicted field verification, recurrences, a canceled,
// superseded or conflicted period or period candidate.
bool isPeriodStateClear(const Json& member);

// Same non-empty course (read from the first member), the same targets
// when both name some, and no two same-role period candidates whose known
// date or time components differ ("UNKNOWN", null and missing are skipped;
// the number 9 and the text "9" agree).
bool periodsAgree(const Json& first, const Json& second);

// `side` is "left" or "right"; the other side of any other text is "left".
bool isTimelessCourseActionSide(const Json& acceptedPair, const QString& side, const JsonList& groups);

// The first member of the groups (in group order, then member order) whose
// "id" is the given id; nothing when none is.
std::optional<Json> groupMemberWithID(const JsonList& groups, const QString& id);

} // namespace fw
