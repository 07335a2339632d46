#pragma once

// Tests behind the dated source rows of a requirement item (the rows
// themselves are RequirementStudentPresentation::datedSourceRows).

#include "read_model.h"

#include <optional>

namespace fw {

// Table structure text near a date rather than a date of its own.
bool isTableStructureContext(const Json& record, const Json& item);
// Every identity value of the candidate is known and equal to the evidence
// record's, and the candidate's excerpt contains the record's.
bool citesEvidenceExcerpt(const Json& candidate, const Json& evidence);
// The first located, permission-free date review of the period, if any.
std::optional<Json> dateEvidenceReviewForPeriod(const JsonList& reviews, const Json& period);
bool hasRecordWithExcerpt(const JsonList& records, const QString& text);
bool isQuoteBoundToReadSource(const JsonList& bindings, const QString& quote, const JsonList& provenance);

// A NOT_SUPPORTED saved association of the item rejects the dated row on
// all five keys.
bool savedAssociationRejectsRow(const Json& record, const Json& item, const Json& row);

} // namespace fw
