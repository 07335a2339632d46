/*
 * Confirms that the review still fits the present data: each candidate must match the current item
 * with its original id, and each literal reference must quote its block at the stated offsets. The
 * candidate, item and block tables must be filled beforehand. Missing rows or offsets are corrupt
 * input, while a changed member or a wrong quote is the review error. The references reach the
 * context, as list and index, only after all of them passed.
 */
#include "direct_review_error.h"
#include "direct_review_front.h"
#include "direct_review_records.h"
#include "requirements/analysis/evidence_primitives.h"
#include "requirements/analysis/text_comparisons.h"

namespace fw {
namespace {

bool memberUnchanged(const Json& candidate, const Json& item, const QString& course)
{
    if (stringValue(item, "course_id") != course
        || !textsEqual(stringValue(item, "name"), stringValue(candidate, "name"))
        || stringValue(item, "kind_candidate") != stringValue(candidate, "kind")
        || stringValue(item, "scope") != stringValue(candidate, "scope")
        || textsUnder(item, "targets") != textsUnder(candidate, "targets"))
        return false;
    // An absent flag does not count against the item; one that reads as true fails it even if
    // every compared field matches.
    for (const char* flag : {"source_gap", "source_stale", "source_change_pending", "interpretation_policy_pending"}) {
        if (readsLenientTrue(item, flag))
            return false;
    }
    return true;
}

// The quote is the block's text between two scalar offsets, and occurs in
// it only once.
bool quotesBlockExactly(const QString& blockText, std::int64_t start, std::int64_t end, const QString& quote)
{
    const QList<uint> scalars = blockText.toUcs4();
    // Offsets count Unicode scalars in a half-open range, not UTF-16 units: in the text a,
    // U+1F600, b the quote b is 2 to 3, though QString holds it at index 3. The range is tested
    // first because mid would silently shorten one that runs past the end.
    if (start < 0 || start >= end || end > scalars.size())
        return false;
    const QList<uint> slice = scalars.mid(static_cast<qsizetype>(start), static_cast<qsizetype>(end - start));
    const QString quoted = QString::fromUcs4(reinterpret_cast<const char32_t*>(slice.constData()), slice.size());
    return textsEqual(quoted, quote) && occursExactlyOnce(quote, blockText);
}

} // namespace

void checkCurrentMembersAndReferences(DirectReviewContext& context)
{
    const QString course = stringValue(context.sourceInput, "course_id");
    for (const auto& [originalId, candidate] : context.candidatesByOriginalId) {
        const auto item = context.itemsById.find(originalId);
        requireReviewInput(item != context.itemsById.end());
        directSourceReviewError(memberUnchanged(candidate, item->second, course), "current member changed");
    }

    JsonList references = decodeTupleTable(context.sourceInput, "references", "reference_tuple_keys");
    for (Json& reference : references) {
        const auto candidate = context.candidatesByKey.find(stringValue(reference, "candidate"));
        requireReviewInput(candidate != context.candidatesByKey.end());
        const auto block = context.blocksById.find(stringValue(reference, "block"));
        requireReviewInput(block != context.blocksById.end());
        const std::optional<std::int64_t> start = strictIntValue(member(reference, "start"));
        const std::optional<std::int64_t> end = strictIntValue(member(reference, "end"));
        requireReviewInput(start && end);
        directSourceReviewError(
            quotesBlockExactly(stringValue(block->second, "text"), *start, *end, stringValue(reference, "quote")),
            "literal reference");
        reference["original_id"] = stdStringValue(candidate->second, "original_id");
    }
    // The index is built after original_id is set, so its records carry it, and before the move
    // gives the list away.
    context.referencesById = uniqueIdentifierIndex(references, "id");
    context.literalReferences = std::move(references);
}

} // namespace fw
