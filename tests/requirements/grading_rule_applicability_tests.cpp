#include "requirements/reviews/grading_rule_applicability.h"

#include <gtest/gtest.h>

using namespace fw;

namespace {

Json j(const char* text)
{
    return Json::parse(text);
}

const char* kObservation = R"({"grading_association_required":true,"grading_rule_entity_id":"rule-q",
    "evidence":[{"field":"grading_category","source_id":"s1","source_version":"v1","evidence_id":"e1","location_id":"l3",
                 "excerpt":"Quizzes count 20%"}]})";

} // namespace

TEST(GradingRuleApplicability, ExclusionsThenUnresolvedMembers)
{
    const Json sourceInput = j(R"({"candidates":[{"original_id":"m1","c":"c1"},{"original_id":"m2","c":"c2"},
        {"original_id":"m3","c":"c3"}],
        "references":[["r1","c3","name",0,1,"Q"]],
        "unavailable_references":[{"candidate":"c1","field":"name"},{"candidate":"c2","field":"name"},
          {"candidate":"c2","field":"Name"},{"candidate":"c3","field":"name"}]})");
    std::map<QString, Json> items;
    for (const char* id : {"m1", "m2", "m3"})
        items[id] = Json{{"id", id}, {"field_verification", {{"grading_category", j(kObservation)}}}};
    const Json exclusion = j(R"({"member_id":"m1","rule_source_blocks":[{"source_id":"s1","version":"v1",
        "evidence_id":"e1","location_id":"l3","excerpt":"Quizzes count 20% of the grade."}]})");

    const JsonList records = buildGradingRuleApplicability(sourceInput, items, {exclusion});
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]["member_id"], "m1");
    EXPECT_EQ(records[0]["state"], "EXCLUDED_IN_SOURCE");
    EXPECT_EQ(records[0]["reviewed_exception"], exclusion);
    // m1 is already excluded, m3 owns a name reference: only m2 is unresolved.
    EXPECT_EQ(records[1]["member_id"], "m2");
    EXPECT_EQ(records[1]["state"], "UNRESOLVED");
    EXPECT_EQ(records[1]["reason"], "CURRENT_OWN_NAME_REFERENCE_UNAVAILABLE");
    EXPECT_EQ(records[1]["unavailable_reference_evidence"], Json::array({j(R"({"candidate":"c2","field":"name"})")}));

    // Grading evidence no rule block quotes, or an association given as a
    // text, gives no exclusion record.
    Json unquoted = exclusion;
    unquoted["rule_source_blocks"][0]["excerpt"] = "Labs count 10%.";
    EXPECT_EQ(buildGradingRuleApplicability(Json::object(), items, {unquoted}).size(), 0u);
    std::map<QString, Json> textFlag = items;
    textFlag["m1"]["field_verification"]["grading_category"]["grading_association_required"] = "true";
    EXPECT_EQ(buildGradingRuleApplicability(Json::object(), textFlag, {exclusion}).size(), 0u);
    // The observation kept in a grading policy application comes first.
    std::map<QString, Json> applied = items;
    applied["m1"]["grading_policy_application"] = {{"original_grading_category_observation", {{"grading_rule_entity_id", "other"}}}};
    EXPECT_EQ(gradingCategoryObservation(applied["m1"])["grading_rule_entity_id"], "other");
    EXPECT_TRUE(buildGradingRuleApplicability(Json::object(), {}, {}).empty());
}
