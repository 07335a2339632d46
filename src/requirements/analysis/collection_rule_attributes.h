#pragma once

// How a whole grading category counts ("Each lab will ...", "All quizzes
// are ..."), kept as a "COLLECTION_RULE" attribute only when the statement
// is quoted from a fresh captured block under a heading that names the
// same category, together with the category's weight lines and exception
// statements and the items the rule demonstrably covers.

#include "core/json_document.h"

#include <QDateTime>
#include <QString>

namespace fw {

// The patterns a category's rule is read with; the category and its
// singular (a final "s" dropped, but not from "ss") are escaped literally.
QString categorySingular(const QString& category);
QString collectionRulePattern(const QString& category);
QString categoryWordPattern(const QString& category);
QString categoryWeightPattern(const QString& category);

// The collection rule attributes of the document's grading-rule candidates,
// in candidate order and, within one, evidence order. Never throws.
JsonList buildCollectionRuleAttributes(const Json& document, const JsonList& capturedBlocks, const QDateTime& now);

} // namespace fw
