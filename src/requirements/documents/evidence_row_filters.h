#pragma once

// List operations of the applicability review over evidence rows: the block
// text of direct requirement citations, the personal platform records that
// belong to the student and the course, and the check that captured records
// are fresh and each reviewed exactly once.

#include "core/json_document.h"

#include <QStringList>

namespace fw {

inline constexpr std::string_view kPersonalPlatformRecord = "personal_platform_record";

// The rows, each without a stale `located_block_text`, and a direct
// requirement citation that binds to a block of its own source version with
// that block's excerpt.
JsonList annotateLocatedBlockText(const JsonList& rows, const Json& candidate, const JsonList& blocks);

// The student's own platform records of the listed sources in the
// candidate's course; `context` is the engine output carrying `user`.
JsonList personalPlatformRecords(const JsonList& blocks, const QStringList& sourceIDs, const Json& context,
                                 const Json& candidate);

JsonList personalPlatformRows(const JsonList& rows, const QStringList& sourceIDs);
bool hasPersonalPlatformRow(const JsonList& rows, const QStringList& sourceIDs);

// The rows with the reference's `evidence_id`, `location_id` and `excerpt`.
JsonList matchingEvidenceRows(const JsonList& rows, const Json& reference);

// Every record is fresh and matched by exactly one reviewed row.
bool allFreshWithSingleMatch(const JsonList& records, const JsonList& reviewedRows);

} // namespace fw
