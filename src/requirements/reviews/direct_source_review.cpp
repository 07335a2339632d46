/*
 * Validates a saved review by passing one mutable context through a fixed series of checks and
 * then flattening it into a JSON record. The front check creates the context, the pair, occurrence
 * and rule passes each receive it in turn, and two local steps extend and mark its attributes. The
 * record is made last, because anything added to the context afterwards would not reach it.
 */
#include "direct_source_review.h"

#include "direct_review_front.h"
#include "grading_rule_applicability.h"
#include "occurrence_context_check.h"
#include "pair_decisions_check.h"
#include "review_attribute_record.h"
#include "rule_membership_check.h"

#include <QSet>

namespace fw {
namespace {

// The quoted body text that proved a member's own requirement becomes
// evidence of that member.
void addBodyContextProof(DirectReviewContext& context)
{
    const QString course = stringValue(context.sourceInput, "course_id");
    for (const Json& candidate : context.candidates) {
        const auto body = context.bodyContextByMember.find(stringValue(candidate, "original_id"));
        // A candidate without a proved body is passed over and adds no attribute.
        if (body == context.bodyContextByMember.end())
            continue;
        // Each quote gives its own record: a body with two source quotes adds two attributes, and
        // both carry the complete body object as proof.
        for (const Json& citation : dictionaryArrayValue(body->second, "source_quotes")) {
            Json record = reviewAttributeRecord(course, "SOURCE_REQUIREMENT",
                                                Json(stdStringValue(citation, "excerpt")), citation,
                                                stringValue(candidate, "original_id"));
            record["source_body_evidence"] = true;
            record["body_context_proof"] = body->second;
            context.attributes.push_back(std::move(record));
        }
    }
}

// Each attribute names whether its citation comes from the original
// capture or from a capture added later.
void markEvidenceScope(DirectReviewContext& context)
{
    // Without an expanded context there are no added captures to tell apart, so this step leaves
    // the attributes unmarked.
    if (!context.validatedExpandedContext)
        return;
    QSet<QString> addedSources;
    for (const Json& binding : dictionaryArrayValue(*context.validatedExpandedContext, "added_source_bindings")) {
        const Json* id = member(binding, "source_id");
        // Only string ids enter the set. An attribute whose source id is not in it gets the
        // original scope below.
        if (id && id->is_string())
            addedSources.insert(stringValue(binding, "source_id"));
    }
    for (Json& record : context.attributes) {
        const QString sourceId = stringValue(objectValue(record, "source"), "source_id");
        record["source_evidence_scope"] =
            addedSources.contains(sourceId) ? "ADDED_CAPTURE_CONTEXT" : "ORIGINAL_CAPTURE_CONTEXT";
        record["endpoint_reference_inheritance"] = false;
    }
}

// Coverage, personal applicability and the three permissions are constants here, not values read
// from the context, so no outcome of the checks can raise them.
Json resultRecord(const DirectReviewContext& context)
{
    Json result = Json::object();
    result["contract"] = "saved-direct-source-review-1";
    result["source_input_sha256"] = stdStringValue(context.wrapper, "source_input_sha256");
    result["report_sha256"] = stdStringValue(context.wrapper, "report_sha256");
    result["provenance"] = context.provenance;
    result["original_report"] = context.report;
    result["typed_review_coverage"] = context.typedReviewCoverage;
    result["rule_exclusions"] = Json(context.ruleExclusions);
    // Computed from the same rule exclusions that are stored just above, after the passes have
    // finished, so the two lists in the result agree.
    result["grading_rule_applicability"] =
        Json(buildGradingRuleApplicability(context.sourceInput, context.itemsById, context.ruleExclusions));
    result["review_holds"] = Json(dictionaryArrayValue(context.wrapper, "review_holds"));
    result["review_bounds"] = Json(dictionaryArrayValue(context.wrapper, "review_bounds"));
    result["accepted_pairs"] = Json(context.acceptedPairs);
    result["accepted_context"] = Json(context.acceptedContext);
    result["attributes"] = Json(context.attributes);
    result["held"] = Json(context.held);
    result["complete_source_context_rebound"] = true;
    result["all_original_members_unchanged"] = true;
    result["source_coverage"] = "PARTIAL";
    result["personal_applicability"] = "UNKNOWN";
    result["formal_task_permission"] = false;
    result["canonical_permission"] = false;
    result["field_recovery_permission"] = false;
    if (context.validatedExpandedContext)
        result["expanded_source_context_rebound"] = *context.validatedExpandedContext;
    return result;
}

} // namespace

Json validateDirectSourceReview(const Json& wrapper, const Json& document)
{
    DirectReviewContext context = checkDirectSourceReviewFront(wrapper, document);
    reviewPairDecisions(context);
    reviewOccurrenceContexts(context);
    reviewRuleMemberships(context);
    addBodyContextProof(context);
    // Has to follow addBodyContextProof: it walks the attributes present at that moment, and body
    // records appended later would lack a scope.
    markEvidenceScope(context);
    return resultRecord(context);
}

} // namespace fw
