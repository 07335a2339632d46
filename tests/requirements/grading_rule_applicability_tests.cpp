/*
 * Checks how reviewed exclusions and unavailable name references become applicability records, and
 * how such records are then laid over a document's items. buildGradingRuleApplicability gives the
 * exclusion records first and the unresolved members after them. applyGradingRuleApplicability
 * takes a review's entries by member id and changes the matching items in place.
 */
#include "requirements/reviews/grading_rule_applicability.h"

#include <gtest/gtest.h>

using namespace fw;

namespace {

Json j(const char* text)
{
    return Json::parse(text);
}

// The excerpt is a part of the longer rule block quoted by the exclusion below, and the source,
// version, evidence and location ids agree; that is what backs the exclusion.
const char* kObservation = R"({"grading_association_required":true,"grading_rule_entity_id":"rule-q",
    "evidence":[{"field":"grading_category","source_id":"s1","source_version":"v1","evidence_id":"e1","location_id":"l3",
                 "excerpt":"Quizzes count 20%"}]})";

} // namespace

TEST(GradingRuleApplicability, ExclusionsThenUnresolvedMembers)
{
    // Candidates join the two id sets: c1 is m1, c2 is m2, c3 is m3. The single reference gives c3
    // a name of its own, so its unavailable name does not count.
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
    // Field names are matched by case: c2 also lists "Name", which is left out of the evidence.
    EXPECT_EQ(records[1]["unavailable_reference_evidence"], Json::array({j(R"({"candidate":"c2","field":"name"})")}));

    // Grading evidence no rule block quotes, or an association given as a
    // text, gives no exclusion record.
    Json unquoted = exclusion;
    // The ids still agree, so the quoted text alone decides here.
    unquoted["rule_source_blocks"][0]["excerpt"] = "Labs count 10%.";
    // An empty source input has no unavailable references, so a count of zero means the exclusion
    // itself was refused.
    EXPECT_EQ(buildGradingRuleApplicability(Json::object(), items, {unquoted}).size(), 0u);
    std::map<QString, Json> textFlag = items;
    textFlag["m1"]["field_verification"]["grading_category"]["grading_association_required"] = "true";
    EXPECT_EQ(buildGradingRuleApplicability(Json::object(), textFlag, {exclusion}).size(), 0u);
    // The observation kept in a grading policy application comes first.
    std::map<QString, Json> applied = items;
    // Both places now hold an observation, "rule-q" under field_verification and "other" here.
    applied["m1"]["grading_policy_application"] = {{"original_grading_category_observation", {{"grading_rule_entity_id", "other"}}}};
    EXPECT_EQ(gradingCategoryObservation(applied["m1"])["grading_rule_entity_id"], "other");
    EXPECT_TRUE(buildGradingRuleApplicability(Json::object(), {}, {}).empty());
}

// The review's applicability entries carried onto the document's items.
TEST(GradingRuleApplicability, AppliedToTheItemsInTheirOrderTheFirstEntryPerMemberWins)
{
    Json document = j(R"({"items":[{"id":"m1"},{"id":"m2","field_verification":{"grading_category":{"state":"OK",
        "evidence":[1]}}},{"id":"m3"}]})");
    // Covers a member listed twice, a member the document does not have, and entries in another
    // order than the items.
    const Json review = j(R"({"grading_rule_applicability":[{"member_id":"m2","state":"EXCLUDED_IN_SOURCE"},
        {"member_id":"m2","state":"UNRESOLVED"},{"member_id":"m9","state":"UNRESOLVED"},
        {"member_id":"m1","state":"UNRESOLVED"}]})");
    applyGradingRuleApplicability(document, review);
    const Json& items = document["items"];
    ASSERT_EQ(items.size(), 3u);
    // m1 had no field_verification at all; the path is created for it.
    EXPECT_EQ(items[0]["field_verification"]["grading_category"]["validator_result"],
              Json::array({"GRADING_POLICY_MEMBER_OWN_NAME_UNAVAILABLE"}));
    EXPECT_EQ(items[1]["grading_policy_application"]["state"], "EXCLUDED_IN_SOURCE");
    // The earlier OK is replaced by NEEDS_REVIEW, while the evidence already there is kept.
    EXPECT_EQ(items[1]["field_verification"]["grading_category"],
              j(R"({"state":"NEEDS_REVIEW","evidence":[1],"source_application":"EXCLUDED_IN_SOURCE",
                   "grading_association_required":true,"validator_result":["REVIEWED_GRADING_POLICY_EXCLUSION"]})"));
    EXPECT_EQ(items[2], j(R"({"id":"m3"})"));

    // Without applicability nothing changes, but missing items are written
    // back as the empty list.
    Json unchanged = j(R"({"items":[{"id":"m1"}]})");
    // A text in place of the list counts as no entries.
    applyGradingRuleApplicability(unchanged, j(R"({"grading_rule_applicability":"none"})"));
    EXPECT_EQ(unchanged, j(R"({"items":[{"id":"m1"}]})"));
    Json noItems = Json::object();
    applyGradingRuleApplicability(noItems, review);
    EXPECT_EQ(noItems, j(R"({"items":[]})"));
}
