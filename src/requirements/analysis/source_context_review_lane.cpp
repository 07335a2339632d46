/*
 * Decides which saved lane entries may set their candidate apart, by proving their stored
 * placement again from the captured blocks. Each entry passes cheap checks on its member id, state
 * and hidden flag before its proofs are tried one by one. A proof is tested against three maps:
 * captured candidates by member id, and captured blocks and their contexts by block id. Nothing is
 * written and no reason for a refusal is kept; the result is just the set of admitted member ids.
 */
#include "source_context_review_lane.h"

#include "captured_block_freshness.h"
#include "text_comparisons.h"

namespace fw {
namespace {

const Json* keyed(const Json& map, const QString& key)
{
    return member(map, key.toStdString());
}

// An unknown block gives empty text, the same as a block without text.
QString blockText(const Json& capturedBlocks, const QString& blockID)
{
    const Json* block = keyed(capturedBlocks, blockID);
    return block ? stringValue(*block, "text") : QString();
}

std::optional<QStringList> blockPartition(const Json& capturedBlocks, const QString& blockID)
{
    const Json* block = keyed(capturedBlocks, blockID);
    return block ? stringArrayValue(*block, "partition") : std::nullopt;
}

// Tests one proof in steps that each end it on failure: link to the candidate, freshness of the
// blocks, proof type, quotes, partitions, and finally that candidate and body share a capture.
bool proofHolds(const Json& proof, const QString& memberID, const Json& capturedCandidates,
                const Json& capturedBlocks, const Json& contextMap, const QDateTime& now)
{
    const QString candidateBlock = stringValue(proof, "candidate_block");
    const QString bodyBlock = stringValue(proof, "body_block");
    const QString headerBlock = stringValue(proof, "header_block");
    const Json* captured = keyed(capturedCandidates, memberID);
    const std::optional<QStringList> proofList = captured ? stringArrayValue(*captured, "proof") : std::nullopt;
    // The block must be named by the captured candidate itself; otherwise a proof could place the
    // candidate by a block that has nothing to do with it.
    if (!proofList || !proofList->contains(candidateBlock))
        return false;
    for (const QString& block : {candidateBlock, bodyBlock, headerBlock}) {
        if (!isPublicSourceReadFresh(block, contextMap, capturedBlocks, now))
            return false;
    }
    if (stringValue(proof, "type") != QLatin1String("LOCATED_NAMED_SOURCE_CONTEXT"))
        return false;
    const QString candidateQuote = stringValue(proof, "candidate_quote");
    if (!containsText(blockText(capturedBlocks, candidateBlock), candidateQuote)
        || !containsText(blockText(capturedBlocks, headerBlock), stringValue(proof, "header_quote")))
        return false;
    const std::optional<QStringList> partition = stringArrayValue(proof, "body_partition");
    // Partitions compare as whole lists, so the same names in another order do not agree. Body and
    // header must both match the list stated in the proof, which ties the header to the section
    // that holds the body.
    if (blockPartition(capturedBlocks, bodyBlock) != partition || blockPartition(capturedBlocks, headerBlock) != partition)
        return false;
    const Json* candidateContext = keyed(contextMap, candidateBlock);
    const Json* bodyContext = keyed(contextMap, bodyBlock);
    if (!candidateContext || !candidateContext->is_object() || !bodyContext || !bodyContext->is_object())
        return false;
    // The address alone is not enough: two captures of one page with different hashes may hold
    // different text, so the hash must agree as well.
    if (stringValue(*candidateContext, "source_url") != stringValue(*bodyContext, "source_url")
        || stringValue(*candidateContext, "raw_capture_sha256") != stringValue(*bodyContext, "raw_capture_sha256"))
        return false;
    // The body may wrap the quoted line differently from the quote.
    return containsText(blockText(capturedBlocks, bodyBlock).simplified(), candidateQuote.simplified());
}

} // namespace

QSet<QString> admitSourceContextReviews(const Json& laneEntries, const Json& candidatesByID,
                                        const Json& capturedCandidates, const Json& capturedBlocks,
                                        const Json& contextMap, const QDateTime& now)
{
    QSet<QString> admitted;
    // A lane value that cannot be read as a list yields no entries, and so an empty result.
    for (const Json& entry : lenientDocumentList(laneEntries).value_or(JsonList{})) {
        const QString memberID = stringValue(entry, "member_id");
        if (!keyed(candidatesByID, memberID))
            continue;
        if (stringValue(entry, "source_context_state") != QLatin1String("OTHER_CONTEXT_CANDIDATE"))
            continue;
        const Json* hidden = member(entry, "hidden_or_removed");
        // The flag must be present and read as false. A missing or unreadable flag drops the
        // entry, since it does not show that the candidate is visible.
        if (!hidden || lenientBool(*hidden) != std::optional<bool>(false))
            continue;
        const Json* proofsValue = member(entry, "proofs");
        const JsonList proofs = proofsValue ? lenientDocumentList(*proofsValue).value_or(JsonList{}) : JsonList{};
        // Without this check an entry with no proofs would be admitted, because the loop below
        // would find nothing to refute it.
        if (proofs.empty())
            continue;
        bool allHold = true;
        for (const Json& proof : proofs) {
            if (!proofHolds(proof, memberID, capturedCandidates, capturedBlocks, contextMap, now)) {
                allHold = false;
                break;
            }
        }
        // Two entries may name the same member; one whose proofs hold is enough, and the set keeps
        // the id once.
        if (allHold)
            admitted.insert(memberID);
    }
    return admitted;
}

} // namespace fw
