/*
 * Works through the report's occurrence context reviews one at a time and files each as accepted
 * or held in the shared review context. A review's owned references are resolved and its blocks
 * checked before anything else uses them. The references that lie in those blocks then supply the
 * located positions, which must carry the claim together with a name or other identity evidence.
 * An accepted review adds one accepted entry and one attribute record for each position, while a
 * failed check throws and turns into a held entry.
 */
#include "occurrence_context_check.h"

#include "direct_review_error.h"
#include "owned_reference_resolution.h"
#include "requirements/analysis/evidence_primitives.h"
#include "review_attribute_record.h"

namespace fw {
namespace {

// Step of one review; throws the first failure. Rejected-context records
// go straight to the review's attributes: they stay even when it is held.
void checkOccurrenceContext(const Json& review, DirectReviewContext& context)
{
    const QString memberId = stringValue(review, "member_id");
    const QStringList blockIds = stringArrayValue(review, "context_block_ids").value_or(QStringList());
    const QStringList ownedIds = stringArrayValue(review, "member_owned_reference_ids").value_or(QStringList());
    const OwnedReferenceTables tables = OwnedReferenceTables::of(context);
    const QString course = stringValue(context.sourceInput, "course_id");

    // This runs before the block check, so a review failing both is held with the reference's
    // reason.
    const JsonList owned = resolveMemberOwnedReferences(ownedIds, memberId, tables);
    // Every block id is known after this call, which the unguarded lookup in the loop below
    // depends on.
    requireCompleteClaimContext(blockIds, context.blocksById);

    const auto item = context.itemsById.find(memberId);
    const QString association = stringValue(review, "association");
    // A NOT_SUPPORTED review can't meet the association test further down, so it ends up held;
    // what it leaves behind is the rejected-context records built here.
    if (association == QLatin1String("NOT_SUPPORTED") && item != context.itemsById.end()) {
        for (const Json& entry : dictionaryArrayValue(item->second, "evidence")) {
            const QString field = stringValue(entry, "field");
            if (stringValue(entry, "relation_type") != QLatin1String("CONTEXT")
                || (field != QLatin1String("date") && field != QLatin1String("session")))
                continue;
            for (const QString& blockId : blockIds) {
                const Json& block = context.blocksById.at(blockId);
                // The entry must cite this very block, and its excerpt must occur there exactly
                // once so that it points at one position.
                if (!citationFieldsMatch({{"source_id", "source_id"}, {"version", "source_version"},
                                          {"evidence_id", "evidence_id"}, {"location_id", "location_id"}},
                                         entry, block)
                    || !occursExactlyOnce(stringValue(entry, "excerpt"), stringValue(block, "text")))
                    continue;
                Json source = requiredBlockCitation(blockId, context.blocksById);
                // Narrows the block's citation to the words of the rejected entry.
                source["excerpt"] = stdStringValue(entry, "excerpt");
                Json record = reviewAttributeRecord(course, "SEMANTIC_REJECTED_CONTEXT", stdStringValue(entry, "excerpt"),
                                                    source, memberId);
                record["review_decision"] = review;
                context.attributes.push_back(std::move(record));
            }
        }
    }

    const bool named = hasNameFieldEntry(owned);
    // Identity evidence is looked up only when the owned references include no name entry of their
    // own. The lookup treats a member without an item as corrupt input.
    const JsonList identity = named ? JsonList{} : memberIdentityEvidence(memberId, owned, false, tables);
    // Session entries take precedence; period action times are consulted only when no session
    // entry lies in the reviewed blocks.
    JsonList located = sessionEntriesForBlocks(owned, blockIds);
    if (located.empty())
        located = periodActionTimeEntriesForBlocks(owned, blockIds);
    // All four conditions share one message, so the held reason does not tell which of them
    // failed.
    directSourceReviewError(association == QLatin1String("SUPPORTED_LOCATED_OCCURRENCE_CONTEXT")
                                && !stringValue(review, "reason").isEmpty() && (named || !identity.empty())
                                && !located.empty(),
                            "own located context");
    // A candidate still present on the item must agree with at least one located quote. Without a
    // candidate object this step is skipped.
    if (item != context.itemsById.end()) {
        const Json* candidate = member(item->second, "occurrence_context_candidate");
        if (candidate && candidate->is_object())
            directSourceReviewError(anyQuoteContainsLabel(located, *candidate), "current context changed");
    }

    // One citation is added per located reference, so two references in the same block cite that
    // block twice.
    Json quotes = Json::array();
    for (const Json& reference : located)
        quotes.push_back(requiredBlockCitation(stringValue(reference, "block"), context.blocksById));
    // Records are gathered here and reach the context at the very end, because building a citation
    // can still throw and a held review must not leave position records behind.
    JsonList positions;
    for (const Json& reference : located) {
        Json source = requiredBlockCitation(stringValue(reference, "block"), context.blocksById);
        source["excerpt"] = stdStringValue(reference, "quote");
        Json record = reviewAttributeRecord(course, "SEMANTIC_SOURCE_POSITION_CONTEXT", stdStringValue(reference, "quote"),
                                            source, memberId);
        record["review_decision"] = review;
        const Json* unknowns = member(review, "unknowns");
        record["source_unknowns"] = unknowns ? *unknowns : Json::array();
        // These flags limit the record to where something stands in the source; it grants neither
        // a submission identity nor a deadline.
        record["source_positions_only"] = true;
        record["submission_identity_permission"] = false;
        record["deadline_permission"] = false;
        if (!identity.empty())
            record["member_identity_evidence"] = Json(identity);
        positions.push_back(std::move(record));
    }
    Json accepted = Json::object();
    accepted["decision"] = review;
    accepted["member_id"] = memberId.toStdString();
    accepted["source_quotes"] = quotes;
    accepted["member_owned_refs"] = Json(owned);
    accepted["source_positions_only"] = true;
    accepted["formal_task_permission"] = false;
    accepted["canonical_permission"] = false;
    accepted["field_recovery_permission"] = false;
    if (!identity.empty())
        accepted["member_identity_evidence"] = Json(identity);
    // Both appends come after the last check, so accepted entry and position records arrive
    // together or not at all.
    context.acceptedContext.push_back(std::move(accepted));
    context.attributes.insert(context.attributes.end(), positions.begin(), positions.end());
}

} // namespace

void reviewOccurrenceContexts(DirectReviewContext& context)
{
    for (const Json& review : dictionaryArrayValue(context.report, "occurrence_context_reviews")) {
        // The try block sits inside the loop, so a PlatformError holds one review and the next
        // still runs.
        try {
            checkOccurrenceContext(review, context);
        } catch (const PlatformError& error) {
            context.held.push_back(Json{{"decision", review},
                                        {"state", "HELD_KEEP_CONTEXT_CANDIDATE"},
                                        {"reason", error.localizedDescription().toStdString()}});
        }
    }
}

} // namespace fw
