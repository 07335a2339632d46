/*
 * Checks that the blocks of a review input are exactly the ones its captured context lists, and
 * that their texts still equal the excerpts of the course's fresh saved reviews. Control enters
 * through checkCapturedSourceContext, which needs the blocks, items, candidates and saved reviews
 * already loaded into the DirectReviewContext. An input with an expanded context takes a detour
 * that checks the added blocks, stores a validated record in the context and returns the wider id
 * list. A failed check throws; an input with neither context returns at once.
 */
#include "canonical_json.h"
#include "core/json_document.h"
#include "core/json_equality.h"
#include "direct_review_error.h"
#include "direct_review_front.h"
#include "source_evidence_policy.h"

#include <QSet>

namespace fw {
namespace {

bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

// Uppercase digits are refused because the digest is later compared with block fields as exact
// text.
bool isLowercaseDigest(const QString& text)
{
    if (text.size() != 64)
        return false;
    for (const QChar c : text) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    }
    return true;
}

QSet<QString> blockIdSet(const BlockMap& blocks)
{
    QSet<QString> ids;
    for (const auto& [id, block] : blocks)
        ids.insert(id);
    return ids;
}

bool coversBlocksOnce(const QStringList& ids, const BlockMap& blocks)
{
    // The set drops a repeated id, so the sizes expose it: a, a, b gives 2 against 3. The set
    // comparison then fails on a block that is not listed as well as on an id that has no block.
    const QSet<QString> set(ids.begin(), ids.end());
    return set.size() == ids.size() && set == blockIdSet(blocks);
}

Json textList(const QStringList& texts)
{
    Json list = Json::array();
    for (const QString& t : texts)
        list.push_back(t.toStdString());
    return list;
}

// The widening of a captured context by one new capture: context only, no
// endpoint of the review may live in an added block.
QStringList checkExpandedSourceContext(DirectReviewContext& context, const QStringList& capturedBlockIds)
{
    const Json* expanded = member(context.sourceInput, "expanded_source_context");
    requireReviewInput(expanded && expanded->is_object());
    const std::optional<QStringList> original = stringArrayValue(*expanded, "original_block_ids");
    const std::optional<QStringList> added = stringArrayValue(*expanded, "added_block_ids");
    requireReviewInput(original && added && !original->isEmpty() && !added->isEmpty());

    // These flags must be real JSON booleans; the number 0 fails here, although allFlagsFalse
    // accepts it for the captured context's own flags.
    bool contract = !isBlank(stringValue(*expanded, "version")) && !isBlank(stringValue(*expanded, "scope"));
    for (const char* flag : {"added_context_has_endpoint_owned_refs", "old_fixed55_input_versions_or_Gold_changed",
                             "complete_form_coverage", "complete_course_coverage",
                             "product_source_health_or_reader_clock_changed"})
        contract = contract && isStrictFalse(member(*expanded, flag));
    contract = contract
               && isStrictTrue(member(*expanded, "source_object_and_date_role_claims_must_label_original_vs_added_evidence"));
    directSourceReviewError(contract, "expanded source scope contract");

    // List equality includes order, so the original ids must repeat the captured list as it
    // stands. An id in both lists appears twice in the combined one and fails the coverage.
    const QStringList combined = *original + *added;
    directSourceReviewError(*original == capturedBlockIds && !combined.contains(QString())
                                && coversBlocksOnce(combined, context.blocksById),
                            "expanded source scope coverage");
    const QString captureDigest = stringValue(*expanded, "added_capture_file_sha256");
    directSourceReviewError(isLowercaseDigest(captureDigest), "expanded source capture hash");

    const QStringList originalSources = sourceIdsOfBlocks(*original, context.blocksById);
    // Each added block must have a source id that no original block has, and its three digests
    // must all be the one stated for the added capture. Another version of a source already in the
    // context therefore cannot enter as an addition.
    for (const QString& id : *added) {
        const auto found = context.blocksById.find(id);
        requireReviewInput(found != context.blocksById.end());
        const Json& block = found->second;
        const Json* provenance = member(block, "capture_provenance");
        requireReviewInput(provenance && provenance->is_object());
        directSourceReviewError(
            !originalSources.contains(stringValue(block, "source_id"))
                && stringValue(block, "raw_capture_sha256") == captureDigest
                && stringValue(block, "source_version") == captureDigest
                && stringValue(block, "literal_text_sha256") == captureDigest
                && !isBlank(stringValue(block, "representation"))
                && !isBlank(stringValue(block, "source_body_currentness"))
                && isStrictTrue(member(*provenance, "new_capture_not_old_version_replacement")),
            "expanded source provenance");
    }

    // Both routes to an added block are tested, the reference table and the candidates' proofs,
    // since testing one would leave the other open.
    const JsonList references = decodeTupleTable(context.sourceInput, "references", "reference_tuple_keys");
    directSourceReviewError(!listsShareText(textsUnderKey(references, "block"), *added)
                                && !candidateProofsCiteBlocks(context.candidates, *added),
                            "expanded source endpoint inheritance");

    Json validated = Json::object();
    validated["contract"] = "validated-expanded-source-context-1";
    validated["version"] = stdStringValue(*expanded, "version");
    validated["original_block_ids"] = textList(*original);
    validated["added_block_ids"] = textList(*added);
    validated["capture_sha256"] = captureDigest.toStdString();
    Json bindings = Json::array();
    for (const Json& binding : addedSourceBindingRecords(*added, context.blocksById))
        bindings.push_back(binding);
    validated["added_source_bindings"] = bindings;
    validated["original_scope_changed"] = false;
    validated["endpoint_reference_inheritance"] = false;
    validated["formal_task_permission"] = false;
    validated["canonical_permission"] = false;
    validated["field_recovery_permission"] = false;
    // Stored only once every check in this function has passed; the caller's remaining checks can
    // still throw afterwards.
    context.validatedExpandedContext = std::move(validated);
    return combined;
}

} // namespace

