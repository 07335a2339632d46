#pragma once

// The source context review lane of a saved relation display: candidates
// that stand under a named section of a captured page are set apart only
// while every proof of that placement still holds against fresh captures.
// An entry that fails is dropped silently and its candidate stays in the
// primary lane.

#include "core/json_document.h"

#include <QDateTime>
#include <QSet>
#include <QString>

namespace fw {

// The member ids of the lane entries whose every located proof re-proves:
// the candidate's block is in its proof list, all three blocks are fresh,
// the quotes stand in the candidate and header blocks, the partitions agree,
// the candidate and body blocks come from one capture of one page, and the
// body text holds the candidate quote up to whitespace runs.
QSet<QString> admitSourceContextReviews(const Json& laneEntries, const Json& candidatesByID,
                                        const Json& capturedCandidates, const Json& capturedBlocks,
                                        const Json& contextMap, const QDateTime& now);

} // namespace fw
