/*
 * Picks out the display groups that stand for one course action occurrence and works out which
 * other groups the admitted relations tie to them. A group with several members qualifies through
 * its own relations, a group with one member through an accepted pair of the decision. The
 * remaining functions narrow lists of group positions, or select relations and records, by
 * comparing member IDs with the two ends of each relation in either direction. Positions refer to
 * the groups list passed along with them, so that list must keep its order from one call to the
 * next.
 */
#include "occurrence_group_links.h"

#include "core/json_equality.h"
#include "core/list_filter.h"

#include <algorithm>

namespace fw {

namespace {

// The pointer leads into the caller's list and holds only while that list is unchanged. A position
// outside the list gives null, which the callers below test before use.
const Json* groupAt(const JsonList& groups, qsizetype index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= groups.size())
        return nullptr;
    return &groups[static_cast<std::size_t>(index)];
}

// A set makes direction irrelevant: A to B equals B to A. A relation from A to itself shrinks to
// one element, which supportedSameActionPairs uses to drop it.
QSet<QString> relationPair(const Json& relation)
{
    return {stringValue(relation, "left_id"), stringValue(relation, "right_id")};
}

bool isSupportedSameAction(const Json& relation)
{
    const Json proof = objectValue(relation, "proof");
    return stringValue(relation, "relation_type") == QLatin1String("SAME_ACTION_OCCURRENCE")
           && stringValue(proof, "type") == QLatin1String("AI_SEMANTIC_ADJUDICATION")
           && stringValue(objectValue(proof, "record"), "verdict") == QLatin1String("SUPPORTED_ACTION_OCCURRENCE");
}

// A group of two or more needs relations that support every pair of its members. A group of one
// has no pair to prove, so it needs an accepted pair that names its member as the time owner and
// that an admitted relation also records.
bool isOccurrenceGroup(const Json& group, const JsonList& groups, const std::optional<Json>& decision,
                       const JsonList& admittedRelations, const RequirementServices& services)
{
    const JsonList relations = dictionaryArrayValue(group, "relations");
    const JsonList members = dictionaryArrayValue(group, "members");
    const QStringList ids = groupMemberIDs(group);
    // The ID count must equal the member count and no ID may repeat. Two members listed as A, A
    // are refused here because the set holds one ID.
    if (members.empty() || members.size() != static_cast<std::size_t>(ids.size())
        || QSet<QString>(ids.begin(), ids.end()).size() != ids.size())
        return false;
    if (!std::all_of(members.begin(), members.end(), [&](const Json& item) { return services.isPeriodStateClear(item); }))
        return false;

    if (members.size() >= 2) {
        if (relations.empty())
            return false;
        const QList<QSet<QString>> pairs = supportedSameActionPairs(relations, ids);
        // One unsuitable relation refuses the whole group, even if the others would cover all
        // pairs. An exact located relation also needs its pair in the adjudicated list, so it
        // passes only beside an adjudicated relation between the same two members.
        for (const Json& relation : relations) {
            const Json proof = objectValue(relation, "proof");
            const QString proofType = stringValue(proof, "type");
            const bool proven = proofType == QLatin1String("EXACT_LOCATED_ACTION")
                                || (proofType == QLatin1String("AI_SEMANTIC_ADJUDICATION")
                                    && stringValue(objectValue(proof, "record"), "verdict")
                                           == QLatin1String("SUPPORTED_ACTION_OCCURRENCE"));
            if (stringValue(relation, "relation_type") != QLatin1String("SAME_ACTION_OCCURRENCE") || pairs.isEmpty()
                || !pairs.contains(relationPair(relation)) || !proven)
                return false;
        }
        // A chain is not enough: with A, B and C, support for A-B and B-C still fails because A-C
        // is absent.
        return allMemberPairsSupported(0, ids.size(), ids, pairs);
    }

    const Json& only = members.front();
    // A single member must have no relations of its own and no pending change, as either would
    // leave its standing open.
    if (!relations.empty() || lenientBoolValue(only, "source_change_pending") || lenientBoolValue(only, "interpretation_policy_pending"))
        return false;
    if (!decision)
        return false;
    const JsonList acceptedPairs = dictionaryArrayValue(*decision, "accepted_pairs");
    for (const Json& pair : acceptedPairs) {
        const auto occurrenceMember = services.timeOwnerMemberId(pair, decision, groups);
        // A pair that gives no time owner, or another one, does not end the search; a later pair
        // may still qualify the group.
        if (!occurrenceMember || *occurrenceMember != ids.front())
            continue;
        const Json pairDecision = objectValue(pair, "decision");
        // Acceptance in the decision alone does not count. The same decision, equal as a JSON
        // value, must also be stored in one of the admitted relations.
        const bool decided = std::any_of(admittedRelations.begin(), admittedRelations.end(), [&](const Json& relation) {
            return jsonValuesEqual(objectValue(relation, "direct_source_decision"), pairDecision);
        });
        if (decided)
            return true;
    }
    return false;
}

} // namespace

