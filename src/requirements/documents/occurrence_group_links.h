#pragma once

// Which display groups stand for exactly one course action occurrence, and
// how the other groups link to them through the admitted relations, so a
// group can hang under exactly one occurrence as a source panel. Indices
// are positions in the display group list; an index outside it links
// nothing.

#include "core/json_document.h"
#include "requirement_services.h"

#include <QList>
#include <QSet>
#include <QStringList>
#include <optional>

namespace fw {

QList<qsizetype> occurrenceGroupIndices(qsizetype start, qsizetype end, const JsonList& groups,
                                        const std::optional<Json>& decision, const JsonList& admittedRelations,
                                        const RequirementServices& services);
QList<QSet<QString>> supportedSameActionPairs(const JsonList& relations, const QStringList& memberIDs);
bool allMemberPairsSupported(qsizetype start, qsizetype end, const QStringList& memberIDs,
                             const QList<QSet<QString>>& pairs);
JsonList relationsLinkingMemberToGroup(const JsonList& relations, const QString& memberID, const JsonList& groups,
                                       qsizetype groupIndex);
QStringList membersLinkedToGroup(const QStringList& memberIDs, const JsonList& relations, const JsonList& groups,
                                 qsizetype groupIndex);
QList<qsizetype> multiMemberGroupIndices(const QList<qsizetype>& indices, const JsonList& groups);
QList<qsizetype> standaloneGroupIndices(const QList<qsizetype>& indices, const JsonList& groups,
                                        const QList<qsizetype>& multiMemberIndices, const JsonList& relations);
QList<qsizetype> fullyLinkedGroupIndices(const QList<qsizetype>& candidates, const JsonList& groups,
                                         qsizetype groupIndex, const JsonList& relations);
QList<qsizetype> linkedGroupIndices(const QList<qsizetype>& candidates, const Json& group, const JsonList& relations,
                                    const JsonList& groups);
QList<qsizetype> sameActionGroupIndices(const QList<qsizetype>& candidates, const JsonList& groups);
bool hasSourceObjectOnlyLink(const QStringList& memberIDs, const JsonList& relations, const JsonList& groups,
                             qsizetype groupIndex);
JsonList recordsWithinMembers(const JsonList& records, const QStringList& memberIDs);
JsonList relationsBetweenMembersAndGroup(const JsonList& relations, const QStringList& memberIDs, const Json& group);

// The group's `member_ids` texts (empty for any other value).
QStringList groupMemberIDs(const Json& group);

} // namespace fw
