#pragma once

// Everything the grade section of an expanded course card shows, worded
// from one course grade document (an element of the store's gradeCourses):
// the coverage notice, the overview card, the external platforms' grades,
// the classification line and the entry to the category confirmation, what
// the course total still lacks, how the numbers are calculated, the grading
// schemes, the categories with their items and the uncategorized items.
// Every value is display-ready; nothing here computes a grade.
//
// A link is a map {title, url}; its url is set only when the address
// passes the grade link guard, and a link without one is not shown.

#include "core/json_document.h"
#include "grade_view_values.h"
#include "platform/clock.h"

#include <QVariantList>
#include <QVariantMap>
#include <optional>

namespace fw {

// "查看来源 · " + source_title (or "Canvas") for a document whose
// source_url passes the guard; an empty link otherwise.
GradeLink gradeLink(const Json& document);
// The same link as a map, an empty map without one.
QVariantMap gradeSourceLink(const Json& document);

// The coverage notice for the course, or the empty text when the last sync
// proved its grade sources completely covered.
QString gradeCoverageNotice(const Json& syncDetails, std::optional<std::int64_t> courseID);

// The state label of an external grade item's status.
QString externalStateLabel(const QString& status);

// One grade item row; `dropped` when the category's rule drops it.
QVariantMap gradeItemRow(const Json& item, bool dropped);
// One grading category: header, content blocks and its item rows.
QVariantMap gradeCategoryValue(const Json& category, bool allowTotals);
// The overview card.
QVariantMap gradeOverviewValue(const Json& course);
// One group per external platform.
QVariantList externalGradeGroups(const Json& course, const Clock& clock);

struct CourseGradeFlags {
    bool busy = false;
    bool savingGradeMapping = false;
};

// The whole section.
QVariantMap courseGradesContent(const Json& course, const Json& syncDetails, const CourseGradeFlags& flags,
                                const Clock& clock);

} // namespace fw