QStringList groupMemberIDs(const Json& group)
{
    return stringArrayValue(group, "member_ids").value_or(QStringList());
}

QList<qsizetype> occurrenceGroupIndices(qsizetype start, qsizetype end, const JsonList& groups,
                                        const std::optional<Json>& decision, const JsonList& admittedRelations,
                                        const RequirementServices& services)
{
    QList<qsizetype> indices;
    // The end is exclusive. A negative start is raised to 0, and positions past the list are
    // skipped through the null from groupAt.
    for (qsizetype index = std::max<qsizetype>(start, 0); index < end; ++index) {
        const Json* group = groupAt(groups, index);
        if (group && isOccurrenceGroup(*group, groups, decision, admittedRelations, services))
            indices.append(index);
    }
    return indices;
}

QList<QSet<QString>> supportedSameActionPairs(const JsonList& relations, const QStringList& memberIDs)
{
    QList<QSet<QString>> pairs;
    for (const Json& relation : relations) {
        const QSet<QString> pair = relationPair(relation);
        // Both ends must be listed members and must differ. Several relations between the same two
        // members give repeated pairs, which does no harm where the result is only searched.
        if (isSupportedSameAction(relation) && pair.size() == 2 && memberIDs.contains(stringValue(relation, "left_id"))
            && memberIDs.contains(stringValue(relation, "right_id")))
            pairs.append(pair);
    }
    return pairs;
}

// The range limits only the first member of each pair; the second always runs to the end of the
// list. With four IDs and start 2, only the pair at positions 2 and 3 is tested, so full coverage
// needs start 0 and the list's size as end. Fewer than two IDs pass, as there is no pair to fail.
bool allMemberPairsSupported(qsizetype start, qsizetype end, const QStringList& memberIDs,
                             const QList<QSet<QString>>& pairs)
{
    for (qsizetype i = std::max<qsizetype>(start, 0); i < std::min(end, memberIDs.size()); ++i)
        for (qsizetype j = i + 1; j < memberIDs.size(); ++j)
            if (!pairs.contains(QSet<QString>{memberIDs[i], memberIDs[j]}))
                return false;
    return true;
}

JsonList relationsLinkingMemberToGroup(const JsonList& relations, const QString& memberID, const JsonList& groups,
                                       qsizetype groupIndex)
{
    const Json* group = groupAt(groups, groupIndex);
    if (!group)
        return {};
    const QStringList ids = groupMemberIDs(*group);
    JsonList linking;
    for (const Json& relation : relations) {
        const QString left = stringValue(relation, "left_id");
        const QString right = stringValue(relation, "right_id");
        // The given member must itself be one end and a group member the other; a relation between
        // two other members does not count.
        if ((left == memberID && ids.contains(right)) || (right == memberID && ids.contains(left)))
            linking.push_back(relation);
    }
    return linking;
}

QStringList membersLinkedToGroup(const QStringList& memberIDs, const JsonList& relations, const JsonList& groups,
                                 qsizetype groupIndex)
{
    return elementsWhere(memberIDs, [&](const QString& id) {
        return !relationsLinkingMemberToGroup(relations, id, groups, groupIndex).empty();
    });
}

QList<qsizetype> multiMemberGroupIndices(const QList<qsizetype>& indices, const JsonList& groups)
{
    return elementsWhere(indices, [&](qsizetype index) {
        const Json* group = groupAt(groups, index);
        return group && groupMemberIDs(*group).size() >= 2;
    });
}

