#pragma once

// The class session detail sheet as rows: the header group (course, type
// and section, the timetable-only notice, date, time and place, personal
// allocations, indicator pills, the stale notice), then, unless the session
// is cancelled, its preparation, class items, course-pattern notes, grading
// and things to bring, then the confirmation notice, the change lines and
// the sources with their tool-purpose links. Each row's kind says how the
// sheet draws it. Texts are in the interface language.

#include "core/academic_calendar.h"
#include "core/json_document.h"
#include "session_detail_values.h"

#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace fw {

// The first `limit` indicator labels of the session, as shown.
QStringList sessionIndicatorPills(const Json& session, int limit);

// One item of a session, an "item" row.
SessionDetailRow sessionItemRow(const Json& item, const JsonList& platforms);

// The compact card of today's focus class: {sections: [{heading, rows}],
// note}: up to three preparation rows (quizzes, then software, then the
// rest), two classroom rows, one thing to bring and the first
// course-pattern note's title and detail; empty sections are left out, and
// with nothing at all the map is empty.
QVariantMap sessionHighlights(const Json& session, const JsonList& platforms);

// The course's source rules tied to no class; empty when there are none.
UnmappedSources unmappedSourcesValue(const Json& document, std::optional<std::int64_t> courseID);

QList<SessionDetailRow> classSessionDetailRows(const Json& session, const JsonList& platforms,
                                               const AcademicCalendar& calendar);

} // namespace fw
