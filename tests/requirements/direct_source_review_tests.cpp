/*
 * Runs validateDirectSourceReview on a golden review and on changed copies of it, and checks what
 * each change costs. Tests edit the golden's report, wrapper, source input or document first and
 * then call validated(), which passes golden.build() to the validator. A unit that fails its
 * checks appears in the result's held list with a state and a reason, while a fault in the lists
 * around the units is thrown as a PlatformError. Each test, and each table row, loads its own
 * golden, so changes never carry over.
 */
#include "direct_review_golden.h"
#include "requirements/reviews/direct_review_error.h"
#include "requirements/reviews/direct_source_review.h"

#include <gtest/gtest.h>

#include <QFile>
#include <cstdlib>
#include <functional>
#include <iostream>

using namespace fw;
using fw::test::GoldenDirectReview;

namespace {

// Calls build() anew each time, so a test may validate, edit the golden further and validate
// again.
Json validated(const GoldenDirectReview& golden)
{
    return validateDirectSourceReview(golden.build(), golden.document);
}

} // namespace

// Passes the loaded wrapper itself instead of build(), so the stored input is checked against the
// stored record.
TEST(DirectSourceReview, GoldenWrapperGivesTheGoldenRecord)
{
    const GoldenDirectReview golden = GoldenDirectReview::load();
    const Json result = validateDirectSourceReview(golden.wrapper, golden.document);
    // With the variable set to a path, the actual record is written there before the comparison,
    // so a run that fails below still leaves the new record behind.
    if (const char* out = std::getenv("FW_WRITE_DIRECT_REVIEW_GOLDEN")) {
        QFile file(QString::fromLocal8Bit(out));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(result.dump(2) + "\n"));
    }
    const Json expected = fw::test::readGoldenJson("expected.json");
    // The whole record, with a readable patch from expected to actual.
    EXPECT_EQ(result, expected) << Json::diff(expected, result).dump(2);
    // Counted apart from the comparison, so a member added to both the result and expected.json is
    // still noticed.
    EXPECT_EQ(result.size(), 21u);
}

