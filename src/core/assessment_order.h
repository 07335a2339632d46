#pragma once

// The order in which the store lists assessments: by the day and time they
// take place, whatever course they belong to, as a student reads a list of
// exams. The engine's document may list them course by course.

#include "core/json_document.h"

namespace fw {

class AcademicCalendar;

// The assessments ordered by their moment: "start_at", else "due_at", else
// the start of the "assessment_date" day in the calendar. Assessments
// without any of these come last; equal moments keep their document order.
JsonList assessmentsInDateOrder(JsonList assessments, const AcademicCalendar& calendar);

} // namespace fw
