/*
 * Decides whether a relation record still stands. analyseCapturedDocumentRelations finds both
 * candidates by id, runs the shared gates, hands the records to the function registered under the
 * proof's type and, for a date conflict, also compares captured periods.
 * isLinkedToEveryGroupMember calls it for relations whose ids match a wanted pair, as tested by
 * sameIDPair. Apart from the family table, which is built on first use, nothing is kept between
 * calls.
 */
#include "saved_relation_proof.h"

#include "bilateral_and_preparation_proofs.h"
#include "captured_relation_predicates.h"
#include "evidence_selection.h"
#include "definition_and_named_reference_proofs.h"
#include "link_and_loaded_alias_proofs.h"
#include "located_action_proofs.h"
#include "located_name_occurrence_proofs.h"
#include "text_comparisons.h"

#include <functional>
#include <map>

namespace fw {

namespace {

using ProofFamily = std::function<bool(const Json& relation, const Json& proof, const Json& left, const Json& right,
                                       const RelationProofContext& context)>;

// The proof families by proof type. A type without a family proves nothing.
const std::map<QString, ProofFamily>& proofFamilies()
{
    // Several types share one function, which also receives the proof record. A new proof type
    // needs an entry here, or each relation naming it is refused.
    static const std::map<QString, ProofFamily> families{
        {QStringLiteral("CAPTURED_DEFINITION_OBJECT_ASPECT"), isCapturedDefinitionObjectAspect},
        {QStringLiteral("BILATERAL_CAPTURED_NAMED_REFERENCE"), isBilateralCapturedNamedReference},
        {QStringLiteral("LOADED_DOCUMENT_OBJECT_ALIAS"), isLoadedDocumentObjectAlias},
        {QStringLiteral("CAPTURED_LINK_TO_REVIEWED_LOADED_OBJECT"), isCapturedLinkToReviewedLoadedObject},
        {QStringLiteral("EXACT_LOCATED_NAME_OCCURRENCE"), isLocatedNameOccurrence},
        {QStringLiteral("EXACT_LOCATED_REPEATED_ACTION"), isLocatedNameOccurrence},
        {QStringLiteral("EXACT_LOCATED_ACTION"), isLocatedAction},
        {QStringLiteral("IDENTICAL_DOCUMENT_ACTION_CONTEXT"), isLocatedAction},
        {QStringLiteral("EXACT_LOCATED_NAMED_OBJECT_ACTION"), isLocatedAction},
        {QStringLiteral("BILATERAL_SHARED_EVENT_SESSION"), isBilateralFieldRelation},
        {QStringLiteral("BILATERAL_NAMED_OBJECT_ASPECT"), isBilateralFieldRelation},
        {QStringLiteral("LOCATED_DEPENDENT_PREPARATION"), isLocatedDependentPreparation},
    };
    return families;
}

JsonList periodsOf(const Json& capturedCandidates, const QString& id)
{
    // An id with no captured record yields an empty list rather than a failure.
    const Json* captured = objectAt(capturedCandidates, id.toStdString());
    return captured ? dictionaryArrayValue(*captured, "periods") : JsonList{};
}

// A claimed date conflict holds only when both sides still carry active
// periods of the claimed role whose values differ.
bool isDateConflictProven(const Json& relation, const QString& leftID, const QString& rightID,
                          const RelationProofContext& context)
{
    // Without a role there is nothing to select periods by, so the claimed conflict counts as
    // unproven.
    const QString role = stringValue(objectValue(relation, "model_proposal"), "date_role");
    if (role.isEmpty())
        return false;
    return hasDifferingValues(activeRecordsWithRole(periodsOf(context.capturedCandidates, leftID), role),
                              activeRecordsWithRole(periodsOf(context.capturedCandidates, rightID), role));
}

} // namespace

bool sameIDPair(const QString& first, const QString& second, const QString& third, const QString& fourth)
{
    const auto holds = [](const QString& id, const QString& one, const QString& other) {
        return textsEqual(id, one) || textsEqual(id, other);
    };
    // Membership is tested in both directions because one direction accepts a repeated id: for {a,
    // a} against {a, b} the first two tests hold, and only the last, b in {a, a}, fails.
    return holds(first, third, fourth) && holds(second, third, fourth) && holds(third, first, second)
        && holds(fourth, first, second);
}

bool inDifferentAlternatives(const Json* leftBlock, const Json* rightBlock)
{
    const auto partition = [](const Json* block) {
        return block ? stringArrayValue(*block, "partition").value_or(QStringList()) : QStringList();
    };
    const QStringList left = partition(leftBlock);
    const QStringList right = partition(rightBlock);
    // The sizes are tested first so that the indexing stays in range. ["p", "1"] and ["p", "2"]
    // give true; ["p", "1"] and ["q", "2"] give false, as do two equal partitions.
    return left.size() == 2 && right.size() == 2 && textsEqual(left[0], right[0]) && !textsEqual(left[1], right[1]);
}

bool analyseCapturedDocumentRelations(const Json& relation, const RelationProofContext& context)
{
    const QString leftID = stringValue(relation, "left_id");
    const QString rightID = stringValue(relation, "right_id");
    const Json* left = objectAt(context.candidatesByID, leftID.toStdString());
    // The right side is looked up only once the left is found; either one missing ends in the
    // refusal below, as does a relation of a candidate to itself.
    const Json* right = left ? objectAt(context.candidatesByID, rightID.toStdString()) : nullptr;
    if (!left || !right || textsEqual(leftID, rightID))
        return false;
    if (!textsEqual(stringValue(*left, "course_id"), stringValue(*right, "course_id")))
        return false;
    // The relation must pass this test on both permission fields, so one that claims either
    // permission is not accepted as proven.
    if (!lenientFalseValue(relation, "formal_task_permission") || !lenientFalseValue(relation, "canonical_permission"))
        return false;
    // One side marked as a gap or as stale is enough to refuse, before the proof is looked at.
    if (lenientBoolValue(*left, "source_gap") || lenientBoolValue(*right, "source_gap")
        || lenientBoolValue(*left, "source_stale") || lenientBoolValue(*right, "source_stale"))
        return false;
    const Json* proof = objectAt(relation, "proof");
    if (!proof)
        return false;
    // The end test must stay ahead of the call, since an unknown type has no function to run.
    const auto family = proofFamilies().find(stringValue(*proof, "type"));
    if (family == proofFamilies().end() || !family->second(relation, *proof, *left, *right, context))
        return false;
    // Other relation types are settled by their family alone; a date conflict must also pass the
    // comparison of captured periods.
    if (stringValue(relation, "relation_type") != QLatin1String("SAME_OBJECT_DATE_CONFLICT"))
        return true;
    return isDateConflictProven(relation, leftID, rightID, context);
}

bool isLinkedToEveryGroupMember(const QString& memberID, const QStringList& memberIDs, const JsonList& relations,
                                const RelationProofContext& context)
{
    // Only pairs that include memberID are checked: for A in {A, B, C} that is A-B and A-C, not
    // B-C. A caller wanting the whole group linked has to ask for each member.
    for (const QString& other : memberIDs) {
        if (textsEqual(other, memberID))
            continue;
        bool linked = false;
        for (const Json& relation : relations) {
            // The id comparison comes first, so the proof runs only for relations of this pair. An
            // unproven relation does not end the search; a later one for the same pair can still
            // link them.
            if (sameIDPair(stringValue(relation, "left_id"), stringValue(relation, "right_id"), memberID, other)
                && analyseCapturedDocumentRelations(relation, context)) {
                linked = true;
                break;
            }
        }
        if (!linked)
            return false;
    }
    return true;
}

} // namespace fw
