/*
 * Turns the captured source input and the document of a direct review into lookup tables on the
 * shared DirectReviewContext, then requires each block to be recent, unchanged and covered by a
 * saved review. buildSourceTables expects context.sourceInput and context.document to be filled
 * already. It joins block rows with their bindings first, then loads the reference time, source
 * health and saved reviews, because checkBlockFreshness reads all three. The freshness loop
 * therefore has to stay last.
 */
#include "canonical_json.h"
#include "core/academic_dates.h"
#include "direct_review_error.h"
#include "direct_review_front.h"

namespace fw {
namespace {

// Seven days: no captured source older than a week proves the current text.
constexpr double kLongestFreshnessThreshold = 604800.0;

const char* const kBlockRowKeys[] = {"location_id", "location", "literal_text_sha256", "text"};

Json mergedBlockRecord(const Json& bindings, const Json& row)
{
    Json merged = objectValue(bindings, stdStringValue(row, "source_binding"));
    // These four keys may come from the row alone: one the row lacks is erased, so a value of the
    // same name in the shared binding cannot pass as the block's own.
    for (const char* key : kBlockRowKeys) {
        if (const Json* value = member(row, key))
            merged[key] = *value;
        else
            merged.erase(key);
    }
    return merged;
}

void checkBlockFreshness(const DirectReviewContext& context, const Json& block)
{
    const auto health = context.sourceHealthById.find(stringValue(block, "source_id"));
    requireReviewInput(health != context.sourceHealthById.end());
    const std::optional<QDateTime> observed = parseDate(stringValue(block, "observed_at"));
    const Json* threshold = member(health->second, "freshness_threshold_seconds");
    requireReviewInput(observed.has_value() && threshold && threshold->is_number());

    const double limit = threshold->get<double>();
    // An observation later than the reference time gives a negative age and is refused. With a
    // threshold of 3600, a block observed 5400 seconds before the reference fails; a threshold of
    // 700000 fails at any age because it exceeds the cap of a week.
    const double age = static_cast<double>(observed->msecsTo(context.referenceTime)) / 1000.0;
    directSourceReviewError(limit > 0 && limit <= kLongestFreshnessThreshold && age >= 0 && age <= limit,
                            "complete context clock");

    const Json& entry = health->second;
    // The hash is computed afresh from the block's text, so a text edited after it was pinned
    // fails even when its version still matches.
    directSourceReviewError(
        readsLenientTrue(block, "fresh") && readsLenientTrue(entry, "fresh")
            && stringValue(entry, "read_status") == QLatin1String("SUCCESS_WITH_CONTENT")
            && stringValue(entry, "content_version") == stringValue(block, "source_version")
            && pinMatches(stringValue(block, "literal_text_sha256"), dataSHA256Hex(stringValue(block, "text").toUtf8())),
        "complete source version");
    directSourceReviewError(hasCurrentSourceReview(context.savedSourceReviews, context.sourceInput, block),
                            "full context unavailable");
}

} // namespace

void buildSourceTables(DirectReviewContext& context)
{
    const Json& input = context.sourceInput;
    const Json bindings = objectValue(input, "source_bindings");
    const JsonList blockRows = decodeTupleTable(input, "blocks", "block_tuple_keys");
    context.candidates = dictionaryArrayValue(input, "candidates");
    context.items = dictionaryArrayValue(context.document, "items");
    context.candidatesByOriginalId = uniqueIdentifierIndex(context.candidates, "original_id");
    context.candidatesByKey = uniqueIdentifierIndex(context.candidates, "c");
    context.itemsById = uniqueIdentifierIndex(context.items, "id");

    for (const Json& row : blockRows) {
        const QString id = stringValue(row, "block_id");
        // Tested before emplace, which would otherwise keep the first row and drop the second
        // without notice.
        directSourceReviewError(!id.isEmpty() && !context.blocksById.contains(id), "duplicate block");
        context.blocksById.emplace(id, mergedBlockRecord(bindings, row));
    }

    const std::optional<QDateTime> reference = parseDate(stringValue(context.document, "display_reference_time"));
    requireReviewInput(reference.has_value());
    context.referenceTime = *reference;
    context.sourceHealthById = uniqueIdentifierIndex(dictionaryArrayValue(context.document, "source_health"),
                                                     "source_id");
    context.savedSourceReviews = dictionaryArrayValue(context.document, "saved_source_reviews");

    for (const auto& [id, block] : context.blocksById)
        checkBlockFreshness(context, block);
}

} // namespace fw
