#pragma once

// The record-level rules of the saved direct source review: the tests,
// filters and projections its checks apply to the lists they read. Each is
// pure, keeps the order of its input and never fails unless it says so; the
// checks that call them own the messages.

#include "core/json_document.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace fw {

using BlockMap = std::map<QString, Json>;

// --- Source blocks and their current text --------------------------------

// A saved source review that is fresh (lenient), of the source input's
// course, at the block's source, version, evidence and location, whose
// excerpt is the block's text.
bool hasCurrentSourceReview(const JsonList& savedSourceReviews, const Json& sourceInput, const Json& block);

// Canonical SHA-256 of {source_id, source_version, evidence_id, location_id}
// of the record, each its text (empty when absent): one digest per place in
// one version of a source.
QString citationIdentityHash(const Json& record);
// The same with the record's `version` standing for `source_version` (the
// key under which candidates' and items' evidence names its version).
QString evidenceCitationIdentityHash(const Json& evidence);

// (identity digest, block id) of every block of the map.
std::vector<std::pair<QString, QString>> blockIdentityPairs(const BlockMap& blocks);
// Per evidence item, the block id found under its identity, or none.
std::vector<std::optional<QString>> evidenceBlockIds(const JsonList& evidence,
                                                     const std::map<QString, QString>& blockByIdentity);
// One seven-member inventory record per candidate (or document item).
JsonList candidateInventoryRecords(const JsonList& candidates, const std::map<QString, QString>& blockByIdentity);

// The strings listed under a key; none when it is absent or not a list of
// strings.
QStringList textsUnder(const Json& record, std::string_view key);

QStringList textsInSet(const QStringList& texts, const QSet<QString>& set);
QStringList textsNotInSet(const QStringList& texts, const QSet<QString>& set);
// The texts of the first list that are not in the second, duplicates kept.
QStringList textsNotInList(const QStringList& texts, const QStringList& list);
bool listsShareText(const QStringList& first, const QStringList& second);

// The object of the listed keys with the record's values (null when absent).
Json projectedKeyPairs(const std::vector<std::string_view>& keys, const Json& record);
// The four-key scope every review bound must state exactly.
bool isFixedReviewBound(const Json& bound);

QStringList sourceIdsOfBlocks(const QStringList& blockIds, const BlockMap& blocks);

// --- Field entries (owned references, field verification entries) --------

bool hasNameFieldEntry(const JsonList& entries);
bool hasSessionFieldEntry(const JsonList& entries);
bool hasRequirementEntryForBlocks(const JsonList& entries, const QStringList& blockIds);
JsonList requirementFieldEntries(const JsonList& entries);
JsonList nameFieldEntries(const JsonList& entries);
JsonList sessionEntriesForBlocks(const JsonList& entries, const QStringList& blockIds);
JsonList periodActionTimeEntriesForBlocks(const JsonList& entries, const QStringList& blockIds);

// A period candidate CANCELED or CONFLICTED, or with a non-empty conflicts list.
bool hasConflictedPeriodCandidate(const JsonList& periods);
// Some quote contains the record's non-empty label (literal search).
bool anyQuoteContainsLabel(const JsonList& quotes, const Json& labelled);

// --- Citations ---------------------------------------------------------------

// The seven-member citation of a block: source_id, version (its
// source_version), evidence_id, location_id, excerpt (its text), source_url
// and observed_at, each copied unchanged (null when the block lacks it).
Json blockCitation(const Json& block);
JsonList blockEvidenceRecords(const QStringList& blockIds, const BlockMap& blocks);
JsonList quoteEvidenceRecords(const JsonList& quotes, const BlockMap& blocks);

// Some candidate's `proof` (a list of texts) names one of the ids, or one of
// its `field_proof` entries has its `block` among them.
bool candidateProofsCiteBlocks(const JsonList& candidates, const QStringList& blockIds);
// {block_id, source_id, source_version, evidence_id, location_id,
// literal_text_sha256} of each listed block.
JsonList addedSourceBindingRecords(const QStringList& blockIds, const BlockMap& blocks);