namespace {

// Returns a reference into the report, so that an edit through it changes the golden itself. The
// helpers below do the same.
Json& decisionP1(GoldenDirectReview& g)
{
    return g.report["pair_decisions"][0];
}

Json& contextReview(GoldenDirectReview& g)
{
    return g.report["occurrence_context_reviews"][0];
}

// The hold table uses index 0 for the rule that is applied and index 1 for the exclusion.
Json& ruleReview(GoldenDirectReview& g, int i)
{
    return g.report["rule_membership_reviews"][i];
}

// Collects the reasons of one state in the order of the held list. Holds of other states are left
// out, so a row need not know about side effects on other kinds of unit.
std::vector<std::string> reasonsHeld(const Json& result, const char* state)
{
    std::vector<std::string> reasons;
    for (const Json& entry : result["held"]) {
        // Json compares its text with the characters of state, not with the pointer.
        if (entry["state"] == state)
            reasons.push_back(entry["reason"]);
    }
    return reasons;
}

// A null change leaves the golden as it is, which gives the baseline row of each kind. The reasons
// are the full list expected for that state, in order.
struct HoldRow {
    const char* name;
    std::function<void(GoldenDirectReview&)> change;
    const char* state;
    std::vector<std::string> reasons;
};

// One state for each kind of unit: a pair decision, an occurrence context review and a rule
// membership review. A held action claim has a fourth state, which is written out in its row.
const char* const kSeparate = "HELD_KEEP_SEPARATE";
const char* const kContext = "HELD_KEEP_CONTEXT_CANDIDATE";
const char* const kRule = "HELD_KEEP_RULE_UNKNOWN";

// One change per row, and the holds of its kind that the review then
// carries. The golden's second pair decision names the first pair again,
// so it is always held with "pair endpoints".
const HoldRow kHoldRows[] = {
    {"golden", nullptr, kSeparate, {"pair endpoints"}},
    {"no claim context", [](GoldenDirectReview& g) { decisionP1(g)["full_context_block_ids"] = Json::array(); }, kSeparate,
     {"complete claim context", "pair endpoints"}},
    {"no reason", [](GoldenDirectReview& g) { decisionP1(g)["reason"] = ""; }, kSeparate,
     {"pair reasoning", "pair endpoints"}},
    {"a held question",
     [](GoldenDirectReview& g) {
         // The hold names question q1, not a pair, and still reaches the first pair decision.
         g.wrapper["review_holds"] = Json::array({{{"question_id", "q1"}, {"reason", "r"}, {"authority", "a"}}});
     },
     kSeparate, {"independent review hold", "pair endpoints"}},
    {"a reference listed twice",
     [](GoldenDirectReview& g) { decisionP1(g)["left_owned_reference_ids"]["object"] = {"r1", "r1"}; }, kSeparate,
     {"eligible owned refs", "pair endpoints"}},
    {"the other member's name", [](GoldenDirectReview& g) { decisionP1(g)["left_owned_reference_ids"]["object"] = {"r3"}; },
     kSeparate, {"foreign reference/dimension", "pair endpoints"}},
    {"date no longer in the member's evidence",
     [](GoldenDirectReview& g) { g.document["items"][0]["evidence"].erase(1); }, kSeparate,
     {"current own field proof", "pair endpoints"}},
    {"context from another source than the proof",
     [](GoldenDirectReview& g) { g.sourceInput["candidates"][0]["proof"] = {"b2"}; }, kSeparate,
     {"context source", "pair endpoints"}},
    {"no own name", [](GoldenDirectReview& g) { decisionP1(g)["left_owned_reference_ids"]["object"] = Json::array(); },
     kSeparate, {"own object/context required", "pair endpoints"}},
    {"right side without context or review",
     [](GoldenDirectReview& g) { decisionP1(g)["right_owned_reference_ids"]["context"] = Json::array(); }, kSeparate,
     {"body context review required", "pair endpoints"}},
    {"left side's body review without its own action",
     [](GoldenDirectReview& g) { decisionP1(g)["left_owned_reference_ids"]["context"] = Json::array(); }, kSeparate,
     {"body own action/time required", "pair endpoints"}},
    {"members of other scopes",
     [](GoldenDirectReview& g) {
         // The second member's targets stand in three places. Changing them together keeps those
         // copies equal, so the difference left to report is the one between the two members.
         g.document["items"][1]["targets"] = {"quiz-2"};
         g.sourceInput["candidates"][1]["targets"] = {"quiz-2"};
         g.sourceInput["complete_source_context"]["candidate_inventory"][1]["targets"] = {"quiz-2"};
     },
     kSeparate, {"scope conflict", "pair endpoints"}},
    {"same action of two objects",
     [](GoldenDirectReview& g) {
         // Claiming one action for two distinct objects holds the whole pair. In the next row the
         // object relation is left alone, and just the action claim is held, under a state of its
         // own.
         decisionP1(g)["occurrence_relation"] = "SAME_DIRECT_STUDENT_ACTION";
         decisionP1(g)["source_object_relation"] = "DISTINCT_SOURCE_OBJECT";
     },
     kSeparate, {"unsupported object fallback", "pair endpoints"}},
    {"same action without the left member's action",
     [](GoldenDirectReview& g) { decisionP1(g)["occurrence_relation"] = "SAME_DIRECT_STUDENT_ACTION"; },
     "HELD_KEEP_ACTION_SEPARATE", {"DIRECT_REVIEW_BILATERAL_ACTION_REQUIRED"}},

    {"golden context", nullptr, kContext, {}},
    {"context without blocks", [](GoldenDirectReview& g) { contextReview(g)["context_block_ids"] = Json::array(); },
     kContext, {"complete claim context"}},
    {"context not supported", [](GoldenDirectReview& g) { contextReview(g)["association"] = "NOT_SUPPORTED"; }, kContext,
     {"own located context"}},
    {"context label no longer quoted",
     [](GoldenDirectReview& g) { g.document["items"][0]["occurrence_context_candidate"] = {{"label", "Monday"}}; },
     kContext, {"current context changed"}},
    {"context reference listed twice",
     [](GoldenDirectReview& g) { contextReview(g)["member_owned_reference_ids"] = {"r7", "r7"}; }, kContext,
     {"eligible owned refs"}},

    {"golden rules", nullptr, kRule, {}},
    {"rule applied without support", [](GoldenDirectReview& g) { ruleReview(g, 0)["membership"] = "NOT_SUPPORTED"; },
     kRule, {"rule applicability"}},
    {"rule condition of an unknown block", [](GoldenDirectReview& g) { ruleReview(g, 0)["condition_block_ids"] = {"b8"}; },
     kRule, {"condition source"}},
    {"conditional rule without conditions",
     [](GoldenDirectReview& g) { ruleReview(g, 0)["application"] = "CONDITIONAL_IN_SOURCE"; }, kRule, {"rule condition"}},
    {"exclusion without its exception blocks",
     [](GoldenDirectReview& g) { ruleReview(g, 1)["condition_block_ids"] = Json::array(); }, kRule,
     {"complete claim context"}},
};

} // namespace

