/*
 * Turns one validated rule, with the quotes resolved into its details, into the JSON records a
 * review result carries: a course-wide context, per-quote attributes owned by one candidate, and a
 * bundle for a connection that was held. The first two share the rule's condition citations and
 * pass through the same permission denial before they are returned. Nothing is checked here, so
 * the rule must already have gone through validation.
 */
#include "shared_rule_review_results.h"

#include "citation_identity.h"
#include "shared_rule_review_records.h"

namespace fw {

namespace {

// The citations of the rule's condition details: what a membership holds
// under and what it excepts.
JsonList conditionCitationsOf(const Json& rule)
{
    return quoteCitationRecords(conditionDetails(dictionaryArrayValue(rule, "details")));
}

// Sets the four flags to an explicit false, replacing whatever the record held under those keys,
// so a reader finds a refusal rather than a missing key.
void denyPermissions(Json& record)
{
    record["individual_weight_distributed"] = false;
    record["formal_task_permission"] = false;
    record["canonical_permission"] = false;
    record["field_recovery_permission"] = false;
}

} // namespace

// The context belongs to the course and to no candidate, so owner_member_ids stays empty and no
// connection is needed to build it.
Json sharedRuleCourseContext(const Json& payload, const Json& rule)
{
    const JsonList details = dictionaryArrayValue(rule, "details");
    Json context{{"course_id", stdStringValue(payload, "course_id")},
                 {"rule_id", stdStringValue(rule, "id")},
                 {"title", stdStringValue(rule, "title")},
                 {"scope", "COURSE_SOURCE_CONTEXT"},
                 {"attributes", detailMembershipRecords(details, payload, rule, conditionCitationsOf(rule))},
                 {"owner_member_ids", Json::array()},
                 {"personal_scope", "UNKNOWN"}};
    denyPermissions(context);
    return context;
}

// Walks the details, then their quotes: a rule with two details that carry 2 and 1 quotes gives 3
// attributes, and a detail without quotes gives none.
JsonList sharedRuleAttributes(const Json& payload, const Json& rule, const Json& connectionRecord)
{
    const Json conditions(conditionCitationsOf(rule));
    // A rule without unknowns gets an empty array, so source_unknowns is present on each
    // attribute.
    const Json* unknowns = member(rule, "unknowns");
    JsonList attributes;
    for (const Json& detail : dictionaryArrayValue(rule, "details"))
        for (const Json& quote : dictionaryArrayValue(detail, "source_quotes")) {
            Json attribute{{"contract", "source-shared-rule-membership-1"},
                           {"course_id", stdStringValue(payload, "course_id")},
                           {"kind", "SEMANTIC_SHARED_RULE"},
                           {"role", stdStringValue(detail, "role")},
                           {"unit", nullptr},
                           {"quote", stdStringValue(quote, "excerpt")},
                           {"source", citationRecord(quote)},
                           {"owner_name", stdStringValue(rule, "title")},
                           {"owner_member_ids", Json::array({stdStringValue(connectionRecord, "member_id")})},
                           {"state", "OWNED_ASSESSMENT_METADATA"},
                           {"relation_type", "AI_ADJUDICATED_APPLIES_TO"},
                           {"source_context", conditions},
                           {"exceptions", conditions},
                           {"source_unknowns", unknowns ? *unknowns : Json::array()},
                           {"membership_evidence", connectionRecord},
                           {"personal_scope", "UNKNOWN"}};
            denyPermissions(attribute);
            attributes.push_back(std::move(attribute));
        }
    return attributes;
}

Json heldSharedRuleConnection(const Json& connectionRecord, const Json& decision, const Json& ruleDecision)
{
    return Json{{"connection", connectionRecord}, {"decision", decision}, {"rule_decision", ruleDecision}};
}

} // namespace fw
