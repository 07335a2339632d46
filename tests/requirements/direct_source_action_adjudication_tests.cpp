// One validated direct source review carried into the action-occurrence
// display: source-object pairs become navigation relations, direct-action
// pairs become pinned adjudications whose members share one group, and a
// pair that could not be shown together is held with its reason.

#include "requirements/reviews/canonical_json.h"
#include "requirements/reviews/direct_source_action_adjudication.h"

#include <functional>
#include <gtest/gtest.h>

namespace fw {
namespace {

// The id and original_id are surplus on purpose, since the adjudication must drop them. The
// offsets are fixed at 0 and 4, which fits "Quiz" but not the six letters of "submit"; pairs built
// this way are still accepted, so the tests do not rely on offsets matching the quote length.
Json reference(const char* block, const char* quote, const char* field)
{
    return Json{{"id", "r"}, {"block", block}, {"quote", quote}, {"field", field}, {"start", 0}, {"end", 4},
                {"original_id", "m"}};
}

// Builds one member's owned references, one list for each of the four aspects. With withContext
// false the context list is present but empty, and such a side is usable only if the pair supplies
// an owned_body_context for it.
Json side(const char* block, bool withContext = true)
{
    return Json{{"object", {reference(block, "Quiz", "name")}},
                {"action", {reference(block, "submit", "requirement")}},
                {"time", {reference(block, "Friday", "date")}},
                {"context", withContext ? Json::array({reference(block, "online", "context")}) : Json::array()}};
}

// Both pair builders use this same decision, including its occurrence relation. Which way a pair
// goes therefore depends on the flags around the decision, not on the occurrence relation inside
// it.
Json decision(const char* left, const char* right, const char* object = "SAME_SOURCE_OBJECT")
{
    return Json{{"id", std::string("p-") + left + right},
                {"left_member_id", left},
                {"right_member_id", right},
                {"source_object_relation", object},
                {"occurrence_relation", "SAME_DIRECT_STUDENT_ACTION"}};
}

// The left side cites b1 and the right side b2, so swapped or merged sides would be visible in the
// resulting record.
Json directPair(const char* left, const char* right)
{
    return Json{{"decision", decision(left, right)},
                {"direct_action", true},
                {"source_object_only", false},
                {"owned_refs", {{"left", side("b1")}, {"right", side("b2")}}}};
}

// Has no owned_refs, because a navigation relation is built from the decision and the items' name
// evidence alone.
Json objectPair(const char* left, const char* right)
{
    return Json{{"decision", decision(left, right)},
                {"direct_action", false},
                {"source_object_only", true},
                {"source_positions_only", false}};
}

// The two pins are plain marker strings. They only have to reappear unchanged in the output, so
// they need not be real digests.
Json review(const JsonList& pairs)
{
    return Json{{"report_sha256", "report-pin"},
                {"source_input_sha256", "input-pin"},
                {"provenance", {{"mode", "AI_DIRECT_SOURCE_REVIEW"}, {"reviewer", {{"name", "course-reviewer"}}}}},
                {"accepted_pairs", pairs}};
}

// The date evidence comes before the name evidence, so code that took the first entry instead of
// looking for the name field would fail the proof comparison.
Json item(const char* id)
{
    return Json{{"id", id},
                {"name", std::string("Quiz ") + id},
                {"evidence", Json::array({Json{{"field", "date"}, {"excerpt", "d"}},
                                          Json{{"field", "name"}, {"excerpt", std::string("name of ") + id}}})}};
}

// Each group starts with a single member and no relations; any merge seen in a result was
// therefore made by the adjudication.
Json group(const char* id, const char* lane = "PRIMARY")
{
    return Json{{"lane", lane}, {"member_ids", {id}}, {"members", {item(id)}}, {"relations", Json::array()}};
}

// Tests that need an unknown member use an id outside these three.
const JsonList kItems{item("a"), item("b"), item("c")};

Json display(const JsonList& groups)
{
    return Json{{"groups", groups}, {"source_aspect_navigation_relations", Json::array()}};
}

TEST(DirectSourceActionAdjudication, OnlySameObjectOnlyPairsBecomeNavigationRelations)
{
    // Each case edits a fresh navigable pair in one place, so a refusal can be traced to that
    // edit.
    struct Case {
        const char* name;
        std::function<void(Json&)> change;
        bool navigates;
    } cases[] = {
        {"a same-object-only pair", [](Json&) {}, true},
        {"direct action absent", [](Json& p) { p.erase("direct_action"); }, false},
        {"direct action 0, not the boolean", [](Json& p) { p["direct_action"] = 0; }, false},
        {"source positions only", [](Json& p) { p["source_positions_only"] = true; }, false},
        {"an unresolved object", [](Json& p) { p["decision"]["source_object_relation"] = "UNRESOLVED"; }, false},
        {"not source object only", [](Json& p) { p["source_object_only"] = false; }, false},
    };
    for (const Case& c : cases) {
        // The left member is a known item and the right one is not, so a single relation shows
        // both a filled and an empty name reference.
        Json pair = objectPair("a", "zz");
        c.change(pair);
        // Only a has a group. The relation still appears, so navigation does not require both
        // members to be on display.
        const auto result = adjudicateDirectSourceActions(review({pair}), display({group("a")}), kItems, {});
        const JsonList relations = dictionaryArrayValue(result.display, "source_aspect_navigation_relations");
        // ASSERT stops here on a wrong count, because the comparison below reads the first
        // element.
        ASSERT_EQ(relations.size(), c.navigates ? 1u : 0u) << c.name;
        // Holds for the refused pairs too: a pair that fails the navigation conditions does not
        // turn into an adjudication instead.
        EXPECT_TRUE(result.semanticAdjudications.empty()) << c.name;
        if (!c.navigates)
            continue;
        // The right member names no item: its name reference is empty.
        EXPECT_EQ(relations[0], (Json{{"relation_type", "SAME_OBJECT_ASPECTS"},
                                      {"left_id", "a"},
                                      {"right_id", "zz"},
                                      {"state", "AI_ADJUDICATED_SOURCE_OBJECT_ONLY"},
                                      {"direct_source_decision", pair["decision"]},
                                      {"proof",
                                       {{"left", {{"name_ref", {{"field", "name"}, {"excerpt", "name of a"}}}}},
                                        {"right", {{"name_ref", Json::object()}}}}},
                                      {"report_sha256", "report-pin"},
                                      {"source_input_sha256", "input-pin"},
                                      {"formal_task_permission", false},
                                      {"canonical_permission", false},
                                      {"field_recovery_permission", false},
                                      {"grouping_permission", false}}));
    }
}

TEST(DirectSourceActionAdjudication, ADirectActionPairIsPinnedAndItsMembersShareOneGroup)
{
    Json pair = directPair("a", "b");
    // The right side loses its own context, which forces the use of the body context supplied
    // next. The left side keeps its context, so both routes are exercised in one pair.
    pair["owned_refs"]["right"] = side("b2", false);
    pair["owned_body_context"] = Json{
        {"right",
         {{"source_block_ids", {"b7", "b8", "b9"}}, {"source_quotes", {{{"excerpt", "abc"}}, {{"excerpt", "课程"}}}}}}};
    const Json theReview = review({pair});
    const auto result = adjudicateDirectSourceActions(theReview, display({group("a"), group("b")}), kItems, {});

    ASSERT_EQ(result.semanticAdjudications.size(), 1u);
    const Json& typed = result.semanticAdjudications[0];
    EXPECT_EQ(typed["contract"], "typed-action-semantic-adjudication-1");
    EXPECT_EQ(typed["state"], "AI_ADJUDICATED_DIRECT_OCCURRENCE");
    // Permission is true because both members ended in one group, as the group checks at the end
    // of this test confirm. The lane test below shows the same kind of pair without it.
    EXPECT_EQ(typed["pair_display_permission"], true);
    EXPECT_EQ(typed["reasons"], Json::array());
    EXPECT_EQ(typed["provenance_mode"], "AI_DIRECT_SOURCE_REVIEW");
    EXPECT_EQ(typed["candidate_ids"], Json::array({"a", "b"}));
    const Json& record = typed["adjudication"];
    // The digest covers the decision alone, not the whole pair, so flags and references can differ
    // without changing the proposal. Both the proposal and the claim field carry this value.
    const std::string proposal = canonicalJSONSHA256(pair["decision"]).toStdString();
    EXPECT_EQ(proposal.size(), 64u);
    EXPECT_EQ(record["proposal_sha256"], proposal);
    EXPECT_EQ(record["direct_report_claim_sha256"], proposal);
    EXPECT_EQ(record["provenance_sha256"], canonicalJSONSHA256(theReview["provenance"]).toStdString());
    EXPECT_EQ(record["reviewer"], (Json{{"name", "course-reviewer"}}));
    EXPECT_EQ(record["verdict"], "SUPPORTED_ACTION_OCCURRENCE");
    EXPECT_EQ(record["semantic_authority"], "ADJUDICATED_AI_JUDGMENT_NOT_DETERMINISTIC_PROOF");
    // The two sizes pin the full key sets. A field added to the record or to its wrapper fails
    // here even though the named fields above still match.
    EXPECT_EQ(record.size(), 17u);
    EXPECT_EQ(typed.size(), 11u);
    // The general form keeps exactly the five members of each reference.
    EXPECT_EQ(record["owned_refs"]["left"]["object"],
              (Json{{"label", "Quiz"},
                    {"refs", {{{"block", "b1"}, {"quote", "Quiz"}, {"field", "name"}, {"start", 0}, {"end", 4}}}}}));
    // The body context pairs three blocks with two quotes, ends counted in
    // Unicode scalars.
    const Json& context = record["owned_refs"]["right"]["context"];
    // The label is the first quote. There are three blocks and two quotes, so pairing stops at the
    // shorter list and b9 gets no reference.
    EXPECT_EQ(context["label"], "abc");
    EXPECT_EQ(context["body_context_proof"], pair["owned_body_context"]["right"]);
    // "课程" is two Unicode scalars but six bytes in UTF-8, so an end of 2 shows that bytes are not
    // what is counted. Each reference also names its origin, which separates it from context that
    // came with the pair.
    EXPECT_EQ(context["refs"], Json::array({Json{{"block", "b7"}, {"quote", "abc"}, {"field", "context"}, {"start", 0},
                                                 {"end", 3}, {"evidence_origin", "CURRENT_OWNED_SOURCE_BODY"}},
                                            Json{{"block", "b8"}, {"quote", "课程"}, {"field", "context"}, {"start", 0},
                                                 {"end", 2}, {"evidence_origin", "CURRENT_OWNED_SOURCE_BODY"}}}));

    const JsonList groups = dictionaryArrayValue(result.display, "groups");
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0]["member_ids"], Json::array({"a", "b"}));
    // The relation inside the merged group holds the same record as the returned adjudication, so
    // what is displayed can be traced back to its proof.
    EXPECT_EQ(groups[0]["relations"][0]["proof"]["record"], record);
    EXPECT_EQ(result.display["primary_groups"], 1);
    // The two groups from before the merge are kept, so the original arrangement can still be read
    // after they became one.
    EXPECT_EQ(result.display["original_direct_source_group_history"].size(), 2u);
}

