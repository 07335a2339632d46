/*
 * Turns the report's pair decisions into accepted records or held entries in the shared review
 * context. reviewPairDecisions first checks ids and coverage, then hands the decisions one by one
 * to checkPair, which runs its checks in a fixed order and leaves by exception at the first
 * failure. What a pair yields is gathered in locals and copied to the context's lists after
 * checkPair has returned, so a failed pair adds just its held entry there. The set of seen
 * endpoints is shared by all decisions of one run, which makes their order matter.
 */
#include "pair_decisions_check.h"

#include "body_context_review.h"
#include "direct_review_error.h"
#include "owned_reference_resolution.h"
#include "same_action_rules.h"

#include <set>

namespace fw {
namespace {

const QStringList kCategories{"object", "action", "time", "context"};

struct AcceptedPair {
    Json record;
    std::map<QString, Json> bodyContexts;
    JsonList attributes;
};

// Nests the records as side, then category, so ownedRefs["left"]["time"] ends up under "left" and
// "time" in the accepted record.
Json ownedRefsJson(const PairOwnedReferences& ownedRefs)
{
    Json sides = Json::object();
    for (const auto& [side, categories] : ownedRefs) {
        Json byCategory = Json::object();
        for (const auto& [category, records] : categories)
            byCategory[category.toStdString()] = Json(records);
        sides[side.toStdString()] = byCategory;
    }
    return sides;
}

// Steps of one pair decision; throws the first failure of the unit.
AcceptedPair checkPair(const Json& decision, DirectReviewContext& context, std::set<std::set<QString>>& seenPairs,
                       JsonList& held)
{
    const QString leftId = stringValue(decision, "left_member_id");
    const QString rightId = stringValue(decision, "right_member_id");
    // A set has no order, so A/B and B/A give the same endpoints and count as one pair.
    const std::set<QString> endpoints{leftId, rightId};
    directSourceReviewError(leftId != rightId && !context.candidatesByOriginalId.empty()
                                && context.candidatesByOriginalId.contains(leftId)
                                && context.candidatesByOriginalId.contains(rightId) && !seenPairs.contains(endpoints),
                            "pair endpoints");
    // The pair is marked before the remaining checks run. If A/B is then held for a scope
    // conflict, a later B/A decision still fails with "pair endpoints" and gets no second try.
    seenPairs.insert(endpoints);

    const QStringList fullContext = stringArrayValue(decision, "full_context_block_ids").value_or(QStringList());
    requireCompleteClaimContext(fullContext, context.blocksById);
    const Json* reason = member(decision, "reason");
    directSourceReviewError(reason && reason->is_string() && !stringValue(decision, "reason").isEmpty(),
                            "pair reasoning");

    const OwnedReferenceTables tables = OwnedReferenceTables::of(context);
    PairOwnedReferences ownedRefs;
    for (const auto& [side, memberId] : {std::pair{QStringLiteral("left"), leftId}, std::pair{QStringLiteral("right"), rightId}}) {
        const Json ids = objectValue(decision, (side + QStringLiteral("_owned_reference_ids")).toStdString());
        std::map<QString, JsonList> byCategory;
        for (const QString& category : kCategories) {
            // A category that cannot be read counts as an empty list. That alone stops nothing
            // here: the object category must hold a name field entry, and an empty context
            // category leads to the body context review further down.
            const QStringList listed = stringArrayValue(ids, category.toStdString()).value_or(QStringList());
            byCategory[category] = resolveMemberOwnedReferences(listed, memberId, tables);
        }
        directSourceReviewError(hasNameFieldEntry(byCategory[QStringLiteral("object")]), "own object/context required");
        ownedRefs[side] = std::move(byCategory);
    }

    // A side that cites context references of its own gets no body context. The other side may
    // still need one, so the map can hold zero, one or two entries.
    const bool distinct = stringValue(decision, "occurrence_relation") == QLatin1String("DISTINCT_OCCURRENCE");
    std::map<QString, Json> bodyContexts;
    for (const auto& [side, memberId] : {std::pair{QStringLiteral("left"), leftId}, std::pair{QStringLiteral("right"), rightId}}) {
        if (ownedRefs[side][QStringLiteral("context")].empty())
            bodyContexts[side] = reviewBodyContext(memberId, ownedRefs[side], fullContext, distinct, context);
    }

    const Json& leftItem = context.itemsById.at(leftId);
    const Json& rightItem = context.itemsById.at(rightId);
    const QStringList leftTargets = stringArrayValue(leftItem, "targets").value_or(QStringList());
    const QStringList rightTargets = stringArrayValue(rightItem, "targets").value_or(QStringList());
    // Targets conflict when both sides name some and the lists differ. The comparison includes
    // order: ["a","b"] against ["b","a"] is a conflict, while an empty list goes with anything.
    directSourceReviewError(leftTargets.isEmpty() || rightTargets.isEmpty() || leftTargets == rightTargets,
                            "scope conflict");

    // The action hold lands in `held` only once the pair is accepted.
    JsonList actionHolds;
    const SameActionOutcome outcome =
        applySameActionRules(decision, ownedRefs, leftItem, rightItem, context.boundedMemberIds, actionHolds);
    AcceptedPair accepted;
    // Built before the holds are handed over, so an exception from this step leaves the caller's
    // list untouched.
    if (outcome.timeBoundaryConflict)
        accepted.attributes = timeBoundaryAttributes(decision, ownedRefs, stringValue(context.sourceInput, "course_id"),
                                                     context.blocksById);
    held.insert(held.end(), actionHolds.begin(), actionHolds.end());

    const bool sameObject = stringValue(decision, "source_object_relation") == QLatin1String("SAME_SOURCE_OBJECT");
    Json record = Json::object();
    record["decision"] = decision;
    record["owned_refs"] = ownedRefsJson(ownedRefs);
    record["direct_action"] = outcome.directAction;
    // Marks pairs that share a source object without being accepted as one direct action; a direct
    // action turns this off even when the object is the same.
    record["source_object_only"] = sameObject && !outcome.directAction;
    record["time_boundary_conflict"] = outcome.timeBoundaryConflict;
    // One bounded member is enough to limit the whole pair to source positions.
    record["source_positions_only"] =
        context.boundedMemberIds.contains(leftId) || context.boundedMemberIds.contains(rightId);
    // These three permissions are false whatever the checks found; an accepted pair grants none of
    // them.
    record["formal_task_permission"] = false;
    record["canonical_permission"] = false;
    record["field_recovery_permission"] = false;
    // An action hold does not reject the pair. The record stays accepted and may show the source
    // object, but not the action occurrence. The three keys are absent when there is no hold, so
    // readers must allow for that.
    if (outcome.actionHoldReason) {
        record["action_hold_reason"] = outcome.actionHoldReason->toStdString();
        record["source_object_display_permission"] = true;
        record["action_occurrence_permission"] = false;
    }
    if (!bodyContexts.empty()) {
        Json bySide = Json::object();
        for (const auto& [side, body] : bodyContexts)
            bySide[side.toStdString()] = body;
        record["owned_body_context"] = bySide;
    }
    accepted.record = std::move(record);
    accepted.bodyContexts = std::move(bodyContexts);
    return accepted;
}

} // namespace

void reviewPairDecisions(DirectReviewContext& context)
{
    const JsonList decisions = dictionaryArrayValue(context.report, "pair_decisions");
    const std::map<QString, Json> byId = uniqueIdentifierIndex(decisions, "id");
    // Runs outside the try block below, so a failure here leaves the function. The check goes one
    // way: each id a question review names must exist, but a decision that no review names passes.
    for (const Json& review : context.questionReviews) {
        for (const QString& id : stringArrayValue(review, "pair_decision_ids").value_or(QStringList()))
            directSourceReviewError(byId.contains(id), "decision coverage");
    }

    std::set<std::set<QString>> seenPairs;
    for (const Json& decision : decisions) {
        JsonList actionHolds;
        try {
            AcceptedPair accepted = checkPair(decision, context, seenPairs, actionHolds);
            context.held.insert(context.held.end(), actionHolds.begin(), actionHolds.end());
            context.acceptedPairs.push_back(std::move(accepted.record));
            // try_emplace keeps the first body context stored for a member; a later pair with the
            // same member does not replace it.
            for (const auto& [side, body] : accepted.bodyContexts)
                context.bodyContextByMember.try_emplace(stringValue(body, "member_id"), body);
            context.attributes.insert(context.attributes.end(), accepted.attributes.begin(), accepted.attributes.end());
        } catch (const PlatformError& error) {
            // The whole decision is kept beside its reason, and the loop moves on to the next one.
            // Other exception types than PlatformError are not turned into held entries.
            context.held.push_back(Json{{"decision", decision},
                                        {"state", "HELD_KEEP_SEPARATE"},
                                        {"reason", error.localizedDescription().toStdString()}});
        }
    }
}

} // namespace fw
