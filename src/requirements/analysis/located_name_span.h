#pragma once

// Where exactly a candidate's accepted name stands in a captured block: the
// action-location identity of the name reference and the UTF-8 byte range
// of the name (or, for a located single action, of its object label). Two
// candidates name one object when their spans are equal.

#include "core/json_document.h"

#include <QDateTime>
#include <QString>
#include <map>
#include <optional>

namespace fw {

// "<identity>|<start>:<end>" with byte offsets into the block text (end
// exclusive); nothing unless the block is a current binding of the
// reference, the candidate's name is freshly proven there, the accepted
// name (or object label) stands once as a whole word in both the excerpt
// and the block text.
std::optional<QString> locatedNameSpan(const Json& candidate, const Json& nameReference, const QString& blockID,
                                       const Json& contextMap, const Json& capturedBlocks, const QDateTime& now,
                                       const std::map<QString, Json>& candidatesByID, const JsonList& sourceReviews);

// The object evidence item stands at the reference (evidence, location and
// any source or version it states), holds the label, and its excerpt stands
// in the block text.
bool isObjectEvidenceAtReference(const Json& item, const Json& reference, const QString& label,
                                 const QString& blockText);

} // namespace fw
