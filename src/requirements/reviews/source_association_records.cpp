/*
 * Filters and tests the records from which a saved source association is built. The filters copy
 * matching records in input order, while the tests answer whether some record binds a quote or
 * command to a given place. A place is a list of source, version, evidence and location in that
 * order, and many of the rules compare it part by part. Pairs are the exception to plain record
 * matching, as their two sides go through the edge proof. The functions share no state, so they
 * can be called in any order.
 */
#include "source_association_records.h"

#include "core/list_filter.h"
#include "direct_review_error.h"
#include "requirements/analysis/text_comparisons.h"
#include "requirements/documents/citation_identity.h"
#include "source_edge_proof.h"

#include <algorithm>

namespace fw {
namespace {

QString textOf(const Json& record, std::string_view key)
{
    return stringValue(record, key);
}

bool relationIs(const Json& relation, const char* value)
{
    return textOf(relation, "relation") == QLatin1String(value);
}

// A missing key and a value that is not an object both come back as null, so callers need one test
// only. The pointer leads into the given object and is valid only as long as that object is.
const Json* objectAt(const Json& object, const QString& key)
{
    const Json* value = member(object, key.toStdString());
    return value && value->is_object() ? value : nullptr;
}

const Json* entryOf(const std::map<QString, Json>& table, const QString& key)
{
    const auto found = table.find(key);
    return found == table.end() ? nullptr : &found->second;
}

// A saved source review names its version "source_version".
bool reviewAtTuple(const Json& review, const QStringList& tuple)
{
    // The size is tested first because the indexing after it would run past the end of a shorter
    // list.
    return tuple.size() == 4 && textOf(review, "source_id") == tuple[0] && textOf(review, "source_version") == tuple[1]
           && textOf(review, "evidence_id") == tuple[2] && textOf(review, "location_id") == tuple[3];
}

// A proof block's place: its source, version, evidence and location.
QStringList blockTuple(const Json& proofBlock)
{
    // The order of these keys must stay in step with the indexes in reviewAtTuple, which compares
    // by position.
    return stringValues(proofBlock, {"source_id", "source_version", "evidence_id", "location_id"});
}

} // namespace

JsonList associationEdgeRelations(const JsonList& relations)
{
    return elementsWhere(relations, [](const Json& r) {
        return relationIs(r, "SOURCE_OBJECT_ASPECT") || relationIs(r, "ACTION_OCCURRENCE");
    });
}

JsonList possibleDuplicateRelations(const JsonList& relations)
{
    return elementsWhere(relations, [](const Json& r) { return relationIs(r, "POSSIBLE_DUPLICATE"); });
}

JsonList directActionDuplicateRelations(const JsonList& relations)
{
    // Narrower than possibleDuplicateRelations: a possible duplicate with another occurrence kind,
    // or with none, is left out here.
    return elementsWhere(relations, [](const Json& r) {
        return relationIs(r, "POSSIBLE_DUPLICATE") && textOf(r, "occurrence_kind") == QLatin1String("DIRECT_ACTION");
    });
}

JsonList nonDuplicateRelations(const JsonList& relations)
{
    return elementsWhere(relations, [](const Json& r) { return !relationIs(r, "POSSIBLE_DUPLICATE"); });
}

JsonList actionOccurrenceRelations(const JsonList& relations)
{
    return elementsWhere(relations, [](const Json& r) { return relationIs(r, "ACTION_OCCURRENCE"); });
}

JsonList relationshipsMatchingEdge(const JsonList& relationships, const QString& left, const QString& right,
                                   const QString& relation)
{
    // An edge has a direction: a relationship stored as left A and right B does not match a search
    // for left B and right A.
    return elementsWhere(relationships, [&](const Json& r) {
        return textOf(r, "left") == left && textOf(r, "right") == right && textOf(r, "relation") == relation;
    });
}

JsonList proofsWithTimeRefs(const JsonList& proofs)
{
    // An absent time object and an empty refs list are treated alike, and both drop the proof.
    return elementsWhere(proofs, [](const Json& proof) { return !dictionaryArrayValue(objectValue(proof, "time"), "refs").empty(); });
}

// A pair must pass two stages: its handles lead to candidates, whose original ids lead to document
// items, and then both sides are proven against current sources. A pair that fails anywhere is
// skipped without a record, so the result may be shorter than the input.
JsonList unresolvedIdentityRecords(const JsonList& unresolvedPairs, const SourceEdgeTables& tables)
{
    JsonList records;
    for (const Json& pair : unresolvedPairs) {
        const Json* left = entryOf(tables.candidatesByHandle, textOf(pair, "left"));
        const Json* right = entryOf(tables.candidatesByHandle, textOf(pair, "right"));
        if (!left || !right)
            continue;
        const Json* leftItem = entryOf(tables.itemsById, textOf(*left, "original_id"));
        const Json* rightItem = entryOf(tables.itemsById, textOf(*right, "original_id"));
        if (!leftItem || !rightItem)
            continue;
        // The lookups above repeat part of what the proof does, because the record below needs
        // both items at hand. A proven side also has the same name in the candidate and the item,
        // so the names written below are those the payload showed.
        if (!verifySourceEdgeProof(pair, QStringLiteral("left"), tables)
            || !verifySourceEdgeProof(pair, QStringLiteral("right"), tables))
            continue;
        // The record only states that the identity is open. Its permission flags are fixed to
        // false and not copied from the pair.
        records.push_back(Json{{"state", "UNRESOLVED_IDENTITY"},
                               {"names", Json::array({stdStringValue(*leftItem, "name"), stdStringValue(*rightItem, "name")})},
                               {"left_id", stdStringValue(*leftItem, "id")},
                               {"right_id", stdStringValue(*rightItem, "id")},
                               {"formal_task_permission", false},
                               {"field_recovery_permission", false}});
    }
    return records;
}

JsonList locatedReviewFlags(const JsonList& reviewFlags, const Json& proofBlocks,
                            const std::map<QString, Json>& blocksByHandle, const JsonList& savedSourceReviews)
{
    // An entry is located in two steps: its quote must occur in the block's text, and a fresh
    // saved review must then hold that entire text at the same place. A review that holds only the
    // quoted sentence is not enough.
    const auto located = [&](const Json& entry) {
        const QString handle = textOf(entry, "block");
        const Json* proofBlock = objectAt(proofBlocks, handle);
        const Json* block = entryOf(blocksByHandle, handle);
        const QString quote = textOf(entry, "quote");
        // The empty quote is refused explicitly, as it points at no particular words in the block.
        if (!proofBlock || !block || quote.isEmpty() || !containsText(textOf(*block, "text"), quote))
            return false;
        return std::any_of(savedSourceReviews.begin(), savedSourceReviews.end(), [&](const Json& review) {
            return readsLenientTrue(review, "fresh") && reviewAtTuple(review, blockTuple(*proofBlock))
                   && textsEqual(textOf(review, "excerpt"), textOf(*block, "text"));
        });
    };
    return elementsWhere(reviewFlags, [&](const Json& flag) {
        const JsonList evidence = dictionaryArrayValue(flag, "evidence");
        // all_of is true for an empty list, so without the first test a flag with no evidence
        // would count as located.
        return !evidence.empty() && std::all_of(evidence.begin(), evidence.end(), located);
    });
}

JsonList directCommandEvidence(const JsonList& evidence, const QString& command)
{
    return elementsWhere(evidence, [&](const Json& entry) {
        const QString field = textOf(entry, "field");
        // The whole excerpt has to match the command; an excerpt that merely contains it among
        // other words is left out.
        return textOf(entry, "relation_type") == QLatin1String("DIRECT")
               && (field == QLatin1String("date") || field == QLatin1String("requirement"))
               && textsEqual(textOf(entry, "excerpt"), command);
    });
}

JsonList citingSavedSourceReviews(const JsonList& savedSourceReviews, const Json& member, const QStringList& tuple)
{
    return elementsWhere(savedSourceReviews, [&](const Json& review) {
        // The course is compared as well as the place, so a review of the same source made for
        // another course does not count.
        return readsLenientTrue(review, "fresh") && textOf(review, "course_id") == textOf(member, "course_id")
               && reviewAtTuple(review, tuple);
    });
}

JsonList currentContextReviews(const JsonList& savedSourceReviews, const QStringList& tuple, const QString& quote)
{
    return elementsWhere(savedSourceReviews, [&](const Json& review) {
        // Evidence and location, at positions 2 and 3, are deliberately not compared here: the
        // quote may have been reviewed elsewhere in the same source version. The full length of
        // four is still required.
        return readsLenientTrue(review, "fresh") && tuple.size() == 4 && textOf(review, "source_id") == tuple[0]
               && textOf(review, "source_version") == tuple[1] && textsEqual(textOf(review, "excerpt"), quote);
    });
}

bool hasOwnNameCitation(const JsonList& evidence, const QStringList& tuple, const Json& objectDimension)
{
    const JsonList refs = dictionaryArrayValue(objectDimension, "refs");
    // Only the first reference supplies the quote, so later references have no effect on the
    // result. The empty case is handled first because front may not be called on an empty list.
    const QString quote = refs.empty() ? QString() : textOf(refs.front(), "quote");
    return std::any_of(evidence.begin(), evidence.end(), [&](const Json& entry) {
        return textOf(entry, "field") == QLatin1String("name") && textOf(entry, "relation_type") == QLatin1String("DIRECT")
               && citationIdentity(entry) == tuple && textsEqual(textOf(entry, "excerpt"), quote);
    });
}

bool hasExplicitActionCitation(const JsonList& actionEvidence, const QStringList& tuple, const QString& command)
{
    return tuple.size() == 4 && std::any_of(actionEvidence.begin(), actionEvidence.end(), [&](const Json& entry) {
               return textOf(entry, "evidence_id") == tuple[2] && textOf(entry, "location_id") == tuple[3]
                      && textsEqual(textOf(entry, "excerpt"), command);
           });
}

bool hasPeriodActionTimeBinding(const JsonList& actionTimeEvidence, const QStringList& tuple, const QString& command)
{
    // Unlike hasExplicitActionCitation, this compares the complete identity, source and version
    // included, and needs no separate length test because the lists are compared whole.
    return std::any_of(actionTimeEvidence.begin(), actionTimeEvidence.end(), [&](const Json& entry) {
        return citationIdentity(entry) == tuple && textsEqual(textOf(entry, "excerpt"), command);
    });
}

bool hasFieldProof(const JsonList& fieldProof, const QString& field, const QString& block, const QString& dimension,
                   const QString& quote)
{
    // A time has to be quoted in full, since part of one can mean something else: "12 May" inside
    // "before 12 May" passes for another dimension but not for time.
    const bool exact = dimension == QLatin1String("time");
    return std::any_of(fieldProof.begin(), fieldProof.end(), [&](const Json& entry) {
        if (textOf(entry, "field") != field || textOf(entry, "block") != block)
            return false;
        const QString owned = textOf(entry, "quote");
        return exact ? textsEqual(owned, quote) : containsText(owned, quote);
    });
}

bool hasItemEvidenceForBlock(const JsonList& records, const QString& field, const Json& proofBlock,
                             const QString& quote)
{
    // With this field name the record's own field is ignored, and the place and the quote alone
    // decide.
    const bool anyField = field == QLatin1String("period_action_time");
    return std::any_of(records.begin(), records.end(), [&](const Json& record) {
        if (!anyField && textOf(record, "field") != field)
            return false;
        // The same version goes by two names: "version" in the item's record and "source_version"
        // in the proof block.
        if (textOf(record, "source_id") != textOf(proofBlock, "source_id")
            || textOf(record, "version") != textOf(proofBlock, "source_version")
            || textOf(record, "evidence_id") != textOf(proofBlock, "evidence_id")
            || textOf(record, "location_id") != textOf(proofBlock, "location_id"))
            return false;
        const Json* raw = member(record, "raw_quote");
        // A raw quote that is a string wins even when it is empty; the excerpt is read only if the
        // raw quote is absent or of another type.
        const QString owned = raw && raw->is_string() ? textOf(record, "raw_quote") : textOf(record, "excerpt");
        return containsText(owned, quote);
    });
}

bool hasContextSource(const QStringList& candidateProof, const Json& proofBlocks, const Json& proofBlock)
{
    const QString source = textOf(proofBlock, "source_id");
    // Only the source has to agree, so a heading in one block can give context to a candidate
    // whose own proof lies in another block of that source.
    return std::any_of(candidateProof.begin(), candidateProof.end(), [&](const QString& handle) {
        const Json* block = objectAt(proofBlocks, handle);
        return textOf(block ? *block : Json::object(), "source_id") == source;
    });
}

} // namespace fw
