/*
 * Checks the evidence for placing records, relations and aspects under an anchor occurrence group.
 * The proof comes from the accepted pairs of a review decision, from tests supplied by the
 * services and from the group's member IDs. Each public function judges a whole list: one failing
 * entry refuses it, and an empty list passes, so a caller that needs at least one entry must check
 * that itself. The checks are independent of each other and keep no state.
 */
#include "occurrence_panel_proofs.h"

#include "citation_identity.h"
#include "occurrence_group_links.h"

#include <QSet>
#include <algorithm>

namespace fw {

namespace {

template <typename Test>
bool every(const JsonList& list, Test test)
{
    return std::all_of(list.begin(), list.end(), test);
}

bool sideHasNoAction(const Json& pair, const char* side)
{
    return dictionaryArrayValue(objectValue(objectValue(pair, "owned_refs"), side), "action").empty();
}

// Unresolved object and occurrence between different date roles.
bool isUnresolvedDifferentRoles(const Json& decision)
{
    return stringValue(decision, "source_object_relation") == QLatin1String("UNRESOLVED")
           && stringValue(decision, "occurrence_relation") == QLatin1String("UNRESOLVED")
           && stringValue(decision, "date_role_relation") == QLatin1String("DIFFERENT_ROLES");
}

// The contract text must match exactly, the source context must have been rebound completely, and
// the task, canonical and recovery permissions must all be denied. A review short of any of these
// cannot support acceptedByReviewedSameObject.
bool isCompletePermissionFreeReview(const Json& review)
{
    return stringValue(review, "contract") == QLatin1String("saved-direct-source-review-1")
           && lenientBoolValue(review, "complete_source_context_rebound") && lenientFalseValue(review, "formal_task_permission")
           && lenientFalseValue(review, "canonical_permission") && lenientFalseValue(review, "field_recovery_permission");
}

// The set has no direction, so a relation from A to B also matches a decision that has B on its
// left.
QSet<QString> relationPair(const Json& relation)
{
    return {stringValue(relation, "left_id"), stringValue(relation, "right_id")};
}

// The stricter of the two ways to prove an aspect relation: the whole review must qualify, and a
// pair must state that both members share one source object. In return it takes either of two
// proof types.
bool acceptedByReviewedSameObject(const Json& relation, const std::optional<Json>& decision)
{
    if (!decision || !isCompletePermissionFreeReview(*decision))
        return false;
    const QString proofType = stringValue(objectValue(relation, "proof"), "type");
    if (stringValue(relation, "relation_type") != QLatin1String("SAME_OBJECT_ASPECTS")
        || !lenientFalseValue(relation, "formal_task_permission") || !lenientFalseValue(relation, "canonical_permission")
        || (proofType != QLatin1String("BILATERAL_CAPTURED_NAMED_REFERENCE")
            && proofType != QLatin1String("EXACT_LOCATED_NAME_OCCURRENCE")))
        return false;
    const JsonList pairs = dictionaryArrayValue(*decision, "accepted_pairs");
    // One and the same pair must meet all these conditions. Matching members in one pair and
    // fitting flags in another do not add up to a proof.
    return std::any_of(pairs.begin(), pairs.end(), [&](const Json& pair) {
        const Json pairDecision = objectValue(pair, "decision");
        return pairMemberSet(pairDecision) == relationPair(relation)
               && stringValue(pairDecision, "source_object_relation") == QLatin1String("SAME_SOURCE_OBJECT")
               && lenientBoolValue(pair, "source_object_only") && lenientFalseValue(pair, "direct_action")
               && lenientFalseValue(pair, "time_boundary_conflict") && !lenientBoolValue(pair, "source_positions_only")
               && sideHasNoAction(pair, "left") && sideHasNoAction(pair, "right");
    });
}

// This way works without a settled object: the pair may leave object and occurrence unresolved as
// long as the date roles differ. It makes up for that by taking only the bilateral proof type and
// by requiring the relation to join a linked member to one of the records.
bool acceptedByUnresolvedNamedReference(const Json& relation, const std::optional<Json>& decision,
                                        const JsonList& records, const QStringList& linkedIDs)
{
    if (records.empty() || !decision)
        return false;
    if (stringValue(relation, "relation_type") != QLatin1String("SAME_OBJECT_ASPECTS")
        || stringValue(objectValue(relation, "proof"), "type") != QLatin1String("BILATERAL_CAPTURED_NAMED_REFERENCE")
        || !lenientFalseValue(relation, "formal_task_permission") || !lenientFalseValue(relation, "canonical_permission"))
        return false;
    const auto isRecordID = [&](const QString& id) {
        return std::any_of(records.begin(), records.end(), [&](const Json& record) { return stringValue(record, "id") == id; });
    };
    const QString left = stringValue(relation, "left_id");
    const QString right = stringValue(relation, "right_id");
    // The ends must play different parts, one linked and one a record. With A linked and E a
    // record, A-E passes in either direction, while a relation from E to another record that is
    // not linked fails.
    if (!((linkedIDs.contains(left) && isRecordID(right)) || (linkedIDs.contains(right) && isRecordID(left))))
        return false;
    const JsonList pairs = dictionaryArrayValue(*decision, "accepted_pairs");
    return std::any_of(pairs.begin(), pairs.end(), [&](const Json& pair) {
        const Json pairDecision = objectValue(pair, "decision");
        return pairMemberSet(pairDecision) == relationPair(relation) && isUnresolvedDifferentRoles(pairDecision)
               && sideHasNoAction(pair, "left") && sideHasNoAction(pair, "right");
    });
}

} // namespace

// The judgement on each record is left to the services. A missing decision is passed on to them,
// not refused here.
bool allMembersDecisionBound(const JsonList& records, const std::optional<Json>& decision, const JsonList& relations,
                             const JsonList& groups, qsizetype anchorIndex, const RequirementServices& services)
{
    return every(records, [&](const Json& record) {
        return services.isMemberSettledByDirectDecisions(record, decision, relations, groups, anchorIndex);
    });
}

bool areDatedEventAspects(const JsonList& records, bool sourceObjectOnly, const std::optional<Json>& decision,
                          const QStringList& linkedIDs, const Json& anchorGroup, const RequirementServices& services)
{
    // The other member of a pair may be a linked one or any member of the anchor group, so both
    // lists are merged before the records are tested.
    QSet<QString> boundIDs(linkedIDs.begin(), linkedIDs.end());
    for (const QString& id : groupMemberIDs(anchorGroup))
        boundIDs.insert(id);
    return every(records, [&](const Json& record) {
        // The flag is the same for all records, so when it is false any non-empty list is refused.
        if (!sourceObjectOnly || !services.isPeriodStateClear(record)
            || stringValue(record, "kind_candidate") != QLatin1String("COURSE_EVENT")
            || !lenientFalseValue(record, "action_supported") || lenientBoolValue(record, "source_change_pending")
            || lenientBoolValue(record, "interpretation_policy_pending"))
            return false;
        // Only evidence for the "requirement" field is restricted: it must be context or an
        // explicit same-category relation. Evidence for other fields, or none at all, passes.
        const bool requirementOnlyContext = every(dictionaryArrayValue(record, "evidence"), [](const Json& entry) {
            if (stringValue(entry, "field") != QLatin1String("requirement"))
                return true;
            const QString type = stringValue(entry, "relation_type");
            return type == QLatin1String("CONTEXT") || type == QLatin1String("EXPLICIT_SAME_CATEGORY");
        });
        if (!requirementOnlyContext || !decision)
            return false;
        const JsonList pairs = dictionaryArrayValue(*decision, "accepted_pairs");
        const QString id = stringValue(record, "id");
        return std::any_of(pairs.begin(), pairs.end(), [&](const Json& pair) {
            const Json pairDecision = objectValue(pair, "decision");
            // For a pair that does not name the record, "right" is taken by default, and the ID
            // test below then rejects it. For record E in a pair with A left and E right, mine is
            // "right" and A must be among the bound IDs.
            const bool mineLeft = stringValue(pairDecision, "left_member_id") == id;
            const char* mine = mineLeft ? "left" : "right";
            const char* other = mineLeft ? "right" : "left";
            const Json ownedRefs = objectValue(objectValue(pair, "owned_refs"), mine);
            // The record's own side must own a time and no action: it adds a date without claiming
            // to be something to do. The other side's references are not examined.
            return stringValue(pairDecision, std::string(mine) + "_member_id") == id
                   && boundIDs.contains(stringValue(pairDecision, std::string(other) + "_member_id"))
                   && isUnresolvedDifferentRoles(pairDecision) && dictionaryArrayValue(ownedRefs, "action").empty()
                   && !dictionaryArrayValue(ownedRefs, "time").empty();
        });
    });
}

bool areProvenObjectAspectRelations(const JsonList& relations, const std::optional<Json>& decision,
                                    const JsonList& records, const QStringList& linkedIDs)
{
    // Each relation may use either proof, so one list can mix relations accepted in different
    // ways.
    return every(relations, [&](const Json& relation) {
        return acceptedByReviewedSameObject(relation, decision)
               || acceptedByUnresolvedNamedReference(relation, decision, records, linkedIDs);
    });
}

// Reads the single "member_id" of each aspect, so an aspect passes only if that one ID belongs to
// the group.
bool aspectsOwnedByGroup(const JsonList& aspects, const Json& group)
{
    const QStringList ids = groupMemberIDs(group);
    return every(aspects, [&](const Json& aspect) { return ids.contains(stringValue(aspect, "member_id")); });
}

bool aspectsWithinGroup(const JsonList& aspects, const Json& group)
{
    const QStringList ids = groupMemberIDs(group);
    return every(aspects, [&](const Json& aspect) {
        const QStringList own = stringArrayValue(aspect, "member_ids").value_or(QStringList());
        // Here an aspect may name several members, and one outsider refuses it. An aspect without
        // IDs passes, unlike in a test that needs one particular member.
        return std::all_of(own.begin(), own.end(), [&](const QString& id) { return ids.contains(id); });
    });
}

bool allMembersAnchorCompatible(const JsonList& records, const std::optional<Json>& decision, const JsonList& relations,
                                const JsonList& groups, qsizetype anchorIndex, const Json& anchorGroup,
                                const RequirementServices& services)
{
    const JsonList anchorMembers = dictionaryArrayValue(anchorGroup, "members");
    // Each record may qualify in its own way: by an accepted object-only pairing with the anchor,
    // or else by periods that agree with every anchor member. The second way is tried only if the
    // first fails, and it passes outright when the anchor group has no members.
    return every(records, [&](const Json& record) {
        return services.hasAcceptedObjectOnlyPairing(record, anchorIndex, decision, relations, groups)
               || every(anchorMembers, [&](const Json& anchor) { return services.periodsAgree(record, anchor); });
    });
}

} // namespace fw
