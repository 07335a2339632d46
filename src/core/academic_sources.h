#pragma once

// The task source coverage document turned into source rows, and the tests
// that decide whether a row, a piece of evidence or a date is current
// enough to be trusted. Pure functions of their arguments.

#include "core/academic_calendar.h"
#include "core/json_document.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace fw {

// Task states of a source whose tasks the engine has read.
const QSet<QString>& coveredTaskStates();
// States of a source that needs the student to sign in again.
const QSet<QString>& authenticationFailureStates();

// The rows with "course_id" and "course_code" copied from the course; a key
// the course lacks is removed from each row.
JsonList tagSourcesWithCourse(const JsonList& rows, const Json& course);
Json tagSourceWithCourse(Json row, const Json& course);
// The source rows of every course of the coverage document, course by
// course, each tagged with its course.
JsonList allAcademicSources(const Json& coverage);
// The same rows read in place, each with its course: the coverage can list
// many thousand courses, and a caller that keeps only a few rows copies
// only those (tagSourceWithCourse).
void forEachAcademicSource(const Json& coverage, const std::function<void(const Json& row, const Json& course)>& visit);

// The date is present, at most `window` seconds before the reference and at
// most 60 seconds after it.
bool isDateWithin(const std::optional<QDateTime>& date, const QDateTime& reference, double window);

// Resolved for the Today screen: a settled completion state (a completion
// conflict included) or a submitted or excused Canvas submission.
bool isTaskResolved(const Json& document);

// A task-relevant row that still needs a check: not covered, an external
// row not checked within 45 minutes, or an internal row while the coverage
// document itself is not current.
bool needsTaskSourceCheck(const Json& row, bool coverageCurrent, const QDateTime& now);
// Covered, with a complete inventory, checked within the last 45 minutes.
bool isFreshCoveredSource(const Json& row, const QDateTime& now);
// The course (optionally equal ids) had its official source discovered in
// the last 36 hours.
bool hasRecentOfficialDiscovery(const Json& course, std::optional<std::int64_t> courseID, const QDateTime& now);

// The host of the configured Canvas address ("canvas_base_url"), lower-case;
// empty when none is configured.
QString configuredCanvasHost(const Json& config);
// An "official_course_requirement" with text, whose https source lies under
// "/courses/<id>/" of the course on the school's own Canvas host. Without a
// configured host no evidence qualifies: any https site could otherwise
// carry such a path.
bool isOfficialRequirementEvidence(const Json& evidence, std::optional<std::int64_t> courseID,
                                   const QString& canvasHost);
// A "Canvas" due-date source whose moment equals the task's "due_at_utc".
bool agreesWithCanvasDueDate(const Json& entry, const Json& task);

// A task-relevant source blocked by sign-in whose tasks matter within the
// eight days from the day's start.
bool isBlockedSourceDueSoon(const Json& row, const QDateTime& day, const AcademicCalendar& calendar);
bool matchesBlockedCourseSource(const Json& row, std::optional<std::int64_t> courseID, const QDateTime& now,
                                const AcademicCalendar& calendar);

} // namespace fw
