#pragma once

// The course structure panel as plain maps and lists for its QML view. The
// panel is read-only and deeply nested, so it travels as one value: every
// text already worded, every link already checked to be https.

#include "ui/main/courses/course_structure.h"

#include <QVariantMap>

namespace fw {

// {title, badge, badgeTone, noSyllabusNote, hasSyllabus, syllabus: {...},
//  needsReview: {label, rows}, associations: {label, explanation, titles},
//  discoveryNote, footer}; an absent part is an empty text or an empty map.
QVariantMap courseStructureValue(const CourseStructureTexts& texts);

// {label, url} of a source link; an empty map without one.
QVariantMap sourceLinkValue(const std::optional<SourceLinkText>& link);

} // namespace fw
