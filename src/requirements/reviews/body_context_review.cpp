/*
 * Checks that a returned context review and the references owned by the pair support one member,
 * then builds the evidence record for it. The review and its references are resolved first, then
 * tested for category coverage, for lying inside both contexts and for belonging to a single
 * document. Only the blocks of that document are matched against saved source reviews and quoted.
 * The checks run in a fixed order because later steps use what earlier ones established, such as
 * the single review row.
 */
#include "body_context_review.h"

#include "canonical_json.h"
#include "direct_review_error.h"
#include "owned_reference_resolution.h"

#include <algorithm>
#include <set>

namespace fw {
namespace {

// A category missing from the table allows no field at all.
bool fieldAllowed(const QString& category, const Json& record)
{
    const auto& table = allowedReferenceFields();
    const auto allowed = table.find(category);
    return allowed != table.end() && allowed->second.contains(stringValue(record, "field"));
}

// The type is tested before the number is read, so a page stored as text such as "3" is refused
// rather than converted. One matching row of type pdf is enough.
bool isPdfPage(const Json& location, const JsonList& matching)
{
    const Json* page = member(location, "page");
    const bool pdf = std::any_of(matching.begin(), matching.end(),
                                 [](const Json& row) { return stringValue(row, "source_type") == QLatin1String("pdf"); });
    return pdf && page && (page->is_number_integer() || page->is_number_unsigned()) && page->get<std::int64_t>() >= 1;
}

// Requires the page to be absent or null, so no location can pass both this test and isPdfPage; a
// structural location has to take the page's place.
bool isLocatedCapture(const Json& location, const JsonList& matching)
{
    static const QStringList kTypes{"html", "page", "syllabus", "announcement"};
    const Json* page = member(location, "page");
    const bool located = std::any_of(matching.begin(), matching.end(),
                                     [](const Json& row) { return kTypes.contains(stringValue(row, "source_type")); });
    return located && (!page || page->is_null()) && hasStructuralLocation(location);
}

Json textList(const QStringList& texts)
{
    Json list = Json::array();
    for (const QString& t : texts)
        list.push_back(t.toStdString());
    return list;
}

} // namespace

// Records come out in category order, and one filed under two categories appears twice, which is
// why the pair ids are deduplicated later.
JsonList allowedOwnedReferences(const QStringList& categories, const std::map<QString, JsonList>& byCategory)
{
    JsonList allowed;
    for (const QString& category : categories) {
        const auto records = byCategory.find(category);
        if (records == byCategory.end())
            continue;
        for (const Json& record : records->second) {
            if (fieldAllowed(category, record))
                allowed.push_back(record);
        }
    }
    return allowed;
}

// One record may cover several categories if its field is allowed in each. An empty category list
// passes.
bool recordsCoverCategories(const QStringList& categories, const JsonList& records)
{
    return std::all_of(categories.begin(), categories.end(), [&](const QString& category) {
        return std::any_of(records.begin(), records.end(), [&](const Json& r) { return fieldAllowed(category, r); });
    });
}

bool referenceBlocksWithinContext(const JsonList& records, const QStringList& first, const QStringList& second)
{
    return std::all_of(records.begin(), records.end(), [&](const Json& record) {
        const QString block = stringValue(record, "block");
        return first.contains(block) && second.contains(block);
    });
}

Json reviewBodyContext(const QString& memberId, const std::map<QString, JsonList>& sideOwnedRefs,
                       const QStringList& fullContextBlockIds, bool distinct, const DirectReviewContext& context)
{
    const JsonList reviews =
        rowsMatching(dictionaryArrayValue(context.report, "occurrence_context_reviews"), "member_id", memberId);
    // Exactly one row is required: none leaves nothing to read below, and two would make the
    // choice depend on row order.
    directSourceReviewError(reviews.size() == 1, "body context review required");
    const Json& review = reviews.front();
    const QStringList contextIds = stringArrayValue(review, "context_block_ids").value_or(QStringList());
    directSourceReviewError(stringValue(review, "association") == QLatin1String("SUPPORTED_LOCATED_OCCURRENCE_CONTEXT")
                                && !stringValue(review, "reason").isEmpty(),
                            "body context unresolved");
    requireCompleteClaimContext(contextIds, context.blocksById);
    const QStringList reviewIds = stringArrayValue(review, "member_owned_reference_ids").value_or(QStringList());
    const JsonList reviewReferences =
        resolveMemberOwnedReferences(reviewIds, memberId, OwnedReferenceTables::of(context));
    // Time references are collected even when distinct is set, so they still face the block and
    // document checks although time is not then required.
    const JsonList sideReferences = allowedOwnedReferences({"object", "action", "time"}, sideOwnedRefs);

    const QStringList sideCategories =
        distinct ? QStringList{"object", "action"} : QStringList{"object", "action", "time"};
    const QStringList reviewCategories = distinct ? QStringList{"action"} : QStringList{"action", "time"};
    bool ownsSide = true;
    // Each category is tested against its own records only, so an object record cannot stand in
    // for a missing action. The end test comes before the dereference and must stay there.
    for (const QString& category : sideCategories) {
        const auto records = sideOwnedRefs.find(category);
        ownsSide = ownsSide && records != sideOwnedRefs.end() && recordsCoverCategories({category}, records->second);
    }
    directSourceReviewError(ownsSide && recordsCoverCategories(reviewCategories, reviewReferences),
                            "body own action/time required");

    // Only the presence of the key counts; its value is not looked at.
    const bool complete = member(context.sourceInput, "complete_source_context") != nullptr;
    JsonList evidence = sideReferences;
    evidence.insert(evidence.end(), reviewReferences.begin(), reviewReferences.end());
    // Without the complete source context, every reviewed block must lie inside the pair's
    // context. Evidence blocks must be in both lists in either case.
    const bool contextInsidePair = std::all_of(contextIds.begin(), contextIds.end(),
                                               [&](const QString& id) { return fullContextBlockIds.contains(id); });
    directSourceReviewError((complete || contextInsidePair)
                                && referenceBlocksWithinContext(evidence, contextIds, fullContextBlockIds),
                            "body context block ownership");

    const std::vector<QStringList> keys = blockDocumentTriples(evidence, context.blocksById);
    // The set collapses equal triples, so a size of one means that all evidence shares one
    // document. Empty evidence gives size zero and is refused too.
    const std::set<QStringList> distinctKeys(keys.begin(), keys.end());
    directSourceReviewError(distinctKeys.size() == 1, "body one document required");
    const QStringList documentBlocks = blocksOfDocuments(contextIds, keys, context.blocksById);
    // Context blocks [b1, b2, b9] narrowed to [b1, b2] pass only with the complete source context.
    // Without it the lists must be equal, order included.
    directSourceReviewError(!documentBlocks.isEmpty() && (complete || documentBlocks == contextIds),
                            "body context block ownership");

    bool allPdf = true;
    Json quotes = Json::array();
    for (const QString& id : documentBlocks) {
        const Json& block = context.blocksById.at(id);
        const Json location = objectValue(block, "location");
        const JsonList matching =
            matchingLocatedSourceReviews(context.savedSourceReviews, context.sourceInput, block, location);
        const bool pdf = isPdfPage(location, matching);
        // A block without a PDF page is accepted only when the complete source context is present.
        directSourceReviewError(pdf || (complete && isLocatedCapture(location, matching)),
                                "current owned captured body required");
        // A single block that is not a PDF page switches the evidence origin for the whole record.
        allPdf = allPdf && pdf;
        quotes.push_back(requiredBlockCitation(id, context.blocksById));
    }

    QStringList pairIds;
    for (const Json& reference : sideReferences) {
        const QString id = stringValue(reference, "id");
        if (!pairIds.contains(id))
            pairIds.append(id);
    }
    // Sorting after removing repeats makes the list independent of the order in which categories
    // were gathered.
    std::sort(pairIds.begin(), pairIds.end());
    Json record = Json::object();
    record["member_id"] = memberId.toStdString();
    record["review_decision"] = review;
    record["pair_owned_reference_ids"] = textList(pairIds);
    const Json* reviewOwned = member(review, "member_owned_reference_ids");
    record["review_owned_reference_ids"] = reviewOwned ? *reviewOwned : Json::array();
    record["source_quotes"] = quotes;
    record["source_block_ids"] = textList(documentBlocks);
    record["source_input_sha256"] = stdStringValue(context.wrapper, "source_input_sha256");
    record["report_sha256"] = stdStringValue(context.wrapper, "report_sha256");
    record["evidence_origin"] = allPdf ? "CURRENT_OWNED_PDF_BODY_AND_RETURNED_CONTEXT_REVIEW"
                                       : "CURRENT_OWNED_CAPTURED_BODY_AND_RETURNED_CONTEXT_REVIEW";
    record["formal_task_permission"] = false;
    record["canonical_permission"] = false;
    record["field_recovery_permission"] = false;
    // This key and the one for other source blocks are written only when they apply, so a reader
    // must test for their presence.
    if (distinct)
        record["action_discrimination_only"] = true;
    if (documentBlocks != contextIds)
        record["complete_review_other_source_block_ids"] = textList(textsNotInList(contextIds, documentBlocks));
    return record;
}

} // namespace fw
