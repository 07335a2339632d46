#pragma once

// Pure selections over the store's task, assessment, class-session and
// activity documents, shared by the Today page, the Activity page and the
// Today focus model. Each keeps the order of its input and writes nothing.
//
// The store's state is passed in (task lists, the hidden-course test, the
// confirmed session document) so the rules can be checked without a store.
//
// Integer keys ("canvas_course_id", "course_id", "assignment_id",
// "canvas_assignment_id") count only as JSON numbers that are exact
// integers; two such values are "optionally equal" when both are absent or
// both hold the same integer.

#include "core/academic_calendar.h"
#include "core/json_document.h"
#include "core/store/activity_item.h"
#include "core/store/schedule_values.h"
#include "core/task_item.h"

#include <QDateTime>
#include <QList>
#include <cstdint>
#include <functional>
#include <optional>

namespace fw {

// The store's hidden-course test for a present course id.
using CourseHiddenTest = std::function<bool(std::int64_t courseID)>;
// A task document's resolved test (the store's or the Today model's).
using TaskResolvedTest = std::function<bool(const Json& task)>;

// The integer under key, when the value is a JSON number holding an exact integer.
std::optional<std::int64_t> optionalInteger(const Json& document, std::string_view key);

// The tasks outside hidden courses; a task without an integer course id is
// always visible.
QList<TaskItem> visibleTasks(const QList<TaskItem>& tasks, const CourseHiddenTest& isCourseHidden);

// The upcoming applicable assessments, of the given course when one is given.
QList<AssessmentItem> assessmentsForCourse(const QList<AssessmentItem>& assessments,
                                           const std::optional<Json>& course);

// Completed by a recorded or verified state on the same calendar day as now.
bool isCompletedToday(const Json& task, const QDateTime& now, const AcademicCalendar& calendar);

// The first task whose "completion_identity" equals the item's task identity;
// none when the item has no identity.
std::optional<TaskItem> taskForActivity(const ActivityItem& item, const QList<TaskItem>& tasks);

// Whether a class session of today, not yet over, has a pre-class or in-class
// item that is a high-confidence specific event, not merely recommended, not
// awaiting the student's confirmation and not settled by a resolved task.
bool sessionHasOpenRequirement(const Json& session, const QList<TaskItem>& tasks, const QDateTime& now,
                               const AcademicCalendar& calendar);

// The sessions of the confirmed class-session document that pass
// sessionHasOpenRequirement, each as a selection for the session sheet.
QList<SessionSelection> todaySessionsWithOpenRequirements(const Json& confirmedClassSessions,
                                                          const QList<TaskItem>& tasks, const QDateTime& now,
                                                          const AcademicCalendar& calendar);

// The focus model's test: the first item that is an explicitly required,
// high-confidence specific event, confirmed, not itself resolved and not
// settled by a resolved task of the given list.
std::optional<Json> matchingRequiredEventIntelligence(const JsonList& items, const JsonList& tasks,
                                                      const Json& session, const TaskResolvedTest& isTaskResolved);

} // namespace fw
