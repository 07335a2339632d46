// The shared course rule as grading context of each course action a
// validated direct source review ties to it: the review gate, the grounding
// saved source reviews, the items that qualify, and no second copy.

#include "requirements/reviews/shared_rule_assessment_attributes.h"

#include <functional>
#include <gtest/gtest.h>

namespace fw {
namespace {

// This full sentence is held by the saved review and the shared rule's quote, while the citation
// holds only its opening words, "Quizzes count 20%". A saved review cut to "Quizzes count."
// contains neither text, and a row below then expects no attribute.
const char* kExcerpt = "Quizzes count 20% of the final grade.";

// The version travels under three keys: "version" here and in the rule's source, "source_version"
// in the saved review, "content_version" in the source health. A new value for "v3" has to go into
// each of them to keep the fixture consistent.
Json citation()
{
    return Json{{"field", "category_weight"}, {"relation_type", "DIRECT"}, {"excerpt", "Quizzes count 20%"},
                {"source_id", "src"}, {"version", "v3"}, {"evidence_id", "ev"}, {"location_id", "loc"}};
}

// Both the fact type and the cited field count: the table shows that a WEIGHT fact, or a citation
// of plain "weight", gives no attribute.
Json candidate()
{
    return Json{{"contract", "assessment-source-attribute-candidate-1"},
                {"fact_type", "GRADING_RULE"},
                {"course_id", "c1"},
                {"formal_task_permission", false},
                {"canonical_permission", false},
                {"evidence", {citation()}}};
}

Json savedReview(const char* location = "loc")
{
    return Json{{"course_id", "c1"}, {"fresh", true}, {"read_status", "SUCCESS_WITH_CONTENT"}, {"source_id", "src"},
                {"source_version", "v3"}, {"evidence_id", "ev"}, {"location_id", location}, {"excerpt", kExcerpt},
                {"source_url", "https://lms.example.edu/syllabus"}, {"observed_at", "2026-03-01T08:00:00Z"}};
}

Json action(const char* id)
{
    return Json{{"id", id}, {"course_id", "c1"}, {"kind_candidate", "COURSE_ACTION"}};
}

// m1 and m2 differ only in their ids and the rule names m1 alone, so a second result would mean
// that ownership was ignored. The extra braces around the health record make source_health a list
// of one; without them its pairs would form a plain object and source_health[0] in the table would
// fail.
Json document()
{
    return Json{{"source_attributes", {candidate()}},
                {"saved_source_reviews", {savedReview()}},
                {"source_health",
                 {{{"source_id", "src"}, {"content_version", "v3"}, {"fresh", true}, {"read_status", "SUCCESS_WITH_CONTENT"}}}},
                {"items", {action("m1"), action("m2")}}};
}

// The single owner matters: the same rule owned by m1 and m2 gives no attribute, not one for each.
Json sharedRule(const char* location = "loc")
{
    return Json{{"kind", "SEMANTIC_SHARED_RULE"},
                {"course_id", "c1"},
                {"quote", kExcerpt},
                {"owner_member_ids", {"m1"}},
                {"source", {{"source_id", "src"}, {"version", "v3"}, {"evidence_id", "ev"}, {"location_id", location}}},
                {"membership_evidence", {{"membership", "SUPPORTED"}, {"application", "APPLIES_IN_SOURCE"}}}};
}

// The permissions are explicit because a missing one does not pass for false: erasing
// canonical_permission takes the result from one attribute to none.
Json review()
{
    return Json{{"contract", "saved-direct-source-review-1"},
                {"complete_source_context_rebound", true},
                {"formal_task_permission", false},
                {"canonical_permission", false},
                {"field_recovery_permission", false},
                {"attributes", {sharedRule()}}};
}

TEST(SharedRuleAssessmentAttributes, ATiedCourseActionGetsTheRuleAsContext)
{
    const JsonList attributes = sharedRuleAssessmentAttributes(document(), review());
    ASSERT_EQ(attributes.size(), 1u);
    // The whole object is compared, so an added, lost or changed key fails. Its source joins the
    // citation's ids with the address and time of the saved review, and its excerpt is the full
    // sentence, not the citation's shorter one. The 20% stays text: unit is null and
    // individual_weight_distributed is false.
    EXPECT_EQ(attributes[0],
              (Json{{"contract", "located-assessment-source-attribute-1"},
                    {"course_id", "c1"},
                    {"kind", "SEMANTIC_COURSE_RULE_CONTEXT"},
                    {"role", "CONTEXT"},
                    {"unit", nullptr},
                    {"source_context_only", true},
                    {"course_rule_self", false},
                    {"quote", kExcerpt},
                    {"source", {{"source_id", "src"}, {"version", "v3"}, {"evidence_id", "ev"}, {"location_id", "loc"},
                                {"excerpt", kExcerpt}, {"source_url", "https://lms.example.edu/syllabus"},
                                {"observed_at", "2026-03-01T08:00:00Z"}}},
                    {"owner_name", "课程评分来源上下文"},
                    {"owner_member_ids", {"m1"}},
                    {"state", "OWNED_ASSESSMENT_METADATA"},
                    {"relation_type", "CONTEXT"},
                    {"source_context", Json::array()},
                    {"exceptions", Json::array()},
                    {"source_unknowns", {"本项类别归属与单项权重尚未由此上下文判定"}},
                    {"personal_scope", "UNKNOWN"},
                    {"individual_weight_distributed", false},
                    {"formal_task_permission", false},
                    {"canonical_permission", false},
                    {"field_recovery_permission", false}}));
}

// One change per row to the fixture above; each row says how many
// attributes remain.
TEST(SharedRuleAssessmentAttributes, EachConditionOfTheReviewTheGroundingAndTheItem)
{
    // change gets the document and the review by reference and may edit either or both. The first
    // row changes nothing and expects one attribute, which shows that a zero in a later row comes
    // from that row's change.
    struct Case {
        const char* name;
        std::function<void(Json& document, Json& review)> change;
        std::size_t attributes;
    } cases[] = {
        {"as given", [](Json&, Json&) {}, 1},
        {"rebound flag absent", [](Json&, Json& r) { r.erase("complete_source_context_rebound"); }, 0},
        {"canonical permission absent", [](Json&, Json& r) { r.erase("canonical_permission"); }, 0},
        {"another contract", [](Json&, Json& r) { r["contract"] = "saved-direct-source-review-2"; }, 0},
        {"a weight fact", [](Json& d, Json&) { d["source_attributes"][0]["fact_type"] = "WEIGHT"; }, 0},
        {"field weight, not category weight",
         [](Json& d, Json&) { d["source_attributes"][0]["evidence"][0]["field"] = "weight"; }, 0},
        {"same-category relation",
         [](Json& d, Json&) { d["source_attributes"][0]["evidence"][0]["relation_type"] = "EXPLICIT_SAME_CATEGORY"; }, 1},
        {"no location in the citation",
         [](Json& d, Json&) { d["source_attributes"][0]["evidence"][0]["location_id"] = ""; }, 0},
        {"saved review not fresh", [](Json& d, Json&) { d["saved_source_reviews"][0]["fresh"] = false; }, 0},
        {"saved review not holding the text",
         [](Json& d, Json&) { d["saved_source_reviews"][0]["excerpt"] = "Quizzes count."; }, 0},
        {"stale source health", [](Json& d, Json&) { d["source_health"][0]["fresh"] = false; }, 0},
        {"rule not applying in source",
         [](Json&, Json& r) { r["attributes"][0]["membership_evidence"]["application"] = "CONDITIONAL"; }, 0},
        {"two candidates citing one review",
         [](Json& d, Json&) { d["source_attributes"].push_back(d["source_attributes"][0]); }, 1},
        {"a second grounding review",
         [](Json& d, Json& r) {
             // The new location goes into three places: a saved review, a candidate that cites it,
             // and a rule whose source names it. The row above repeats only the candidate and
             // stays at one attribute.
             d["saved_source_reviews"].push_back(savedReview("loc-2"));
             Json second = candidate();
             second["evidence"][0]["location_id"] = "loc-2";
             d["source_attributes"].push_back(second);
             r["attributes"].push_back(sharedRule("loc-2"));
         },
         2},
        {"a stale item", [](Json& d, Json&) { d["items"][0]["source_stale"] = true; }, 0},
        {"an item that is no course action", [](Json& d, Json&) { d["items"][0]["kind_candidate"] = "QUIZ"; }, 0},
        {"a rule owned by two members",
         [](Json&, Json& r) { r["attributes"][0]["owner_member_ids"] = Json::array({"m1", "m2"}); }, 0},
        {"an item of another course", [](Json& d, Json&) { d["items"][0]["course_id"] = "c2"; }, 0},
    };
    for (const Case& c : cases) {
        Json d = document();
        Json r = review();
        c.change(d, r);
        EXPECT_EQ(sharedRuleAssessmentAttributes(d, r).size(), c.attributes) << c.name;
    }
}

TEST(SharedRuleAssessmentAttributes, ASecondRunAddsNoSecondCopy)
{
    Json d = document();
    const JsonList first = sharedRuleAssessmentAttributes(d, review());
    // An empty first result would let the last check pass without showing anything, so the test
    // stops here unless there is one attribute to feed back.
    ASSERT_EQ(first.size(), 1u);
    d["validated_assessment_source_attributes"] = first;
    EXPECT_TRUE(sharedRuleAssessmentAttributes(d, review()).empty());
}

} // namespace
} // namespace fw