// Keeps a candidate when each member of the group at groupIndex has at least one relation into it;
// the relations may lead to different members there. A missing group or one without IDs compares 0
// with 0 and so keeps all candidates.
QList<qsizetype> fullyLinkedGroupIndices(const QList<qsizetype>& candidates, const JsonList& groups,
                                         qsizetype groupIndex, const JsonList& relations)
{
    const Json* group = groupAt(groups, groupIndex);
    const QStringList ids = group ? groupMemberIDs(*group) : QStringList();
    return elementsWhere(candidates, [&](qsizetype candidate) {
        return membersLinkedToGroup(ids, relations, groups, candidate).size() == ids.size();
    });
}

// Drops a single-member group only when exactly one multi-member group takes it in. If member E
// links to both A, B and C, D, its place is ambiguous and it stays, just as it does with no link
// at all.
QList<qsizetype> standaloneGroupIndices(const QList<qsizetype>& indices, const JsonList& groups,
                                        const QList<qsizetype>& multiMemberIndices, const JsonList& relations)
{
    return elementsWhere(indices, [&](qsizetype index) {
        const Json* group = groupAt(groups, index);
        const bool absorbed = group && groupMemberIDs(*group).size() == 1
                              && fullyLinkedGroupIndices(multiMemberIndices, groups, index, relations).size() == 1;
        return !absorbed;
    });
}

// This is looser than fullyLinkedGroupIndices: one linked member is enough. If only A of the group
// A, B has a relation into a candidate, the candidate is kept here and refused there.
QList<qsizetype> linkedGroupIndices(const QList<qsizetype>& candidates, const Json& group, const JsonList& relations,
                                    const JsonList& groups)
{
    const QStringList ids = groupMemberIDs(group);
    return elementsWhere(candidates, [&](qsizetype candidate) {
        return !membersLinkedToGroup(ids, relations, groups, candidate).isEmpty();
    });
}

// One relation of the right type suffices, and neither its proof nor the other pairs are checked,
// so a kept group need not pass isOccurrenceGroup.
QList<qsizetype> sameActionGroupIndices(const QList<qsizetype>& candidates, const JsonList& groups)
{
    QList<qsizetype> kept;
    for (const qsizetype candidate : candidates) {
        const Json* group = groupAt(groups, candidate);
        if (!group || groupMemberIDs(*group).size() < 2)
            continue;
        const JsonList relations = dictionaryArrayValue(*group, "relations");
        if (std::any_of(relations.begin(), relations.end(), [](const Json& relation) {
                return stringValue(relation, "relation_type") == QLatin1String("SAME_ACTION_OCCURRENCE");
            }))
            kept.append(candidate);
    }
    return kept;
}

bool hasSourceObjectOnlyLink(const QStringList& memberIDs, const JsonList& relations, const JsonList& groups,
                             qsizetype groupIndex)
{
    return std::any_of(memberIDs.begin(), memberIDs.end(), [&](const QString& id) {
        const JsonList linking = relationsLinkingMemberToGroup(relations, id, groups, groupIndex);
        return std::any_of(linking.begin(), linking.end(), [](const Json& relation) {
            return stringValue(relation, "state") == QLatin1String("AI_ADJUDICATED_SOURCE_OBJECT_ONLY");
        });
    });
}

JsonList recordsWithinMembers(const JsonList& records, const QStringList& memberIDs)
{
    JsonList kept;
    for (const Json& record : records) {
        const QStringList ids = stringArrayValue(record, "member_ids").value_or(QStringList());
        // A record is kept only if all its IDs are among the members: with members A, B, C, the
        // record A, B stays and A, D goes. A record without IDs also stays, since there is none to
        // fail.
        if (std::all_of(ids.begin(), ids.end(), [&](const QString& id) { return memberIDs.contains(id); }))
            kept.push_back(record);
    }
    return kept;
}

JsonList relationsBetweenMembersAndGroup(const JsonList& relations, const QStringList& memberIDs, const Json& group)
{
    const QStringList groupIDs = groupMemberIDs(group);
    JsonList between;
    for (const Json& relation : relations) {
        const QString left = stringValue(relation, "left_id");
        const QString right = stringValue(relation, "right_id");
        // Both directions share one condition, so a relation is added once even if it matches both
        // ways, as it can when the two ID lists overlap.
        if ((memberIDs.contains(left) && groupIDs.contains(right)) || (memberIDs.contains(right) && groupIDs.contains(left)))
            between.push_back(relation);
    }
    return between;
}

} // namespace fw
