#pragma once

// Everything the grade section of an expanded course card shows, worded
// from one course grade document (an element of the store's gradeCourses):
// the coverage notice, the overview card, the external platforms' grades,
// the classification line and the entry to the category confirmation, what
// the course total still lacks, how the numbers are calculated, the grading
// schemes, the categories with their items and the uncategorized items.
// Every value is display-ready; nothing here computes a grade.
//
// A link is set only when the address passes the grade link guard; a link
// without one is empty and not shown.

#include "core/json_document.h"
#include "course_grades_values.h"
#include "grade_view_values.h"
#include "platform/clock.h"

#include <optional>

namespace fw {

// "查看来源 · " + source_title (or "Canvas") for a document whose
// source_url passes the guard; an empty link otherwise.
GradeLink gradeLink(const Json& document);

// The coverage notice for the course, or the empty text when the last sync
// proved its grade sources completely covered.
QString gradeCoverageNotice(const Json& syncDetails, std::optional<std::int64_t> courseID);

// The state label of an external grade item's status.
QString externalStateLabel(const QString& status);

// One grade item row; `dropped` when the category's rule drops it.
GradeItemValue gradeItemRow(const Json& item, bool dropped);
// One grading category: header, content blocks and its item rows.
GradeCategoryContent gradeCategoryValue(const Json& category, bool allowTotals);
// The overview card.
GradeOverview gradeOverviewValue(const Json& course);
// One group per external platform.
QList<ExternalGradeGroup> externalGradeGroups(const Json& course, const Clock& clock);

struct CourseGradeFlags {
    bool busy = false;
    bool savingGradeMapping = false;
};

// The whole section.
// `courseName` (the course's code) ends the screen-reader names of the
// controls every open course has: the performance panel and the
// explanation's source links.
CourseGradesContent courseGradesContent(const Json& course, const Json& syncDetails, const CourseGradeFlags& flags,
                                        const Clock& clock, const QString& courseName = {});

} // namespace fw