TEST(DirectSourceActionAdjudication, APairThatCannotShareAGroupIsHeldAndBothRepeatsAreReturned)
{
    // b sits in another lane: no merge, so both typed records are held.
    const auto apart = adjudicateDirectSourceActions(
        review({directPair("a", "b"), directPair("b", "a")}),
        display({group("a"), group("b", "SOURCE_CONTEXT_REVIEW")}), kItems, {});
    // The second pair is the first with its sides swapped. Both records come back; they are not
    // folded into one.
    ASSERT_EQ(apart.semanticAdjudications.size(), 2u);
    for (const Json& typed : apart.semanticAdjudications) {
        // The judgment is still returned when it cannot be shown, with permission withdrawn and
        // one reason saying why. A caller must check the permission and not just the presence of a
        // record.
        EXPECT_EQ(typed["pair_display_permission"], false);
        EXPECT_EQ(typed["reasons"], Json::array({"DIRECT_REVIEW_CLIQUE_NOT_CONSUMED_KEEP_MEMBERS"}));
    }
    // Each lane has its own count, and both groups remain where they were.
    EXPECT_EQ(apart.display["primary_groups"], 1);
    EXPECT_EQ(apart.display["source_context_review_groups"], 1);
    // The history key is written only when groups were merged, so its absence means the groups are
    // the original ones.
    EXPECT_FALSE(apart.display.contains("original_direct_source_group_history"));

    // Already one group: the pair stays permitted. The later of two
    // repeats is the one the group's relation carries.
    Json together = group("a");
    // Puts both members into the group before the call, so there is nothing left to merge and
    // permission must come from their already being together.
    together["member_ids"] = Json::array({"a", "b"});
    together["members"] = Json::array({item("a"), item("b")});
    const auto shown = adjudicateDirectSourceActions(review({directPair("a", "b"), directPair("b", "a")}),
                                                     display({together}), kItems, {});
    ASSERT_EQ(shown.semanticAdjudications.size(), 2u);
    EXPECT_EQ(shown.semanticAdjudications[0]["pair_display_permission"], true);
    EXPECT_EQ(shown.semanticAdjudications[1]["pair_display_permission"], true);
    // The ids follow the left and right of each decision and are not sorted, so the repeat reads
    // b, a.
    EXPECT_EQ(shown.semanticAdjudications[1]["candidate_ids"], Json::array({"b", "a"}));
}

