#pragma once

// Re-arranges a relation display's groups around occurrences: an aspect
// group proven to belong to exactly one occurrence group is attached to it
// as a source panel; one whose attachment cannot be proven stays where it
// is and is listed as held with its reason.

#include "core/json_document.h"

#include <QList>
#include <optional>

namespace fw {

// The document with "display_projection_contract",
// "display_groups", "held_source_panels", "visible_cards",
// "visible_primary_groups" and "identity_projection_unchanged" written
// afresh; an inconsistent document (a member id in two groups, or ids that
// differ from the members') comes back without them. Never fails.
Json buildOccurrenceCenteredSourcePanels(const Json& document, const std::optional<Json>& primaryReview,
                                         const JsonList& furtherReviews);

// A same-object aspect relation proven by a captured definition, or by an
// accepted same-source-object-only pair of the review it names.
bool isProvenSameObjectAspectRelation(const Json& relation, const JsonList& reviews);

// Marks the records at the positions (all valid) "HELD_KEEP_SEPARATE" with
// the one reason and no pair display permission.
void markHeldKeepSeparate(const QList<qsizetype>& positions, const QString& reason, JsonList& records);

// Sets the record's "reasons" to the one reason and returns it.
Json setRejectionReason(const QString& reason, Json& record);

} // namespace fw