void checkCapturedSourceContext(DirectReviewContext& context)
{
    const Json& input = context.sourceInput;
    const Json* captured = member(input, "complete_source_context");
    if (!captured) {
        directSourceReviewError(!member(input, "expanded_source_context"), "source scope shape");
        return;
    }
    directSourceReviewError(captured->is_object(), "source scope shape");

    const QString course = stringValue(input, "course_id");
    directSourceReviewError(
        stringValue(*captured, "contract") == QLatin1String("captured-course-source-context-1")
            && stringValue(*captured, "course_id") == course
            && stringValue(*captured, "scope") == QLatin1String("ALL_CURRENT_CAPTURED_COURSE_SOURCE_BLOCKS")
            && stdStringValue(*captured, "evidence_policy") == kCapturedSourceEvidencePolicy
            && allFlagsFalse({"complete_course_coverage", "endpoint_reference_inheritance", "formal_task_permission",
                              "canonical_permission", "field_recovery_permission"},
                             *captured),
        "source scope contract");

    // An absent list becomes an empty one and cannot pass: with blocks present the coverage fails,
    // and with none the comparison of texts below refuses two empty maps.
    QStringList scope = stringArrayValue(*captured, "block_ids").value_or(QStringList());
    if (member(input, "expanded_source_context"))
        scope = checkExpandedSourceContext(context, scope);
    directSourceReviewError(coversBlocksOnce(scope, context.blocksById), "source scope block coverage");

    // Several fresh reviews may share one citation identity while their excerpts are identical,
    // and then count as one entry. Differing excerpts would leave no single text to compare the
    // block with.
    std::map<QString, QString> reviewedExcerpts;
    for (const Json& review : context.savedSourceReviews) {
        if (stringValue(review, "course_id") != course || !readsLenientTrue(review, "fresh"))
            continue;
        const QString identity = citationIdentityHash(review);
        const QString excerpt = stringValue(review, "excerpt");
        const auto found = reviewedExcerpts.find(identity);
        directSourceReviewError(found == reviewedExcerpts.end() || found->second == excerpt,
                                "source scope ambiguous block");
        reviewedExcerpts[identity] = excerpt;
    }

    // Blocks are held to more than reviews: a second block with the same identity fails even if
    // its text is equal, because blockByIdentity keeps one id per identity for the inventory.
    std::map<QString, QString> blockTexts;
    std::map<QString, QString> blockByIdentity;
    for (const auto& [id, block] : context.blocksById) {
        const QString identity = citationIdentityHash(block);
        directSourceReviewError(!blockTexts.contains(identity), "source scope duplicate block");
        blockTexts[identity] = stringValue(block, "text");
        blockByIdentity[identity] = id;
    }
    // Map equality works in both directions, so a fresh review without a block fails just like a
    // block without a review or with one character cut. Added blocks are in blocksById too and
    // therefore need a fresh review of their own.
    directSourceReviewError(!reviewedExcerpts.empty() && reviewedExcerpts == blockTexts,
                            "source scope cropped or changed");

    JsonList courseItems;
    for (const Json& item : context.items) {
        if (stringValue(item, "course_id") == course)
            courseItems.push_back(item);
    }
    const Json* inventory = member(*captured, "candidate_inventory");
    const std::optional<JsonList> stated = inventory ? lenientDocumentList(*inventory) : std::nullopt;
    requireReviewInput(stated.has_value());
    const JsonList derived = candidateInventoryRecords(courseItems, blockByIdentity);
    // Records are compared by position, so the same records in another order fail. With different
    // sizes the loop does not run, which keeps its index inside both lists.
    bool same = stated->size() == derived.size();
    for (std::size_t i = 0; same && i < derived.size(); ++i)
        same = jsonValuesEqual((*stated)[i], derived[i]);
    directSourceReviewError(same, "source scope candidate inventory");
}

} // namespace fw
