/*
 * Judges captured blocks from two JSON maps keyed by block ID: the context record holds pins,
 * times and source identity, the captured block holds the text. The freshness check is the base;
 * the binding check adds a location identity to it, and the quote check adds a proof listing, a
 * source handle and a quotation. The excerpt check stands apart: it compares only the records it
 * is handed and says nothing about age. Time comes in as `now`, so a caller can judge many blocks
 * against one instant.
 */
#include "captured_block_freshness.h"

#include "evidence_primitives.h"
#include "text_comparisons.h"

#include "core/academic_dates.h"
#include "requirements/reviews/canonical_json.h"

namespace fw {
namespace {

// Seven days, 7 * 86400. A record asking for exactly this much is accepted; one asking for more is
// refused, not clamped.
constexpr double kLongestFreshnessSeconds = 604800;

// A value of another JSON type counts as missing, so callers need one null test for both cases.
const Json* objectMember(const Json& map, const QString& key)
{
    const Json* value = member(map, key.toStdString());
    return value && value->is_object() ? value : nullptr;
}

bool proofListsBlock(const Json& capturedCandidates, const QString& originalID, const QString& blockID)
{
    const Json* candidate = objectMember(capturedCandidates, originalID);
    if (!candidate)
        return false;
    const std::optional<QStringList> proof = stringArrayValue(*candidate, "proof");
    return proof && proof->contains(blockID);
}

} // namespace

bool isPublicSourceReadFresh(const QString& blockID, const Json& contextMap, const Json& capturedBlocks,
                             const QDateTime& now)
{
    const Json* context = objectMember(contextMap, blockID);
    const Json* block = member(capturedBlocks, blockID.toStdString());
    if (!context || !block)
        return false;
    if (!lenientBoolValue(*context, "public_saved_representation") || !lenientBoolValue(*context, "source_fresh"))
        return false;
    if (stringValue(*context, "source_read_status") != QLatin1String("SUCCESS_WITH_CONTENT"))
        return false;
    const QString text = stringValue(*context, "text");
    // The context's pin is computed over the context's own text, so the byte comparison is what
    // extends that pin to the captured block.
    if (!utf8BytesEqual(stringValue(*block, "text"), text)
        || dataSHA256Hex(text.toUtf8()) != stringValue(*context, "text_sha256"))
        return false;
    if (stringValue(*context, "raw_capture_sha256").size() != 64)
        return false;
    const std::optional<QDateTime> observed = parseDate(stringValue(*context, "last_successful_at"));
    const Json* thresholdValue = member(*context, "freshness_threshold_seconds");
    if (!observed || !thresholdValue || !thresholdValue->is_number())
        return false;
    const double threshold = thresholdValue->get<double>();
    // Refusing a reading later than `now` keeps the age below from being negative, which would
    // pass any threshold.
    if (now < *observed || threshold <= 0 || threshold > kLongestFreshnessSeconds)
        return false;
    // Dividing milliseconds keeps fractions: with a threshold of 3600, an age of 3600000 ms passes
    // and 3600500 ms gives 3600.5 and fails.
    return static_cast<double>(observed->msecsTo(now)) / 1000.0 <= threshold;
}

bool isEvidenceBindingCurrent(const QString& blockID, const QString& expectedIdentity, const Json& contextMap,
                              const Json& capturedBlocks, const QDateTime& now)
{
    if (!isPublicSourceReadFresh(blockID, contextMap, capturedBlocks, now))
        return false;
    const Json* context = objectMember(contextMap, blockID);
    if (!context)
        return false;
    // The context calls the version `source_version`, so it is renamed to the `version` key used
    // for the identity.
    const Json location{{"source_id", stdStringValue(*context, "source_id")},
                        {"version", stdStringValue(*context, "source_version")},
                        {"evidence_id", stdStringValue(*context, "evidence_id")},
                        {"location_id", stdStringValue(*context, "location_id")}};
    return actionLocationIdentity(location) == expectedIdentity;
}

bool evidenceExcerptMatches(const Json& evidence, const Json& reference, const QString& text,
                            const Json& capturedBlock)
{
    if (stringValue(evidence, "evidence_id") != stringValue(reference, "evidence_id")
        || stringValue(evidence, "location_id") != stringValue(reference, "location_id"))
        return false;
    const QString excerpt = stringValue(evidence, "excerpt");
    // The needle is the first argument in both calls.
    return literalIndexOf(text, excerpt) >= 0 && literalIndexOf(excerpt, stringValue(capturedBlock, "text")) >= 0;
}

bool isBlockProofQuoted(const Json& targetReference, const Json& capturedCandidates, const QString& targetOriginalID,
                        const Json& contextMap, const Json& capturedBlocks, const QDateTime& now,
                        const QString& expectedSourceHandle)
{
    const QString blockID = stringValue(targetReference, "block");
    if (!proofListsBlock(capturedCandidates, targetOriginalID, blockID)
        || !isPublicSourceReadFresh(blockID, contextMap, capturedBlocks, now))
        return false;
    const Json* block = member(capturedBlocks, blockID.toStdString());
    return block && stringValue(*block, "s") == expectedSourceHandle
        && containsText(stringValue(*block, "text"), stringValue(targetReference, "quote"));
}

} // namespace fw
