/*
 * Finishes the front checks of a direct source review and also holds the function that runs them
 * all. checkDirectSourceReviewFront copies wrapper and document into one DirectReviewContext and
 * passes it through six checks in a fixed order. The last of these requires that references
 * claimed for a member belong to it, writes the coverage record, and gathers the members under
 * holds and bounds. It relies on the candidate, reference and question tables and the question
 * coverage being in place.
 */
#include "canonical_json.h"
#include "direct_review_error.h"
#include "direct_review_front.h"

#include <set>

namespace fw {
namespace {

QStringList idList(const Json& value)
{
    QStringList ids;
    if (!value.is_array())
        return ids;
    for (const Json& element : value) {
        if (!element.is_string())
            return {};
        ids.append(toQString(element.get<std::string>()));
    }
    return ids;
}

void requireTypedClaimOwnership(const QString& memberId, const QStringList& referenceIds,
                                const DirectReviewContext& context)
{
    // Comparing the set's size with the list's refuses repeats: ids a, b, a give 2 against 3. Each
    // reference must also exist and name this member as its original_id, so one borrowed from
    // another candidate fails the claim.
    bool owned = !context.candidatesByOriginalId.empty() && context.candidatesByOriginalId.contains(memberId)
                 && QSet<QString>(referenceIds.begin(), referenceIds.end()).size() == referenceIds.size();
    for (const QString& id : referenceIds) {
        const auto reference = context.referencesById.find(id);
        owned = owned && reference != context.referencesById.end()
                && stringValue(reference->second, "original_id") == memberId;
    }
    directSourceReviewError(owned, "typed claim ownership");
}

std::set<std::string> keySet(const Json& entry)
{
    std::set<std::string> keys;
    for (auto it = entry.begin(); it != entry.end(); ++it)
        keys.insert(it.key());
    return keys;
}

// The question a hold or bound names, with reason and authority, and
// exactly the keys its kind allows.
bool bindsQuestion(const Json& entry, const std::set<std::string>& keys, const DirectReviewContext& context)
{
    // Equality of the key sets refuses an extra key as well as a missing one. The question id must
    // be known, which addExistingMembers relies on when it looks the question up with at().
    return keySet(entry) == keys && context.sourceQuestionsById.contains(stringValue(entry, "question_id"))
           && member(entry, "reason") && member(entry, "reason")->is_string() && !stringValue(entry, "reason").isEmpty()
           && !stringValue(entry, "authority").isEmpty();
}

void addExistingMembers(const DirectReviewContext& context, const Json& entry, QSet<QString>& members)
{
    const Json& question = context.sourceQuestionsById.at(stringValue(entry, "question_id"));
    // A question without a usable member list adds nothing, and the set absorbs a member named by
    // several questions.
    for (const QString& id : stringArrayValue(question, "existing_member_ids").value_or(QStringList()))
        members.insert(id);
}

} // namespace

void checkTypedOwnershipHoldsAndBounds(DirectReviewContext& context)
{
    const Json& report = context.report;
    // Ownership is tested only for an attribute-reviewed report; the coverage record, holds and
    // bounds below are handled either way.
    if (context.attributeReviewed) {
        for (const Json& decision : dictionaryArrayValue(report, "pair_decisions")) {
            for (const char* side : {"left", "right"}) {
                const QString memberId = stringValue(decision, std::string(side) + "_member_id");
                const Json owned = objectValue(decision, std::string(side) + "_owned_reference_ids");
                // Each key of the owned object has its own id list, so a repeat is refused within
                // one list but not between two.
                for (auto it = owned.begin(); it != owned.end(); ++it)
                    requireTypedClaimOwnership(memberId, idList(it.value()), context);
            }
        }
        for (const Json& review : dictionaryArrayValue(report, "occurrence_context_reviews"))
            requireTypedClaimOwnership(stringValue(review, "member_id"),
                                       stringArrayValue(review, "member_owned_reference_ids").value_or(QStringList()), context);
        for (const Json& review : dictionaryArrayValue(report, "rule_membership_reviews"))
            requireTypedClaimOwnership(stringValue(review, "listed_member_id"),
                                       stringArrayValue(review, "member_owned_reference_ids").value_or(QStringList()), context);
    }

    Json coverage = Json::object();
    coverage["contract"] = "typed-direct-review-coverage-1";
    coverage["adapter_applied"] = context.attributeReviewed;
    // Null stands for no such rejection, so the key is present in both cases.
    coverage["raw_member_contract_rejection"] =
        context.attributeReviewed ? Json("DIRECT_REPORT_MEMBER_COVERAGE") : Json(nullptr);
    coverage["questions"] = Json(context.questionCoverage);
    coverage["original_report_modified"] = false;
    coverage["attribute_endpoint_permission"] = false;
    coverage["formal_task_permission"] = false;
    coverage["field_recovery_permission"] = false;
    context.typedReviewCoverage = std::move(coverage);

    static const std::set<std::string> kHoldKeys{"question_id", "reason", "authority"};
    for (const Json& hold : dictionaryArrayValue(context.wrapper, "review_holds")) {
        directSourceReviewError(bindsQuestion(hold, kHoldKeys, context), "independent review hold binding");
        addExistingMembers(context, hold, context.heldMemberIds);
    }
    static const std::set<std::string> kBoundKeys{"question_id", "reason", "authority", "source_positions_only",
                                                  "source_guidance_only", "submission_identity_permission",
                                                  "deadline_permission"};
    // A bound must pass the same question test with four more keys, and isFixedReviewBound as
    // well. Its members go into a set apart from the held ones, so one member may be in both.
    for (const Json& bound : dictionaryArrayValue(context.wrapper, "review_bounds")) {
        directSourceReviewError(bindsQuestion(bound, kBoundKeys, context) && isFixedReviewBound(bound),
                                "bounded source position/guidance scope");
        addExistingMembers(context, bound, context.boundedMemberIds);
    }
}

DirectReviewContext checkDirectSourceReviewFront(const Json& wrapper, const Json& document)
{
    DirectReviewContext context;
    context.wrapper = wrapper;
    context.document = document;
    // The wrapper is checked before the tables are built from the context. The ownership step runs
    // last because it copies questionCoverage and looks up candidates, references and questions.
    checkSavedReviewWrapper(context);
    buildSourceTables(context);
    checkCapturedSourceContext(context);
    checkCurrentMembersAndReferences(context);
    checkQuestionCoverage(context);
    checkTypedOwnershipHoldsAndBounds(context);
    return context;
}

} // namespace fw
