/*
 * Matches saved reviews, evidence and candidates against source blocks, and builds the records
 * that describe the matches. The link between them is a citation of four texts (source, version,
 * evidence and location), compared key by key, as a list, or as one digest. blockIdentityPairs
 * gives digests for the blocks; a map from digest to block id then lets evidenceBlockIds and
 * candidateInventoryRecords resolve evidence. The digest does not cover a block's text, so tests
 * that depend on the wording compare the excerpt as well. Functions share no changing state: they
 * read their arguments and return new values, and the table readers throw on malformed input.
 */
#include "direct_review_records.h"

#include "canonical_json.h"
#include "core/list_filter.h"
#include "direct_review_error.h"
#include "requirements/analysis/text_comparisons.h"
#include "requirements/documents/citation_identity.h"

#include <algorithm>

namespace fw {
namespace {

QString text(const Json& record, std::string_view key)
{
    return stringValue(record, key);
}

bool fieldIs(const Json& entry, const char* field)
{
    return text(entry, "field") == QLatin1String(field);
}

bool blockIn(const Json& entry, const QStringList& blockIds)
{
    return blockIds.contains(text(entry, "block"));
}

// The one read status that both source health tests accept; an entry with another status does not
// count, even when its source and version match.
const QString kSuccessWithContent = QStringLiteral("SUCCESS_WITH_CONTENT");

// Keeps the value's JSON type, unlike text(), and turns an absent key into an explicit null, so
// records built from it have the same keys whatever the input lacks.
Json copiedOrNull(const Json& record, std::string_view key)
{
    const Json* value = member(record, key);
    return value ? *value : Json(nullptr);
}

} // namespace

// Unlike hasCurrentBlockReview, this also ties the review to the course of the source input. A
// review of version "v1" does not count for a block now at "v2", even if the excerpt is unchanged.
bool hasCurrentSourceReview(const JsonList& savedSourceReviews, const Json& sourceInput, const Json& block)
{
    const QString course = text(sourceInput, "course_id");
    for (const Json& review : savedSourceReviews) {
        if (!readsLenientTrue(review, "fresh") || text(review, "course_id") != course)
            continue;
        bool same = true;
        for (const char* key : {"source_id", "source_version", "evidence_id", "location_id"})
            same = same && text(review, key) == text(block, key);
        // The four identifiers say where the text stands, not what it says, so the excerpt must
        // match too before the review counts for this block.
        if (same && textsEqual(text(review, "excerpt"), text(block, "text")))
            return true;
    }
    return false;
}

// Hashing an object with named keys, not joined text, keeps the field borders: the values "ab",
// "c" and "a", "bc" give different digests. The record's other keys, its text included, do not
// affect the result.
QString citationIdentityHash(const Json& record)
{
    Json identity = Json::object();
    for (const char* key : {"evidence_id", "location_id", "source_id", "source_version"})
        identity[key] = stdStringValue(record, key);
    return canonicalJSONSHA256(identity);
}

// Renames the version key first and then uses the same hash as the blocks. Evidence with version
// "v2" and a block with source_version "v2" therefore get equal digests when the other three texts
// agree; hashing the evidence directly would miss its version.
QString evidenceCitationIdentityHash(const Json& evidence)
{
    Json record = Json::object();
    record["source_id"] = stdStringValue(evidence, "source_id");
    record["source_version"] = stdStringValue(evidence, "version");
    record["evidence_id"] = stdStringValue(evidence, "evidence_id");
    record["location_id"] = stdStringValue(evidence, "location_id");
    return citationIdentityHash(record);
}

// Returns pairs and not a map, so two blocks with the same identity both stay visible to the
// caller instead of one replacing the other. The pairs follow the map's order of block ids.
std::vector<std::pair<QString, QString>> blockIdentityPairs(const BlockMap& blocks)
{
    std::vector<std::pair<QString, QString>> pairs;
    for (const auto& [id, block] : blocks)
        pairs.emplace_back(citationIdentityHash(block), id);
    return pairs;
}

// The result has one entry per evidence item, in the same positions. Evidence that matches no
// block keeps its place as an empty optional, which candidateInventoryRecords counts.
std::vector<std::optional<QString>> evidenceBlockIds(const JsonList& evidence,
                                                     const std::map<QString, QString>& blockByIdentity)
{
    std::vector<std::optional<QString>> ids;
    for (const Json& item : evidence) {
        const auto found = blockByIdentity.find(evidenceCitationIdentityHash(item));
        ids.push_back(found == blockByIdentity.end() ? std::nullopt : std::optional<QString>(found->second));
    }
    return ids;
}

// Block ids are listed once each, while unbound evidence is counted per item. Evidence resolving
// to b2, none, b1, b2 gives source_block_ids [b1, b2] and unbound_source_evidence 1. Targets keep
// their order and repeats. The ids are sorted by UTF-8 bytes because QString's own order compares
// UTF-16 units, which places characters beyond U+FFFF before U+FFFD, for example, and so could
// change the order of the list.
JsonList candidateInventoryRecords(const JsonList& candidates, const std::map<QString, QString>& blockByIdentity)
{
    JsonList records;
    for (const Json& candidate : candidates) {
        QStringList blockIds;
        std::int64_t unbound = 0;
        for (const auto& id : evidenceBlockIds(dictionaryArrayValue(candidate, "evidence"), blockByIdentity)) {
            if (!id)
                ++unbound;
            else if (!blockIds.contains(*id))
                blockIds.append(*id);
        }
        // Identifiers are compared by their scalars: byte order of UTF-8.
        std::sort(blockIds.begin(), blockIds.end(),
                  [](const QString& a, const QString& b) { return a.toUtf8() < b.toUtf8(); });
        Json sourceBlockIds = Json::array();
        for (const QString& id : blockIds)
            sourceBlockIds.push_back(id.toStdString());
        Json targets = Json::array();
        for (const QString& target : stringArrayValue(candidate, "targets").value_or(QStringList()))
            targets.push_back(target.toStdString());
        records.push_back(Json{{"original_id", stdStringValue(candidate, "id")},
                               {"name", stdStringValue(candidate, "name")},
                               {"kind", stdStringValue(candidate, "kind_candidate")},
                               {"scope", stdStringValue(candidate, "scope")},
                               {"targets", targets},
                               {"source_block_ids", sourceBlockIds},
                               {"unbound_source_evidence", unbound}});
    }
    return records;
}

// An absent or wrongly typed list reads the same as an empty one here, so a caller that must tell
// them apart has to use stringArrayValue itself.
QStringList textsUnder(const Json& record, std::string_view key)
{
    return stringArrayValue(record, key).value_or(QStringList());
}

// Order and repeats of the input list are kept: [a, b, a] filtered by {a} gives [a, a].
QStringList textsInSet(const QStringList& texts, const QSet<QString>& set)
{
    return elementsWhere(texts, [&](const QString& t) { return set.contains(t); });
}

QStringList textsNotInSet(const QStringList& texts, const QSet<QString>& set)
{
    return elementsWhere(texts, [&](const QString& t) { return !set.contains(t); });
}

QStringList textsNotInList(const QStringList& texts, const QStringList& list)
{
    return elementsWhere(texts, [&](const QString& t) { return !list.contains(t); });
}

// False when either list is empty. The second list is searched once per text of the first, until a
// shared text is found.
bool listsShareText(const QStringList& first, const QStringList& second)
{
    return std::any_of(first.begin(), first.end(), [&](const QString& t) { return second.contains(t); });
}

// Every requested key appears in the result, so a record lacking a key and one holding null under
// it project to the same object.
Json projectedKeyPairs(const std::vector<std::string_view>& keys, const Json& record)
{
    Json projected = Json::object();
    for (const std::string_view key : keys)
        projected[std::string(key)] = copiedOrNull(record, key);
    return projected;
}

// Extra keys in the bound are dropped by the projection and do not affect the answer. A missing
// key becomes null, which differs from both true and false, so the bound is refused. Values must
// have the right JSON type as well: the text "false" does not stand for false.
bool isFixedReviewBound(const Json& bound)
{
    static const Json fixed{{"source_positions_only", true},
                            {"source_guidance_only", true},
                            {"submission_identity_permission", false},
                            {"deadline_permission", false}};
    const Json projected = projectedKeyPairs(
        {"source_positions_only", "source_guidance_only", "submission_identity_permission", "deadline_permission"},
        bound);
    return pinMatches(canonicalJSONSHA256(projected), canonicalJSONSHA256(fixed));
}

// Ids without a block are skipped and repeated sources are kept, so the result can be shorter than
// the input and its positions need not line up with blockIds.
QStringList sourceIdsOfBlocks(const QStringList& blockIds, const BlockMap& blocks)
{
    QStringList ids;
    for (const QString& id : blockIds) {
        const auto found = blocks.find(id);
        if (found != blocks.end())
            ids.append(text(found->second, "source_id"));
    }
    return ids;
}

bool hasNameFieldEntry(const JsonList& entries)
{
    return std::any_of(entries.begin(), entries.end(), [](const Json& e) { return fieldIs(e, "name"); });
}

bool hasSessionFieldEntry(const JsonList& entries)
{
    return std::any_of(entries.begin(), entries.end(), [](const Json& e) { return fieldIs(e, "session"); });
}

// Both conditions must hold for the same entry: a requirement entry for another block together
// with a name entry for a listed block does not count. With no block ids the answer is false.
bool hasRequirementEntryForBlocks(const JsonList& entries, const QStringList& blockIds)
{
    return std::any_of(entries.begin(), entries.end(),
                       [&](const Json& e) { return fieldIs(e, "requirement") && blockIn(e, blockIds); });
}

JsonList requirementFieldEntries(const JsonList& entries)
{
    return elementsWhere(entries, [](const Json& e) { return fieldIs(e, "requirement"); });
}

JsonList nameFieldEntries(const JsonList& entries)
{
    return elementsWhere(entries, [](const Json& e) { return fieldIs(e, "name"); });
}

// An empty id list selects nothing; it does not mean "all blocks".
JsonList sessionEntriesForBlocks(const JsonList& entries, const QStringList& blockIds)
{
    return elementsWhere(entries, [&](const Json& e) { return fieldIs(e, "session") && blockIn(e, blockIds); });
}

JsonList periodActionTimeEntriesForBlocks(const JsonList& entries, const QStringList& blockIds)
{
    return elementsWhere(entries,
                        [&](const Json& e) { return fieldIs(e, "period_action_time") && blockIn(e, blockIds); });
}

// One such period is enough. The state is tested first, so a CANCELED period counts even with no
// conflicts listed, and a period in another state counts through its conflicts.
bool hasConflictedPeriodCandidate(const JsonList& periods)
{
    for (const Json& period : periods) {
        const QString state = text(period, "semantic_state");
        if (state == QLatin1String("CANCELED") || state == QLatin1String("CONFLICTED"))
            return true;
        // A conflicts value that is absent, empty or not an array is passed over, and the search
        // goes on with the next period.
        const Json* conflicts = member(period, "conflicts");
        if (conflicts && conflicts->is_array() && !conflicts->empty())
            return true;
    }
    return false;
}

bool anyQuoteContainsLabel(const JsonList& quotes, const Json& labelled)
{
    const QString label = text(labelled, "label");
    // Every string contains the empty string, so without this test a record with no label would
    // match as soon as there was one quote.
    if (label.isEmpty())
        return false;
    return std::any_of(quotes.begin(), quotes.end(),
                       [&](const Json& q) { return text(q, "quote").contains(label, Qt::CaseSensitive); });
}

// Values are copied as JSON, not read as text, so a missing source_url stays null and is not
// turned into an empty string. The renamed keys, version and excerpt, are the ones evidence
// records use, so evidenceCitationIdentityHash can be applied to the result.
Json blockCitation(const Json& block)
{
    return Json{{"source_id", copiedOrNull(block, "source_id")},
                {"version", copiedOrNull(block, "source_version")},
                {"evidence_id", copiedOrNull(block, "evidence_id")},
                {"location_id", copiedOrNull(block, "location_id")},
                {"excerpt", copiedOrNull(block, "text")},
                {"source_url", copiedOrNull(block, "source_url")},
                {"observed_at", copiedOrNull(block, "observed_at")}};
}

// An unknown id still yields a record, with all seven values null, so there is one record per id
// and the positions match. Repeated ids give repeated records.
JsonList blockEvidenceRecords(const QStringList& blockIds, const BlockMap& blocks)
{
    JsonList records;
    for (const QString& id : blockIds) {
        const auto found = blocks.find(id);
        records.push_back(blockCitation(found == blocks.end() ? Json::object() : found->second));
    }
    return records;
}

// Takes the block id from each quote and keeps one record per quote, even when several quotes name
// the same block. The excerpt is the block's whole text, not the quoted part.
JsonList quoteEvidenceRecords(const JsonList& quotes, const BlockMap& blocks)
{
    QStringList ids;
    for (const Json& quote : quotes)
        ids.append(text(quote, "block"));
    return blockEvidenceRecords(ids, blocks);
}

// For each candidate the plain proof list is tried before the per-field entries; one hit in either
// ends the search. A missing list counts as empty.
bool candidateProofsCiteBlocks(const JsonList& candidates, const QStringList& blockIds)
{
    for (const Json& candidate : candidates) {
        if (listsShareText(stringArrayValue(candidate, "proof").value_or(QStringList()), blockIds))
            return true;
        for (const Json& entry : dictionaryArrayValue(candidate, "field_proof")) {
            if (blockIn(entry, blockIds))
                return true;
        }
    }
    return false;
}

// An id without a block keeps its record: block_id is filled and the other members are read from
// an empty object. Unlike blockCitation, the values are written as text and not as copied JSON.
JsonList addedSourceBindingRecords(const QStringList& blockIds, const BlockMap& blocks)
{
    JsonList records;
    for (const QString& id : blockIds) {
        const auto found = blocks.find(id);
        const Json block = found == blocks.end() ? Json::object() : found->second;
        Json record = Json::object();
        record["block_id"] = id.toStdString();
        for (const char* key : {"source_id", "source_version", "evidence_id", "location_id", "literal_text_sha256"})
            record[key] = stdStringValue(block, key);
        records.push_back(std::move(record));
    }
    return records;
}

// Column names are assumed distinct, which decodeTupleTable checks beforehand; with a repeated
// name the later value would overwrite the earlier. Columns [id, kind] and row ["c1", "exam"] give
// {"id": "c1", "kind": "exam"}.
JsonList tableRowRecords(const std::vector<Json>& rows, const QStringList& columns)
{
    JsonList records;
    for (const Json& row : rows) {
        // Must come before the cells are read: indexing a constant JSON array past its end is
        // undefined. It refuses rows that are too long as well as too short, so no cell is dropped
        // silently.
        directSourceReviewError(row.is_array() && row.size() == static_cast<std::size_t>(columns.size()),
                                "table shape");
        Json record = Json::object();
        for (qsizetype i = 0; i < columns.size(); ++i)
            record[columns[i].toStdString()] = row[static_cast<std::size_t>(i)];
        records.push_back(std::move(record));
    }
    return records;
}

// Types are checked here and row lengths in tableRowRecords, so a value of the wrong type is
// reported as corrupt input and a row of the wrong length as "table shape".
JsonList decodeTupleTable(const Json& record, std::string_view rowsKey, std::string_view columnsKey)
{
    const Json* rows = member(record, rowsKey);
    requireReviewInput(rows && rows->is_array());
    std::vector<Json> rowList;
    for (const Json& row : *rows) {
        requireReviewInput(row.is_array());
        rowList.push_back(row);
    }
    const std::optional<QStringList> columns = stringArrayValue(record, columnsKey);
    // Repeated column names would let one value hide another: the table
    // cannot be read.
    requireReviewInput(columns.has_value() && QSet<QString>(columns->begin(), columns->end()).size() == columns->size());
    return tableRowRecords(rowList, *columns);
}

// Gives one text per record, so a record without the key still takes a place in the list.
// allTextsDistinctNonEmpty relies on this to notice a missing identifier.
QStringList textsUnderKey(const JsonList& records, std::string_view key)
{
    QStringList texts;
    for (const Json& record : records)
        texts.append(text(record, key));
    return texts;
}

// Stops at the first empty or repeated text: [a, b, a] fails at the third. An empty list of
// records passes.
bool allTextsDistinctNonEmpty(const JsonList& records, std::string_view key)
{
    QSet<QString> seen;
    for (const QString& t : textsUnderKey(records, key)) {
        if (t.isEmpty() || seen.contains(t))
            return false;
        seen.insert(t);
    }
    return true;
}

std::map<QString, Json> uniqueIdentifierIndex(const JsonList& records, std::string_view key)
{
    // Has to run before the map is filled: emplace keeps the first record for a key and ignores
    // later ones, so a duplicate would otherwise vanish without an error.
    directSourceReviewError(allTextsDistinctNonEmpty(records, key), "duplicate identifier");
    std::map<QString, Json> index;
    for (const Json& record : records)
        index.emplace(text(record, key), record);
    return index;
}

// Leaves out the location, so a triple names a document in one version and not a place in it.
// There is one triple per record, repeats included; a record whose block is unknown gives three
// empty texts.
std::vector<QStringList> blockDocumentTriples(const JsonList& records, const BlockMap& blocks)
{
    std::vector<QStringList> triples;
    for (const Json& record : records) {
        const auto found = blocks.find(text(record, "block"));
        const Json block = found == blocks.end() ? Json::object() : found->second;
        triples.push_back({text(block, "source_id"), text(block, "source_version"), text(block, "evidence_id")});
    }
    return triples;
}

// Widens from single blocks to their documents: if a triple came from one paragraph, other listed
// blocks of the same source, version and evidence are kept too, wherever they stand. Ids without a
// block are dropped.
QStringList blocksOfDocuments(const QStringList& blockIds, const std::vector<QStringList>& triples,
                              const BlockMap& blocks)
{
    QStringList kept;
    for (const QString& id : blockIds) {
        const auto found = blocks.find(id);
        if (found == blocks.end())
            continue;
        const QStringList triple{text(found->second, "source_id"), text(found->second, "source_version"),
                                 text(found->second, "evidence_id")};
        if (std::find(triples.begin(), triples.end(), triple) != triples.end())
            kept.append(id);
    }
    return kept;
}

JsonList matchingLocatedSourceReviews(const JsonList& savedSourceReviews, const Json& courseContext,
                                      const Json& block, const Json& location)
{
    // The location can be an object, a plain value or null, so it is wrapped under one key to give
    // the hash an object in each case. The review's location below must be wrapped the same way,
    // or equal locations would give different digests. It is computed once, outside the loop over
    // reviews.
    const QString wanted = canonicalJSONSHA256(Json{{"v", location}});
    return elementsWhere(savedSourceReviews, [&](const Json& review) {
        if (text(review, "course_id") != text(courseContext, "course_id"))
            return false;
        for (const char* key : {"source_id", "source_version", "evidence_id", "location_id"}) {
            if (text(review, key) != text(block, key))
                return false;
        }
        if (!textsEqual(text(review, "excerpt"), text(block, "text")))
            return false;
        // A review without a location is compared as null, so it matches a null location and not
        // one that names a place.
        return pinMatches(canonicalJSONSHA256(Json{{"v", copiedOrNull(review, "location")}}), wanted);
    });
}

// Tests for presence, not for truth: a table_row of 0 or an empty heading still counts, while a
// key holding null does not.
bool hasStructuralLocation(const Json& location)
{
    for (const char* key : {"paragraph", "table_row", "heading", "section"}) {
        const Json* value = member(location, key);
        if (value && !value->is_null())
            return true;
    }
    return false;
}

JsonList candidateNameReferences(const JsonList& unavailableReferences, const QString& candidateKey)
{
    return elementsWhere(unavailableReferences,
                        [&](const Json& r) { return text(r, "candidate") == candidateKey && fieldIs(r, "name"); });
}

// Items without an entry pass through unchanged and in place, so the result has the same length
// and order as the input. For the others the entry is stored whole and the grading_category
// verification is updated; the input items are not modified.
JsonList gradingApplicabilityItems(const JsonList& items, const std::map<QString, Json>& applicabilityByMember)
{
    JsonList rewritten;
    for (const Json& item : items) {
        const auto found = applicabilityByMember.find(text(item, "id"));
        if (found == applicabilityByMember.end()) {
            rewritten.push_back(item);
            continue;
        }
        const Json& entry = found->second;
        Json copy = item;
        copy["grading_policy_application"] = entry;
        // objectValue's results are held as separate copies here, so changes to category must be
        // put back into verification, and verification into the item, as the last steps do. Keys
        // not assigned below keep their earlier values.
        Json verification = objectValue(item, "field_verification");
        Json category = objectValue(verification, "grading_category");
        const bool excluded = text(entry, "state") == QLatin1String("EXCLUDED_IN_SOURCE");
        // The state is NEEDS_REVIEW for an excluded member as well; the difference shows in
        // validator_result. An entry with state EXCLUDED_IN_SOURCE gives
        // REVIEWED_GRADING_POLICY_EXCLUSION, and any other state, or none, gives the
        // name-unavailable result.
        category["state"] = "NEEDS_REVIEW";
        category["source_application"] = stdStringValue(entry, "state");
        category["grading_association_required"] = true;
        category["validator_result"] = Json::array(
            {excluded ? "REVIEWED_GRADING_POLICY_EXCLUSION" : "GRADING_POLICY_MEMBER_OWN_NAME_UNAVAILABLE"});
        verification["grading_category"] = std::move(category);
        copy["field_verification"] = std::move(verification);
        rewritten.push_back(std::move(copy));
    }
    return rewritten;
}

// Ties a verdict to the exact content of a relationship: changing any value in the relationship
// changes its digest, and the verdict no longer selects it. The digest here is sortedJSONSHA256,
// not the canonical one used elsewhere in these rules, so the two must not be swapped.
JsonList relationshipsWithProposalDigest(const JsonList& relationships, const Json& verdict)
{
    const QString wanted = text(verdict, "proposal_sha256");
    return elementsWhere(relationships, [&](const Json& r) { return pinMatches(wanted, sortedJSONSHA256(r)); });
}

// Direction matters: the pair [a, b] selects relations with a on the left and b on the right, not
// the reverse. The length test protects the two index reads below.
JsonList relationsForPair(const JsonList& relations, const QStringList& pairIds, const Json& relationship)
{
    if (pairIds.size() < 2)
        return {};
    return elementsWhere(relations, [&](const Json& r) {
        return text(r, "left_id") == pairIds[0] && text(r, "right_id") == pairIds[1]
               && text(r, "relation") == text(relationship, "relation");
    });
}

// Compares the block's source_version with the entry's content_version, so health recorded for an
// earlier version does not count. The entry's fresh flag is not read here, unlike in
// hasFreshSourceHealth.
bool hasCurrentSourceHealth(const JsonList& sourceHealth, const Json& block)
{
    return std::any_of(sourceHealth.begin(), sourceHealth.end(), [&](const Json& entry) {
        return text(entry, "source_id") == text(block, "source_id")
               && text(entry, "content_version") == text(block, "source_version")
               && text(entry, "read_status") == kSuccessWithContent;
    });
}

// Applies the same freshness, citation and excerpt tests as hasCurrentSourceReview but does not
// look at the course, so a review saved for another course also counts.
bool hasCurrentBlockReview(const JsonList& savedSourceReviews, const Json& block)
{
    return std::any_of(savedSourceReviews.begin(), savedSourceReviews.end(), [&](const Json& review) {
        if (!readsLenientTrue(review, "fresh"))
            return false;
        for (const char* key : {"source_id", "source_version", "evidence_id", "location_id"}) {
            if (text(review, key) != text(block, key))
                return false;
        }
        return textsEqual(text(review, "excerpt"), text(block, "text"));
    });
}

// A period is dropped when both conditions hold. With roles {exam}, a SUPERSEDED exam period goes,
// while a SUPERSEDED period of another role and an exam period in another state both stay.
JsonList periodsNotSupersededByRole(const JsonList& periods, const QSet<QString>& roles)
{
    return elementsWhere(periods, [&](const Json& p) {
        return !(text(p, "semantic_state") == QLatin1String("SUPERSEDED") && roles.contains(text(p, "role")));
    });
}

// The source record names its version under version, not source_version as a block does, so the
// two health tests cannot take each other's records.
bool hasFreshSourceHealth(const JsonList& sourceHealth, const Json& source)
{
    return std::any_of(sourceHealth.begin(), sourceHealth.end(), [&](const Json& entry) {
        return text(entry, "source_id") == text(source, "source_id")
               && text(entry, "content_version") == text(source, "version") && readsLenientTrue(entry, "fresh")
               && text(entry, "read_status") == kSuccessWithContent;
    });
}

// The order is part of the contract: the list is compared position by position with
// citationIdentity's result and with the tuples given to reviewsWithListedCitation.
QStringList savedReviewCitation(const Json& review)
{
    return {text(review, "source_id"), text(review, "source_version"), text(review, "evidence_id"),
            text(review, "location_id")};
}

// All conditions must be met by one attribute; support in one and application in another do not
// add up. The quote is compared with the whole excerpt of the saved review, so quoting a part of
// it is not enough.
bool hasSupportedSharedRule(const JsonList& reviewAttributes, const Json& candidate, const Json& source,
                            const Json& savedReview)
{
    return std::any_of(reviewAttributes.begin(), reviewAttributes.end(), [&](const Json& attribute) {
        const Json evidence = objectValue(attribute, "membership_evidence");
        return text(attribute, "kind") == QLatin1String("SEMANTIC_SHARED_RULE")
               && text(evidence, "membership") == QLatin1String("SUPPORTED")
               && text(evidence, "application") == QLatin1String("APPLIES_IN_SOURCE")
               && text(attribute, "course_id") == text(candidate, "course_id")
               && citationIdentity(objectValue(attribute, "source")) == citationIdentity(source)
               && textsEqual(text(attribute, "quote"), text(savedReview, "excerpt"));
    });
}

// Looks at the course and the citation, not the excerpt, so two reviews of the same place in the
// same course count as one even if their excerpts differ.
bool hasCollectedReviewForSource(const JsonList& collected, const Json& savedReview, const Json& source)
{
    return std::any_of(collected.begin(), collected.end(), [&](const Json& review) {
        return text(review, "course_id") == text(savedReview, "course_id")
               && savedReviewCitation(review) == citationIdentity(source);
    });
}

bool hasOwnedAttributeForSource(const JsonList& attributes, const QString& memberId, const Json& source,
                                const Json& excerptRecord)
{
    return std::any_of(attributes.begin(), attributes.end(), [&](const Json& attribute) {
        const std::optional<QStringList> owners = stringArrayValue(attribute, "owner_member_ids");
        // Compares the whole owner list: for member m1, [m1] matches, while [m1, m2] and an empty
        // or missing list do not. An attribute shared between members is therefore not taken as
        // this member's own.
        return owners && *owners == QStringList{memberId}
               && citationIdentity(objectValue(attribute, "source")) == citationIdentity(source)
               && textsEqual(text(attribute, "quote"), text(excerptRecord, "excerpt"));
    });
}

JsonList reviewsWithListedCitation(const JsonList& savedReviews, const std::vector<QStringList>& citations)
{
    return elementsWhere(savedReviews, [&](const Json& review) {
        return std::find(citations.begin(), citations.end(), savedReviewCitation(review)) != citations.end();
    });
}

// A dimension without an entry in the map allows no fields and so yields no rows, rather than
// leaving the rows unfiltered.
JsonList rowsWithListedField(const JsonList& references, const std::map<QString, QSet<QString>>& allowedFields,
                             const QString& dimension)
{
    const auto found = allowedFields.find(dimension);
    if (found == allowedFields.end())
        return {};
    return elementsWhere(references, [&](const Json& r) { return found->second.contains(text(r, "field")); });
}

// The position of the candidate in candidate_ids picks the side: with ids [a, b], candidate a
// reads owned_refs.left and b reads owned_refs.right. Rows that do not name the candidate are
// skipped, so the result can be shorter than rowIndices and does not line up with it.
std::vector<Json> ownedRefsForCandidate(const std::vector<std::size_t>& rowIndices, const JsonList& rows,
                                        const QString& candidateId)
{
    std::vector<Json> owned;
    for (const std::size_t index : rowIndices) {
        // An index past the end of rows is ignored, not reported; a caller that treats it as an
        // error has to check first.
        if (index >= rows.size())
            continue;
        const Json adjudication = objectValue(rows[index], "adjudication");
        const QStringList ids = stringArrayValue(adjudication, "candidate_ids").value_or(QStringList());
        const qsizetype position = ids.indexOf(candidateId);
        if (position < 0)
            continue;
        const Json side = objectValue(adjudication, "owned_refs").value(position == 0 ? "left" : "right", Json());
        // A side that is absent or not an object adds nothing, so each returned value can be read
        // as a record.
        if (side.is_object())
            owned.push_back(side);
    }
    return owned;
}

} // namespace fw