// Each row checks that a faulty unit is held under the expected reason and that the rest of the
// review still comes through.
TEST(DirectSourceReview, EachFailedUnitIsHeldWithItsReason)
{
    for (const HoldRow& row : kHoldRows) {
        SCOPED_TRACE(row.name);
        GoldenDirectReview golden = GoldenDirectReview::load();
        if (row.change)
            row.change(golden);
        Json result;
        // A refusal is reported for its row and the loop moves on, so one row that throws does not
        // hide the results of those after it.
        try {
            result = validated(golden);
        } catch (const PlatformError& error) {
            ADD_FAILURE() << "refused: " << error.localizedDescription().toStdString();
            continue;
        }
        // Compares the complete list, so an unexpected extra hold of this state fails as well as a
        // missing one.
        EXPECT_EQ(reasonsHeld(result, row.state), row.reasons);
        // A held unit never takes the constant members with it.
        EXPECT_EQ(result["formal_task_permission"], false);
        // The coverage is PARTIAL in the unchanged golden rows too, so it does not depend on the
        // change.
        EXPECT_EQ(result["source_coverage"], "PARTIAL");
    }
}

// These faults concern how the units are listed, not a single unit, so the validator throws
// instead of holding something. The first string of each row is both its name and the exact error
// text expected.
TEST(DirectSourceReview, ListChecksAroundTheUnitsRefuseTheWholeReview)
{
    const std::pair<const char*, std::function<void(GoldenDirectReview&)>> rows[] = {
        {"duplicate identifier", [](GoldenDirectReview& g) { g.report["pair_decisions"][1]["id"] = "p1"; }},
        {"decision coverage", [](GoldenDirectReview& g) { g.report["question_reviews"][0]["pair_decision_ids"].push_back("p9"); }},
    };
    for (const auto& [message, change] : rows) {
        SCOPED_TRACE(message);
        GoldenDirectReview golden = GoldenDirectReview::load();
        change(golden);
        try {
            validated(golden);
            // Reached only if the validator did not throw. ADD_FAILURE records the failure without
            // throwing, so the handler below does not see it.
            ADD_FAILURE() << "accepted";
        } catch (const PlatformError& error) {
            EXPECT_EQ(error.domain(), directSourceReviewErrorDomain);
            EXPECT_EQ(error.localizedDescription().toStdString(), message);
        }
    }
}

// An action claim that fails does not take the object pair with it: the pair stays accepted,
// reduced to its source object.
TEST(DirectSourceReview, ActionHoldKeepsTheObjectPairAccepted)
{
    GoldenDirectReview golden = GoldenDirectReview::load();
    // The first pair lacks the left member's own action, and this relation needs one on both
    // sides.
    decisionP1(golden)["occurrence_relation"] = "SAME_DIRECT_STUDENT_ACTION";
    const Json result = validated(golden);
    ASSERT_EQ(result["accepted_pairs"].size(), 1u);
    const Json& pair = result["accepted_pairs"][0];
    // The accepted pair itself carries the reason, so a reader can tell a withheld action from one
    // that was never claimed.
    EXPECT_EQ(pair["action_hold_reason"], "DIRECT_REVIEW_BILATERAL_ACTION_REQUIRED");
    EXPECT_EQ(pair["source_object_display_permission"], true);
    EXPECT_EQ(pair["action_occurrence_permission"], false);
    EXPECT_EQ(pair["direct_action"], false);
    EXPECT_EQ(pair["source_object_only"], true);
}