// A direct-action pair that lacks a shape the validated review guarantees
// is skipped whole: no record is written from part of it.
TEST(DirectSourceActionAdjudication, APairBreakingTheValidatedShapesIsSkippedWhole)
{
    // Every change breaks one part of a pair that would otherwise be accepted and merge a with b.
    struct Case {
        const char* name;
        std::function<void(Json&)> change;
    } cases[] = {
        {"no decision", [](Json& p) { p.erase("decision"); }},
        {"no owned references", [](Json& p) { p.erase("owned_refs"); }},
        {"a side that is no object", [](Json& p) { p["owned_refs"]["right"] = Json::array(); }},
        {"no object reference", [](Json& p) { p["owned_refs"]["left"]["object"] = Json::array(); }},
        {"time that is no list", [](Json& p) { p["owned_refs"]["left"]["time"] = "Friday"; }},
        {"no context and no body context", [](Json& p) { p["owned_refs"]["left"]["context"] = Json::array(); }},
        {"a body context without quotes",
         [](Json& p) {
             // The context has to be emptied first, since otherwise the side would be complete
             // without any body context. One block id with no quotes gives no reference, so the
             // side stays without context.
             p["owned_refs"]["left"]["context"] = Json::array();
             p["owned_body_context"] = Json{{"left", {{"source_block_ids", {"b1"}}, {"source_quotes", Json::array()}}}};
         }},
        {"a reference without its end", [](Json& p) { p["owned_refs"]["right"]["action"][0].erase("end"); }},
    };
    // Serves as input and as the expected result: with the pair skipped, no merge may happen and
    // the groups must come back equal.
    const Json groups = display({group("a"), group("b")});
    for (const Case& c : cases) {
        // The pair is rebuilt for each case, because the changes erase or overwrite parts of it.
        Json pair = directPair("a", "b");
        c.change(pair);
        const auto result = adjudicateDirectSourceActions(review({pair}), groups, kItems, {});
        EXPECT_TRUE(result.semanticAdjudications.empty()) << c.name;
        EXPECT_EQ(result.display["groups"], groups["groups"]) << c.name;
    }
}

TEST(DirectSourceActionAdjudication, AReviewWithoutPairsStillRecountsTheGroups)
{
    Json before = display({group("a"), group("b", "SOURCE_CONTEXT_REVIEW"), group("c", "SOURCE_CONTEXT_REVIEW")});
    // A wrong count is planted so that the test can tell recounting from copying the old value: 7
    // must become 1, the number of PRIMARY groups.
    before["primary_groups"] = 7;
    const auto result = adjudicateDirectSourceActions(review({}), before, kItems, {});
    EXPECT_TRUE(result.semanticAdjudications.empty());
    EXPECT_EQ(result.display["primary_groups"], 1);
    // This count was not in the input at all, so it is added, not just corrected.
    EXPECT_EQ(result.display["source_context_review_groups"], 2);
    EXPECT_FALSE(result.display.contains("original_direct_source_group_history"));
}

} // namespace
} // namespace fw
