#pragma once

// What a class session's items say: an item's title and explanation (with
// the wording of a course tool to open before class), a graded item's
// heading, the course-pattern notes, the day's source rules tied to no
// class, the session's sources without repeats, and the minute at which the
// week grid draws its current-time line. Pure functions of their arguments
// and of the interface language.

#include "core/academic_calendar.h"
#include "core/json_document.h"
#include "ui/main/courses/tool_purpose.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace fw {

// The one recognised course tool the item's "description" names (a
// platform whose name it contains, ignoring case, and that has a
// category); none when no tool or two and more are named.
std::optional<ExternalToolDisplay> toolForItem(const Json& item, const JsonList& platforms);

// The item's title: "Open <category> <tool>" for a tool to open before
// class; else its "action_title"; else the title of its kind.
QString sessionItemText(const Json& item, const JsonList& platforms);

// The explanation under the title: the opening hint of a tool to open
// before class; else "action_detail".
QString sessionItemDetail(const Json& item, const JsonList& platforms);

// A graded item's heading: its "assessment_category" (the pre-class quiz
// category spelled one way), else the item's title.
QString gradingItemTitle(const Json& item);

// The "notes" known not to be confirmed for this class, taken from the
// course's general pattern with high or medium confidence; none for a
// cancelled session.
JsonList coursePatternNotes(const Json& session);

// The day document's "unmapped_rules" of the course that carry source text,
// repeats (same url, title and text) dropped; none without a course.
JsonList unmappedSessionRules(const Json& document, std::optional<std::int64_t> courseID);

// "source_references" and every item's "supporting_sources", each source
// once (by url, else by title).
JsonList sessionSourceReferences(const Json& session);

// Hour x 60 + minute of `date` when it falls on `day` within the shown
// minutes (both ends included); none otherwise.
std::optional<int> timeLineMinute(const QDateTime& date, const QDateTime& day, int lower, int upper,
                                  const AcademicCalendar& calendar);

} // namespace fw
