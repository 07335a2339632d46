#pragma once

// What the review sheet's editor card shows for one meeting under review:
// the choices of its pickers and which one is selected, and the lines that
// say what the original image and Canvas held.

#include "core/course_item.h"
#include "core/json_document.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace fw {

struct DraftPickerOptions {
    QStringList courseTexts;         // "Unmatched / non-Canvas course", then each course's code
    QList<std::int64_t> courseTags;  // -1, then each course's "canvas_course_id" (-1 without one)
    QStringList typeTexts;           // "Needs review", then the eight types
    QStringList typeTags;            // "", then the type keys in code-point order
    QStringList weekdayTexts;        // "Weekday unverified", Mon ... Sun
};

DraftPickerOptions draftPickerOptions(const QList<CourseItem>& courses);

// The selected option of each picker; -1 when the stored value matches none
// (a course id no course carries, a type outside the table).
int courseOptionIndex(const Json& draft, const DraftPickerOptions& options);
int typeOptionIndex(const Json& draft, const DraftPickerOptions& options);
// 0 (unverified) unless "day_of_week" is an integer 1-7.
int weekdayOptionIndex(const Json& draft);

// "周一" ... "周日" / "Mon" ... "Sun" for 1-7; "星期待确认" / "Weekday unverified" otherwise.
QString weekdayLabel(int day);

// "Original image: MAT100 · no course name in the original image", or "".
QString originalImageLine(const Json& draft);
// "Canvas match: <name>", or "".
QString canvasMatchLine(const Json& draft);

} // namespace fw