// The expanded context adds one top-level member to the usual 21 and marks every attribute with
// the scope of its evidence.
TEST(DirectSourceReview, ExpandedContextIsTheTwentySecondMemberAndScopesEveryAttribute)
{
    GoldenDirectReview golden = GoldenDirectReview::load();
    // Has to come before validated(), which builds the input from the golden as it stands at that
    // moment.
    golden.addExpandedContext();
    const Json result = validated(golden);
    EXPECT_EQ(result.size(), 22u);
    EXPECT_EQ(result["expanded_source_context_rebound"]["contract"], "validated-expanded-source-context-1");
    // Without this check the loop would pass on an empty list and prove nothing.
    ASSERT_FALSE(result["attributes"].empty());
    for (const Json& attribute : result["attributes"]) {
        EXPECT_EQ(attribute["source_evidence_scope"], "ORIGINAL_CAPTURE_CONTEXT");
        EXPECT_EQ(attribute["endpoint_reference_inheritance"], false);
    }
    // Without it, no attribute carries the scope.
    const Json plain = validated(GoldenDirectReview::load());
    for (const Json& attribute : plain["attributes"])
        EXPECT_FALSE(attribute.contains("source_evidence_scope"));
}

// Emptying the right side's context alone gets the pair held with "body context review required",
// as the table shows. Here a context review of m2 and a located capture are added, and together
// they let the pair be accepted.
TEST(DirectSourceReview, SideWithoutContextTakesItsMembersBodyReview)
{
    GoldenDirectReview golden = GoldenDirectReview::load();
    decisionP1(golden)["right_owned_reference_ids"]["context"] = Json::array();
    // The review quotes block b2 and owns r4, which the pair's right side owns as well; these are
    // the values expected in the body context below.
    golden.report["occurrence_context_reviews"].push_back(
        Json{{"member_id", "m2"},
             {"context_block_ids", {"b2"}},
             {"association", "SUPPORTED_LOCATED_OCCURRENCE_CONTEXT"},
             {"reason", "The assignment page is Quiz 1's own body."},
             {"member_owned_reference_ids", {"r4"}},
             {"unknowns", Json::array()}});
    // The located capture of the assignment page's heading.
    golden.document["saved_source_reviews"][1]["source_type"] = "page";
    const Json result = validated(golden);

    ASSERT_EQ(result["accepted_pairs"].size(), 1u);
    // Filed under "right" because that is the side whose own context was emptied.
    const Json& body = result["accepted_pairs"][0]["owned_body_context"]["right"];
    EXPECT_EQ(body["member_id"], "m2");
    EXPECT_EQ(body["source_block_ids"], Json::array({"b2"}));
    // The pair's references and the review's are kept apart: the pair side brings r3 and r4, the
    // review just r4.
    EXPECT_EQ(body["pair_owned_reference_ids"], Json::array({"r3", "r4"}));
    EXPECT_EQ(body["review_owned_reference_ids"], Json::array({"r4"}));
    EXPECT_EQ(body["evidence_origin"], "CURRENT_OWNED_CAPTURED_BODY_AND_RETURNED_CONTEXT_REVIEW");
    EXPECT_EQ(body["action_discrimination_only"], true);
    EXPECT_EQ(body["source_quotes"][0]["excerpt"], "Quiz 1: submit your answers online in the quiz tool.");
    EXPECT_FALSE(body.contains("complete_review_other_source_block_ids"));

    // The quoted body becomes the member's requirement evidence.
    std::vector<Json> proofs;
    // Picks the requirement attributes out by kind; exactly one may come from the body of m2.
    for (const Json& attribute : result["attributes"]) {
        if (attribute["kind"] == "SOURCE_REQUIREMENT")
            proofs.push_back(attribute);
    }
    ASSERT_EQ(proofs.size(), 1u);
    EXPECT_EQ(proofs[0]["owner_member_ids"], Json::array({"m2"}));
    EXPECT_EQ(proofs[0]["source_body_evidence"], true);
    // The attribute carries the same proof as the accepted pair, so the two cannot tell different
    // stories about the body.
    EXPECT_EQ(proofs[0]["body_context_proof"], body);
    EXPECT_EQ(proofs[0]["quote"], body["source_quotes"][0]["excerpt"]);

    // The same review locates no session of m2, so as an occurrence
    // context of its own it is held.
    EXPECT_EQ(reasonsHeld(result, kContext), std::vector<std::string>{"own located context"});

    // Without a located capture the body is not current owned text.
    golden.document["saved_source_reviews"][1].erase("source_type");
    // Validates the same golden again, now without the source type. The added context review is
    // still there, so the lost capture alone makes the pair fail.
    EXPECT_EQ(reasonsHeld(validated(golden), kSeparate),
              (std::vector<std::string>{"current owned captured body required", "pair endpoints"}));
}
