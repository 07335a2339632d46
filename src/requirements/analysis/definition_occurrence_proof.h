#pragma once

// One side of a captured-definition proof: a candidate is proven to be the
// object a captured official page defines, either by a grading summary row
// ("Participation (10%)") or by a heading that names a single located
// action with its date. Every cited excerpt must agree, the block must be a
// current public capture in the candidate's own proof, and for a heading the
// saved page must still hold exactly that heading. Never throws.

#include "core/json_document.h"

#include <QDateTime>
#include <QString>
#include <map>

namespace fw {

bool isDefinitionOccurrenceProven(const Json& candidate, const Json& occurrence, const QString& objectLabel,
                                  const Json& capturedCandidates, const Json& contextMap, const Json& capturedBlocks,
                                  const QDateTime& now, const std::map<QString, Json>& candidatesByID,
                                  const JsonList& sourceReviews, const JsonList& capturedPages);

// "^label\s*\(\s*value(?:\.0+)?\s*%\s*\)$" with both texts escaped
// literally: the whole excerpt is the label and its weight in parentheses.
QString weightRowPattern(const QString& objectLabel, const QString& weightValue);

} // namespace fw
