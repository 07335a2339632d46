#pragma once

// The record-level selections the action-occurrence display applies to
// adjudicated pairs and display groups: which adjudications link which
// members, the partners of an anchor, the tests that keep a group apart,
// and what moves and what stays when a pair is pulled out of its groups.
// Each is pure and keeps the order of its input. Rows are the document's
// validated semantic adjudications, addressed by index.

#include "core/json_document.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

namespace fw {

using RowIndices = std::vector<std::size_t>;

// --- Adjudicated pairs ---------------------------------------------------------

// The first text of the list that differs from the given one.
std::optional<QString> firstOtherText(const QStringList& texts, const QString& text);
// Per index, the first id of the row's own "candidate_ids" other than the anchor.
QStringList partnerCandidateIds(const RowIndices& indices, const JsonList& rows, const QString& anchor);
// The indices whose adjudication names exactly two ids, both in the set.
RowIndices pairIndicesWithinSet(const RowIndices& indices, const JsonList& rows, const QSet<QString>& ids);
// The indices outside the excluded ones whose row's own ids meet the set.
RowIndices linkedAdjudicationIndices(const RowIndices& indices, const RowIndices& excluded, const QSet<QString>& ids,
                                     const JsonList& rows);
std::vector<QSet<QString>> adjudicationCandidateSets(const RowIndices& indices, const JsonList& rows);
// Per index, the map's text under the adjudication's proposal digest.
QStringList proposalValues(const std::map<QString, QString>& values, const RowIndices& indices, const JsonList& rows);
// A member with a series, a conflicted field or a cancelled, conflicted or
// contradicted source period.
bool hasUnsettledMember(const JsonList& members);
std::vector<QStringList> memberTargets(const JsonList& members);
std::vector<QStringList> nonEmptyLists(const std::vector<QStringList>& lists);
// One SAME_ACTION_OCCURRENCE relation per index, its proof the row's adjudication.
JsonList consumedRelationRecords(const RowIndices& indices, const JsonList& rows);
// Every member of the set owns the same references in all its rows, and
// owns some.
bool ownedRefsAgree(const RowIndices& indices, const JsonList& rows, const QSet<QString>& members);
// The row's own "candidate_ids"; empty when absent or not a list of texts.
QStringList rowCandidateIds(const Json& row);

// --- Display groups ------------------------------------------------------------

// The proposal digests of SAME_ACTION_OCCURRENCE AI relations among the permitted ones.
QStringList permittedSameActionProposals(const JsonList& relations, const QSet<QString>& permitted);
// The "members" of the indexed groups, concatenated in index order.
JsonList membersOfGroups(const RowIndices& groupIndices, const JsonList& groups);
// Per candidate id, the first member with that id among the indexed groups.
JsonList pairMembersByID(const QStringList& candidateIds, const RowIndices& groupIndices, const JsonList& groups);
QStringList groupLanes(const RowIndices& groupIndices, const JsonList& groups);
JsonList recordsWithIDNotIn(const JsonList& records, const QStringList& ids);
JsonList aspectsOfMembers(const JsonList& aspects, const QSet<QString>& ids);
JsonList relationsWithin(const JsonList& relations, const QSet<QString>& ids);
// SAME_OBJECT_ASPECTS relations with an end outside the set.
JsonList aspectRelationsLeavingSet(const JsonList& relations, const QSet<QString>& ids);
JsonList gradingAspectsNarrowedTo(const JsonList& aspects, const QSet<QString>& ids);
// The indices, ascending, of the groups whose member ids meet the ids.
RowIndices groupsHoldingAny(const JsonList& groups, const QSet<QString>& ids);

} // namespace fw
