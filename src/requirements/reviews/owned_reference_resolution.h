#pragma once

// How a member's owned references in a saved direct source review are tied
// to the current document: each reference is the member's own, of a
// permitted field, and backed by the member's current evidence (or, for a
// context reference, by a block of the member's own source). Also the
// small shared steps the pair, context and rule checks repeat.

#include "direct_review_context.h"

#include <QSet>
#include <optional>
#include <utility>
#include <vector>

namespace fw {

// The tables an owned reference is resolved against.
struct OwnedReferenceTables {
    const std::map<QString, Json>& referencesById;
    const BlockMap& blocksById;
    const std::map<QString, Json>& itemsById;
    const std::map<QString, Json>& candidatesByOriginalId;
    const QSet<QString>& heldMemberIds;
    const QSet<QString>& reviewedMemberIds;

    static OwnedReferenceTables of(const DirectReviewContext& context)
    {
        return {context.referencesById,  context.blocksById,     context.itemsById,
                context.candidatesByOriginalId, context.heldMemberIds, context.reviewedMemberIds};
    }
};

// The literal reference record of one owned id, proved to be the member's
// own: "foreign reference/dimension", "context source" or "current own
// field proof"; corrupt input when a table lacks the reference, its block,
// the member's item or candidate.
Json resolveOwnedReference(const QString& referenceId, const QString& memberId, const OwnedReferenceTables& tables,
                           const std::optional<QSet<QString>>& permittedFields = std::nullopt);

// A DIRECT evidence entry of the member's item, of the reference's field,
// at the reference block's location, whose excerpt contains the quote.
bool hasDirectSourceCitation(const Json& reference, const OwnedReferenceTables& tables, const QString& memberId);

// The list is non-empty, repeats no id and names only known blocks, else
// "complete claim context".
void requireCompleteClaimContext(const QStringList& blockIds, const BlockMap& blocks);

// "independent review hold" for a held member, "eligible owned refs" for a
// repeated id or an unreviewed member, then each id resolved in order.
JsonList resolveMemberOwnedReferences(const QStringList& ids, const QString& memberId,
                                      const OwnedReferenceTables& tables);

// The seven-member citation of a known block; corrupt input when the block
// is missing or lacks one of the members.
Json requiredBlockCitation(const QString& blockId, const BlockMap& blocks);

// The record's texts under the first keys equal the block's under the second.
bool citationFieldsMatch(const std::vector<std::pair<const char*, const char*>>& pairs, const Json& record,
                         const Json& block);

// The member's own name references found in the literal reference table
// when a review names none: in the member's anchor blocks, or inside a
// directly cited grading reference. Corrupt input for a member without an
// item; the resolutions' own failures only skip a reference.
JsonList memberIdentityEvidence(const QString& memberId, const JsonList& ownedReferences, bool includeGrading,
                                const OwnedReferenceTables& tables);

} // namespace fw
