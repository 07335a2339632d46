#pragma once

// The explanation texts (Chinese only) a student sees beside a requirement
// candidate for the concerns of its provisional course review: an
// annotation counts only when it is bound to the candidate's own read
// evidence, and the candidate itself is never changed.

#include "core/json_document.h"

#include <QSet>
#include <QStringList>

namespace fw {

// The member's texts, each once, in display order; none for a member with a
// source gap, a stale source, or no known id or course.
QStringList provisionalCourseReviewItems(const Json& member);

// The texts of the members' duplicate concerns that point at one of the
// ids, each once, first seen first.
QStringList duplicateReviewTexts(const JsonList& members, const QSet<QString>& memberIDs);

} // namespace fw
