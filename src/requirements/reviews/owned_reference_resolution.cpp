/*
 * Ties reference ids from a saved review to the member's present evidence. Resolving an id looks
 * up its reference, block, item and candidate, checks that the member owns it, and then looks for
 * evidence that backs its quote at the block's location. The list form adds the hold, repeat and
 * eligibility checks, and the identity search runs its finds through that same path. Failures are
 * thrown, except in the citation predicate, which returns false, and in the identity search, which
 * skips references that fail to resolve. The tables are only read.
 */
#include "owned_reference_resolution.h"

#include "direct_review_error.h"

#include <algorithm>

namespace fw {
namespace {

// The pointer refers into the table itself, so it is valid only while that table keeps the entry.
const Json* found(const std::map<QString, Json>& table, const QString& key)
{
    const auto it = table.find(key);
    return it == table.end() ? nullptr : &it->second;
}

bool atSameSourceLocation(const Json& evidence, const Json& block)
{
    // The two records name the version differently: version in the evidence, source_version in the
    // block.
    return citationFieldsMatch(
        {{"source_id", "source_id"}, {"version", "source_version"}, {"evidence_id", "evidence_id"}, {"location_id", "location_id"}},
        evidence, block);
}

QString evidenceText(const Json& entry)
{
    const Json* raw = member(entry, "raw_quote");
    // A raw_quote that is a string wins even when empty, in which case the entry backs no quote,
    // whatever its excerpt says.
    return raw && raw->is_string() ? stringValue(entry, "raw_quote") : stringValue(entry, "excerpt");
}

bool containsQuote(const QString& text, const QString& quote)
{
    // An empty text is contained in no text.
    return !quote.isEmpty() && text.contains(quote, Qt::CaseSensitive);
}

const QStringList kGradingFields{"graded", "grading_category", "category_weight", "points_possible"};

} // namespace

bool citationFieldsMatch(const std::vector<std::pair<const char*, const char*>>& pairs, const Json& record,
                         const Json& block)
{
    // All pairs must agree; an empty list of pairs counts as a match.
    return std::all_of(pairs.begin(), pairs.end(), [&](const auto& pair) {
        return stringValue(record, pair.first) == stringValue(block, pair.second);
    });
}

Json resolveOwnedReference(const QString& referenceId, const QString& memberId, const OwnedReferenceTables& tables,
                           const std::optional<QSet<QString>>& permittedFields)
{
    const Json* reference = found(tables.referencesById, referenceId);
    const Json* block = reference ? found(tables.blocksById, stringValue(*reference, "block")) : nullptr;
    const Json* item = found(tables.itemsById, memberId);
    const Json* candidate = found(tables.candidatesByOriginalId, memberId);
    // The four pointers are dereferenced freely below, so this check has to come first.
    requireReviewInput(reference && block && item && candidate);

    const QString field = stringValue(*reference, "field");
    // Ownership is read from the reference's original_id. Leaving out permittedFields lifts the
    // field limit but not the ownership check.
    directSourceReviewError(stringValue(*reference, "original_id") == memberId
                                && (!permittedFields || permittedFields->contains(field)),
                            "foreign reference/dimension");
    // A context reference needs no evidence entry with its quote. It is enough that one of the
    // candidate's proof blocks shares the source_id of the reference's block.
    if (field == QLatin1String("context")) {
        bool sameSource = false;
        for (const QString& proofId : stringArrayValue(*candidate, "proof").value_or(QStringList())) {
            const Json* proofBlock = found(tables.blocksById, proofId);
            sameSource = sameSource
                         || stringValue(proofBlock ? *proofBlock : Json::object(), "source_id")
                                == stringValue(*block, "source_id");
        }
        directSourceReviewError(sameSource, "context source");
        return *reference;
    }

    // Action times may be backed by more than the item's evidence: the source periods are added
    // too, and so is the action_time_evidence of periods that are fresh and carry no formal task
    // permission.
    const bool periodActionTime = field == QLatin1String("period_action_time");
    JsonList evidence = dictionaryArrayValue(*item, "evidence");
    if (periodActionTime) {
        const JsonList periods = dictionaryArrayValue(*item, "source_period_candidates");
        evidence.insert(evidence.end(), periods.begin(), periods.end());
        for (const Json& period : periods) {
            if (readsLenientTrue(period, "fresh") && allFlagsFalse({"formal_task_permission"}, period)) {
                const JsonList timeEvidence = dictionaryArrayValue(period, "action_time_evidence");
                evidence.insert(evidence.end(), timeEvidence.begin(), timeEvidence.end());
            }
        }
    }
    const QString quote = stringValue(*reference, "quote");
    // One single entry must meet every condition; location from one entry and quote from another
    // prove nothing. For period_action_time the entry's own field name is not compared.
    const bool proved = std::any_of(evidence.begin(), evidence.end(), [&](const Json& entry) {
        return (periodActionTime || stringValue(entry, "field") == field) && atSameSourceLocation(entry, *block)
               && containsQuote(evidenceText(entry), quote);
    });
    directSourceReviewError(proved, "current own field proof");
    return *reference;
}

// Stricter than the proof in resolveOwnedReference: the entry must be DIRECT, its field must
// always match, and the quote must stand in the excerpt, with raw_quote ignored.
bool hasDirectSourceCitation(const Json& reference, const OwnedReferenceTables& tables, const QString& memberId)
{
    const Json* block = found(tables.blocksById, stringValue(reference, "block"));
    const Json* item = found(tables.itemsById, memberId);
    if (!block || !item)
        return false;
    const QString field = stringValue(reference, "field");
    const QString quote = stringValue(reference, "quote");
    for (const Json& entry : dictionaryArrayValue(*item, "evidence")) {
        if (stringValue(entry, "field") == field && stringValue(entry, "relation_type") == QLatin1String("DIRECT")
            && atSameSourceLocation(entry, *block) && containsQuote(stringValue(entry, "excerpt"), quote))
            return true;
    }
    return false;
}

void requireCompleteClaimContext(const QStringList& blockIds, const BlockMap& blocks)
{
    // A repeated id makes the set smaller than the list: b1, b1 gives 1 against 2 and fails.
    bool complete = !blockIds.isEmpty() && QSet<QString>(blockIds.begin(), blockIds.end()).size() == blockIds.size();
    for (const QString& id : blockIds)
        complete = complete && blocks.contains(id);
    directSourceReviewError(complete, "complete claim context");
}

JsonList resolveMemberOwnedReferences(const QStringList& ids, const QString& memberId,
                                      const OwnedReferenceTables& tables)
{
    // The hold is tested first, so a held member reports the hold even if its ids are also
    // repeated.
    directSourceReviewError(!tables.heldMemberIds.contains(memberId), "independent review hold");
    // An empty id list passes for a reviewed member and gives an empty result.
    directSourceReviewError(QSet<QString>(ids.begin(), ids.end()).size() == ids.size()
                                && tables.reviewedMemberIds.contains(memberId),
                            "eligible owned refs");
    JsonList records;
    for (const QString& id : ids)
        records.push_back(resolveOwnedReference(id, memberId, tables));
    return records;
}

Json requiredBlockCitation(const QString& blockId, const BlockMap& blocks)
{
    const auto block = blocks.find(blockId);
    requireReviewInput(block != blocks.end());
    // Presence is all that is required here; a key holding null or an empty text still passes this
    // loop.
    for (const char* key : {"source_id", "source_version", "evidence_id", "location_id", "text", "source_url", "observed_at"})
        requireReviewInput(member(block->second, key) != nullptr);
    return blockCitation(block->second);
}

JsonList memberIdentityEvidence(const QString& memberId, const JsonList& ownedReferences, bool includeGrading,
                                const OwnedReferenceTables& tables)
{
    requireReviewInput(tables.itemsById.contains(memberId));
    // Collects the blocks where the member's requirement, session or action time references stand.
    // A name in one of them qualifies without any span comparison.
    QSet<QString> anchorBlocks;
    JsonList backedGrading;
    for (const Json& reference : ownedReferences) {
        const QString field = stringValue(reference, "field");
        if (field == QLatin1String("requirement") || field == QLatin1String("session")
            || field == QLatin1String("period_action_time"))
            anchorBlocks.insert(stringValue(reference, "block"));
        // With includeGrading false this list stays empty, so names can qualify through anchor
        // blocks alone.
        if (includeGrading && kGradingFields.contains(field) && hasDirectSourceCitation(reference, tables, memberId))
            backedGrading.push_back(reference);
    }

    // The table is keyed by id already: ascending in text order.
    JsonList found;
    for (const auto& [id, reference] : tables.referencesById) {
        if (stringValue(reference, "original_id") != memberId || stringValue(reference, "field") != QLatin1String("name"))
            continue;
        const QString block = stringValue(reference, "block");
        bool qualifies = anchorBlocks.contains(block);
        // Outside the anchor blocks, a name needs a direct citation of its own and must lie wholly
        // within a backed grading reference of the same block. With grading at 5 to 40, a name at
        // 10 to 18 qualifies and one at 10 to 45 does not. A missing or non-integer bound rules
        // the pair out.
        if (!qualifies && hasDirectSourceCitation(reference, tables, memberId)) {
            const std::optional<std::int64_t> start = strictIntValue(member(reference, "start"));
            const std::optional<std::int64_t> end = strictIntValue(member(reference, "end"));
            for (const Json& grading : backedGrading) {
                const std::optional<std::int64_t> gStart = strictIntValue(member(grading, "start"));
                const std::optional<std::int64_t> gEnd = strictIntValue(member(grading, "end"));
                qualifies = qualifies
                            || (stringValue(grading, "block") == block && start && end && gStart && gEnd
                                && *gStart <= *start && *end <= *gEnd);
            }
        }
        if (!qualifies)
            continue;
        try {
            // Passing one id returns one record or throws, so front() always has an element. For a
            // held or unreviewed member every attempt throws, and the result is empty.
            const JsonList resolved = resolveMemberOwnedReferences({id}, memberId, tables);
            found.push_back(resolved.front());
        } catch (const PlatformError&) {
            // A name reference that does not resolve is no identity evidence.
        }
    }
    return found;
}

} // namespace fw
