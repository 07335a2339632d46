#pragma once

// Whether a cited source context is demonstrably current: the one captured
// block the citation names and the one health entry of its source both
// report a read with content, the source's content version is the cited one,
// the block came from all located blocks, its observation is within the
// source's freshness threshold (at most seven days), and the quote stands
// exactly once in it.

#include "core/json_document.h"

#include <QDateTime>
#include <optional>

namespace fw {

// The longest freshness threshold a source may declare, seven days.
inline constexpr double kMaximumFreshnessThresholdSeconds = 604800;

// The blocks of the course whose `source_id`, `source_version`, `evidence_id`
// and `location_id` are the citation's `source_id`, `version`, `evidence_id`
// and `location_id`.
JsonList capturedBlocksForCitation(const JsonList& blocks, const QString& courseID, const Json& citation);

// The captured block that makes the citation fresh at `now`, or nothing.
std::optional<Json> isSourceContextFresh(const Json& citation, const QString& courseID, const JsonList& blocks,
                                         const Json& sourceDocument, const QDateTime& now);

// A "name" relation of type "CONTEXT" or "DIRECT" citing the target's place
// whose own citation is fresh.
bool isFreshNameContextRelation(const Json& relation, const Json& targetCitation, const JsonList& blocks,
                                const Json& sourceDocument, const QDateTime& now, const QString& courseID);

} // namespace fw