// --- Tables ------------------------------------------------------------------

// One object per row mapping column i to value i. Throws the review error
// "table shape" when a row's length differs from the column count.
JsonList tableRowRecords(const std::vector<Json>& rows, const QStringList& columns);
// The record's rows member (array of arrays) and its column names member
// (array of texts), zipped; corrupt input when either has another type or
// a column name repeats.
JsonList decodeTupleTable(const Json& record, std::string_view rowsKey, std::string_view columnsKey);
// The map of records by their identifier; "duplicate identifier" for an
// empty or repeated one.
std::map<QString, Json> uniqueIdentifierIndex(const JsonList& records, std::string_view key);
// The texts under the key are all non-empty and pairwise distinct.
bool allTextsDistinctNonEmpty(const JsonList& records, std::string_view key);
QStringList textsUnderKey(const JsonList& records, std::string_view key);

// --- Body context ------------------------------------------------------------

// [source_id, source_version, evidence_id] of the block each record names.
std::vector<QStringList> blockDocumentTriples(const JsonList& records, const BlockMap& blocks);
QStringList blocksOfDocuments(const QStringList& blockIds, const std::vector<QStringList>& triples,
                              const BlockMap& blocks);
// Reviews of the course at the block (four ids and excerpt) whose location
// is canonically equal to the given one; `fresh` is not read.
JsonList matchingLocatedSourceReviews(const JsonList& savedSourceReviews, const Json& courseContext,
                                      const Json& block, const Json& location);
// The location holds a non-null paragraph, table_row, heading or section.
bool hasStructuralLocation(const Json& location);

// --- Grading and unavailable references -------------------------------------

JsonList candidateNameReferences(const JsonList& unavailableReferences, const QString& candidateKey);
// Items rewritten by their grading rule applicability entry (by member id).
JsonList gradingApplicabilityItems(const JsonList& items, const std::map<QString, Json>& applicabilityByMember);

// --- Typed action and per-relation context -----------------------------------

JsonList relationshipsWithProposalDigest(const JsonList& relationships, const Json& verdict);
JsonList relationsForPair(const JsonList& relations, const QStringList& pairIds, const Json& relationship);
bool hasCurrentSourceHealth(const JsonList& sourceHealth, const Json& block);
bool hasCurrentBlockReview(const JsonList& savedSourceReviews, const Json& block);
JsonList periodsNotSupersededByRole(const JsonList& periods, const QSet<QString>& roles);

// --- Shared rules and saved views --------------------------------------------

bool hasFreshSourceHealth(const JsonList& sourceHealth, const Json& source);
// A saved source review's citation: its source_id, source_version,
// evidence_id and location_id, in that order.
QStringList savedReviewCitation(const Json& review);
// A SEMANTIC_SHARED_RULE attribute, SUPPORTED and APPLIES_IN_SOURCE, of the
// candidate's course, citing the source and quoting the review's excerpt.
bool hasSupportedSharedRule(const JsonList& reviewAttributes, const Json& candidate, const Json& source,
                            const Json& savedReview);
// A collected review of the same course already cites the source.
bool hasCollectedReviewForSource(const JsonList& collected, const Json& savedReview, const Json& source);
// An attribute owned by exactly this member, citing the source and quoting
// the record's excerpt.
bool hasOwnedAttributeForSource(const JsonList& attributes, const QString& memberId, const Json& source,
                                const Json& excerptRecord);
// The saved source reviews whose citation is one of the tuples.
JsonList reviewsWithListedCitation(const JsonList& savedReviews, const std::vector<QStringList>& citations);
JsonList rowsWithListedField(const JsonList& references, const std::map<QString, QSet<QString>>& allowedFields,
                             const QString& dimension);
std::vector<Json> ownedRefsForCandidate(const std::vector<std::size_t>& rowIndices, const JsonList& rows,
                                        const QString& candidateId);

} // namespace fw
