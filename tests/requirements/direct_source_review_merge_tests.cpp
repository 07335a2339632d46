// Merging the reports of several accepted direct source reviews, and
// applying what they decided to the document: a flat contradiction between
// two reports blocks the pair everywhere, a mere disagreement is recorded
// and blocks nothing, and only pairs no conflict blocks reach the source
// associations.

#include "requirements/documents/accepted_direct_source_reviews.h"
#include "requirements/documents/direct_source_review_merge.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

// The occurrence and date-role relations default to UNKNOWN, so two decisions built with just an
// object relation can differ in that field alone and the outcome can be traced to it.
Json decision(const char* left, const char* right, const char* object, const char* occurrence = "UNKNOWN",
              const char* dateRole = "UNKNOWN")
{
    return Json{{"left_member_id", left},
                {"right_member_id", right},
                {"source_object_relation", object},
                {"occurrence_relation", occurrence},
                {"date_role_relation", dateRole}};
}

// Wraps a decision the way a review lists it under accepted_pairs. In the application tests below,
// the entries flagged source_object_only are the ones expected as edges, while the unflagged
// UNRESOLVED ones are expected as unresolved records.
Json accepted(const Json& pairDecision, bool sourceObjectOnly = false)
{
    return Json{{"decision", pairDecision}, {"source_object_only", sourceObjectOnly}, {"direct_action", false}};
}

// Takes the report's decisions and the accepted pairs separately because the merge uses them for
// different things: original_report is compared to produce records, and accepted_pairs is the list
// that gets filtered. A review with accepted pairs but no decisions therefore yields no records.
Json review(const char* sha, const JsonList& decisions, const JsonList& acceptedPairs)
{
    return Json{{"report_sha256", sha},
                {"original_report", {{"pair_decisions", decisions}}},
                {"accepted_pairs", acceptedPairs}};
}

JsonList pairsOf(const Json& merged)
{
    return dictionaryArrayValue(merged, "accepted_pairs");
}

// Each row merges one older review with one current review, then checks both the record written
// and what is left of the accepted pairs. Same against distinct is a conflict, for the source
// object as well as the occurrence. UNKNOWN or UNRESOLVED contradicts nothing, so a difference
// involving them is a disagreement, as is a differing date role.
TEST(DirectSourceReviewMerge, ConflictAgainstDisagreement)
{
    struct Case {
        const char* name;
        Json older;
        Json newer;
        const char* state; // nullptr: no record at all
    } cases[] = {
        {"identical decisions", decision("a", "b", "SAME_SOURCE_OBJECT"), decision("a", "b", "SAME_SOURCE_OBJECT"),
         nullptr},
        {"same and distinct source object", decision("a", "b", "SAME_SOURCE_OBJECT"),
         decision("a", "b", "DISTINCT_SOURCE_OBJECT"), "DIRECT_REVIEW_PAIR_CONFLICT_KEEP_SEPARATE"},
        {"swapped members still one pair", decision("a", "b", "SAME_SOURCE_OBJECT"),
         decision("b", "a", "DISTINCT_SOURCE_OBJECT"), "DIRECT_REVIEW_PAIR_CONFLICT_KEEP_SEPARATE"},
        {"same object against unresolved", decision("a", "b", "SAME_SOURCE_OBJECT"),
         decision("a", "b", "UNRESOLVED"), "DIRECT_REVIEW_PAIR_DISAGREEMENT_KEEP_REPORTS"},
        {"distinct occurrence against same event", decision("a", "b", "UNKNOWN", "DISTINCT_OCCURRENCE"),
         decision("a", "b", "UNKNOWN", "SAME_SOURCE_EVENT"), "DIRECT_REVIEW_PAIR_CONFLICT_KEEP_SEPARATE"},
        {"distinct occurrence against same action", decision("a", "b", "UNKNOWN", "SAME_DIRECT_STUDENT_ACTION"),
         decision("a", "b", "UNKNOWN", "DISTINCT_OCCURRENCE"), "DIRECT_REVIEW_PAIR_CONFLICT_KEEP_SEPARATE"},
        {"distinct occurrence against unknown", decision("a", "b", "UNKNOWN", "DISTINCT_OCCURRENCE"),
         decision("a", "b", "UNKNOWN", "UNKNOWN"), "DIRECT_REVIEW_PAIR_DISAGREEMENT_KEEP_REPORTS"},
        {"only the date role differs", decision("a", "b", "UNKNOWN", "UNKNOWN", "SAME_DATE"),
         decision("a", "b", "UNKNOWN", "UNKNOWN", "DIFFERENT_DATE"), "DIRECT_REVIEW_PAIR_DISAGREEMENT_KEEP_REPORTS"},
        {"another pair", decision("a", "b", "SAME_SOURCE_OBJECT"), decision("a", "c", "DISTINCT_SOURCE_OBJECT"),
         nullptr},
    };
    for (const Case& c : cases) {
        // Each decision is also accepted by its own review, so there is an entry for a conflict to
        // remove.
        const Json older = review("old", {c.older}, {accepted(c.older)});
        const Json current = review("new", {c.newer}, {accepted(c.newer)});
        // The current review comes first and the older ones follow as a list. This order decides
        // which hash lands in older_report_sha256 and which in newer_report_sha256.
        const MergedDirectSourceReviews merged = mergeDirectSourceReviews(current, {older});
        // Rows without a record stop before the pair counts, which would not fit them: with
        // identical same-object decisions the older review gives its copy up to the current one,
        // leaving 0 there instead of 1.
        if (!c.state) {
            EXPECT_TRUE(merged.records.empty()) << c.name;
            continue;
        }
        // Stops the test if the count is wrong, because records[0] is read right after.
        ASSERT_EQ(merged.records.size(), 1u) << c.name;
        // Wrapped in QLatin1String so that the characters are compared; == on two const char
        // pointers would compare addresses.
        const bool conflict = QLatin1String(c.state) == QLatin1String("DIRECT_REVIEW_PAIR_CONFLICT_KEEP_SEPARATE");
        // Compares the whole record, so an extra or missing member fails too. Both original
        // decisions are kept as given, with swapped members still swapped.
        EXPECT_EQ(merged.records[0], (Json{{"state", c.state},
                                           {"older_report_sha256", "old"},
                                           {"newer_report_sha256", "new"},
                                           {"older_decision", c.older},
                                           {"newer_decision", c.newer},
                                           {"pair_display_blocked", conflict},
                                           {"formal_task_permission", false}}))
            << c.name;
        // A conflict takes the pair from every review; a disagreement keeps
        // each review's own pair.
        EXPECT_EQ(pairsOf(merged.current).size(), conflict ? 0u : 1u) << c.name;
        // In the disagreement rows the current decision is UNRESOLVED or UNKNOWN about the object,
        // so the precedence of a same-object pair does not apply. A count of 1 here thus shows
        // that the disagreement itself removed nothing.
        EXPECT_EQ(pairsOf(merged.additional.at(0)).size(), conflict ? 0u : 1u) << c.name;
    }
}

// Three reviews with two differences: r1 and r2 contradict each other on a/b, while r1 and r3
// merely differ on c/d. No other two reviews decide the same pair, so exactly two records are
// expected.
TEST(DirectSourceReviewMerge, ConflictBlocksThePairInEveryReviewAndRecordsFollowReviewOrder)
{
    const Json ab = decision("a", "b", "SAME_SOURCE_OBJECT");
    const Json abDistinct = decision("a", "b", "DISTINCT_SOURCE_OBJECT");
    const Json cd = decision("c", "d", "UNRESOLVED");
    const Json cdOther = decision("c", "d", "UNKNOWN");
    const Json first = review("r1", {ab, cd}, {accepted(ab), accepted(cd)});
    // r2 reports a/b as distinct yet lists a same-object a/b as accepted. That gives the block
    // something to remove here, so the empty list checked at the end is a real result.
    const Json second = review("r2", {abDistinct}, {accepted(ab)});
    // The accepted c/d entry is UNRESOLVED, which takes no precedence, so r1 can keep its own copy
    // of it.
    const Json current = review("r3", {cdOther}, {accepted(cd)});
    const MergedDirectSourceReviews merged = mergeDirectSourceReviews(current, {first, second});
    ASSERT_EQ(merged.records.size(), 2u);
    EXPECT_EQ(merged.records[0]["older_report_sha256"], "r1");
    EXPECT_EQ(merged.records[0]["newer_report_sha256"], "r2");
    EXPECT_EQ(merged.records[0]["pair_display_blocked"], true);
    // The current review is compared last, so its record follows the one between r1 and r2.
    EXPECT_EQ(merged.records[1]["older_report_sha256"], "r1");
    EXPECT_EQ(merged.records[1]["newer_report_sha256"], "r3");
    EXPECT_EQ(merged.records[1]["pair_display_blocked"], false);
    // Blocking works pair by pair: r1 loses a/b and keeps c/d in the same list.
    EXPECT_EQ(pairsOf(merged.additional[0]), (JsonList{accepted(cd)}));
    EXPECT_TRUE(pairsOf(merged.additional[1]).empty());
    EXPECT_EQ(pairsOf(merged.current), (JsonList{accepted(cd)}));
}

// All the decision lists are empty here, so nothing is compared and no record arises. What changes
// the accepted pairs is the precedence of the current review alone.
TEST(DirectSourceReviewMerge, AnAdditionalReviewYieldsAPairTheCurrentReviewHoldsAsOneObject)
{
    const Json ab = decision("a", "b", "SAME_SOURCE_OBJECT");
    // The endpoints are swapped on purpose: b/a must be recognised as the pair a/b that the
    // current review holds.
    const Json ba = decision("b", "a", "SAME_SOURCE_OBJECT");
    const Json additional = review("r1", {}, {accepted(ba), accepted(decision("a", "c", "UNRESOLVED"))});
    const MergedDirectSourceReviews merged = mergeDirectSourceReviews(review("r2", {}, {accepted(ab)}), {additional});
    EXPECT_TRUE(merged.records.empty());
    EXPECT_EQ(pairsOf(merged.current), (JsonList{accepted(ab)}));
    EXPECT_EQ(pairsOf(merged.additional[0]), (JsonList{accepted(decision("a", "c", "UNRESOLVED"))}));

    // Only a same-object pair of the current review takes precedence.
    const MergedDirectSourceReviews unresolved =
        mergeDirectSourceReviews(review("r2", {}, {accepted(decision("a", "b", "UNRESOLVED"))}), {additional});
    // With a/b UNRESOLVED in the current review, the additional one keeps both b/a and a/c.
    EXPECT_EQ(pairsOf(unresolved.additional[0]).size(), 2u);
}

// Covers a merge without additional reviews: the current review comes back equal to its input,
// apart from a missing accepted_pairs, which is filled in.
TEST(DirectSourceReviewMerge, OnlyTheCurrentReviewLosesNothingAndAMissingListBecomesEmpty)
{
    const Json ab = decision("a", "b", "SAME_SOURCE_OBJECT");
    const Json current = review("r1", {ab}, {accepted(ab)});
    const MergedDirectSourceReviews alone = mergeDirectSourceReviews(current, {});
    EXPECT_TRUE(alone.records.empty());
    EXPECT_EQ(alone.current, current);
    Json bare = current;
    bare.erase("accepted_pairs");
    // The key is present as an empty array, so later steps can go through the list without first
    // asking whether it exists.
    EXPECT_EQ(mergeDirectSourceReviews(bare, {}).current["accepted_pairs"], Json::array());
}

// --- Application of the merged reviews to the document ----------------------

Json item(const char* id, const char* name)
{
    return Json{{"id", id}, {"name", name}, {"course_id", "c1"}};
}

// Holds items a, b and c, plus one gap from an earlier stage. That gap shows whether the
// application appends to the list or replaces it.
Json applicationDocument()
{
    return Json{{"items", Json::array({item("a", "Quiz A"), item("b", "Quiz B"), item("c", "Quiz C")})},
                {"gaps", Json::array({Json{{"state", "EARLIER_GAP"}}})}};
}

// Six accepted entries give three edges and one unresolved record: the timed pair twice, the pair
// with a missing member once, and b/c with c/b folded together. The last entry has no decision and
// leaves no trace.
TEST(AcceptedDirectSourceReviews, SettledPairsBecomeEdgesAndUnresolvedRecords)
{
    const Json sameAB = decision("a", "b", "SAME_SOURCE_OBJECT");
    const Json unresolvedBC = decision("b", "c", "UNRESOLVED");
    const Json unresolvedCB = decision("c", "b", "UNRESOLVED");
    // No item has the id zz, so this pair has one endpoint that cannot be looked up.
    const Json toMissing = decision("a", "zz", "SAME_SOURCE_OBJECT");
    Json timed = accepted(sameAB, true);
    timed["time_boundary_conflict"] = "CROSSES";
    Json untimed = accepted(toMissing, true);
    untimed.erase("time_boundary_conflict");
    const Json current = review("r1", {}, {timed, timed, accepted(unresolvedBC), accepted(unresolvedCB), untimed,
                                           Json{{"source_object_only", true}}});
    Json document = applicationDocument();
    // Changes the document in place; the empty list means that no additional review takes part.
    applyAcceptedDirectSourceReviews(document, current, {});
    const Json& associations = document["validated_source_associations"];
    EXPECT_EQ(associations["contract"], "validated-provisional-source-association-1");
    ASSERT_EQ(associations["edges"].size(), 3u);
    // The members are the document's own items, looked up by id and listed left before right. The
    // decision and the time boundary value are copied through, while the four permissions are
    // false even for an accepted same-object pair.
    EXPECT_EQ(associations["edges"][0], (Json{{"relation", "SOURCE_OBJECT_ASPECT"},
                                              {"occurrence_kind", "GENERAL_OBJECT"},
                                              {"left_id", "a"},
                                              {"right_id", "b"},
                                              {"members", {item("a", "Quiz A"), item("b", "Quiz B")}},
                                              {"direct_source_decision", sameAB},
                                              {"time_boundary_conflict", "CROSSES"},
                                              {"state", "AI_ADJUDICATED_SOURCE_OBJECT_ONLY"},
                                              {"formal_task_permission", false},
                                              {"canonical_permission", false},
                                              {"field_recovery_permission", false},
                                              {"grouping_permission", false}}));
    // A pair accepted twice gives two equal edges, unlike the unresolved records, which are
    // reduced to one per pair.
    EXPECT_EQ(associations["edges"][1], associations["edges"][0]);
    // An endpoint without an item is left out of the members, but the edge is still written.
    EXPECT_EQ(associations["edges"][2]["members"], Json::array({item("a", "Quiz A")}));
    // An entry that says nothing about a time boundary conflict gets false.
    EXPECT_EQ(associations["edges"][2]["time_boundary_conflict"], false);
    // Swapped members of one pair give one unresolved record only.
    EXPECT_EQ(associations["unresolved"], Json::array({Json{{"state", "AI_REVIEW_UNRESOLVED_OBJECT"},
                                                            {"names", {"Quiz B", "Quiz C"}},
                                                            {"left_id", "b"},
                                                            {"right_id", "c"},
                                                            {"direct_source_decision", unresolvedBC},
                                                            {"formal_task_permission", false},
                                                            {"canonical_permission", false},
                                                            {"field_recovery_permission", false}}}));
    // Asked with contains because operator[] on a const object must not be used for a key that is
    // absent.
    EXPECT_FALSE(associations.contains("direct_review_hold"));
    // Without a display the stage ends after the associations.
    EXPECT_FALSE(document.contains("validated_action_occurrence_display"));
    EXPECT_FALSE(document.contains("validated_semantic_adjudications"));
    EXPECT_FALSE(document.contains("direct_source_review_conflicts"));
    EXPECT_EQ(document["gaps"].size(), 1u);
}

// The reviews differ on both pairs, but only a/b is a contradiction. So a/b disappears before the
// edges are built, while b/c still reaches the unresolved list.
TEST(AcceptedDirectSourceReviews, APairAConflictBlocksGetsNoEdgeAndItsConflictIsAGap)
{
    const Json sameAB = decision("a", "b", "SAME_SOURCE_OBJECT");
    const Json distinctAB = decision("a", "b", "DISTINCT_SOURCE_OBJECT");
    const Json unresolvedBC = decision("b", "c", "UNRESOLVED");
    const Json otherBC = decision("b", "c", "UNKNOWN");
    const Json additional = review("r1", {distinctAB, otherBC}, {});
    // Without the opposing decision in r1, this a/b entry would become an edge, as in the test
    // above.
    Json current = review("r2", {sameAB, unresolvedBC}, {accepted(sameAB, true), accepted(unresolvedBC)});
    // A hold in the current review is what sets direct_review_hold on the associations; without
    // any, the key is absent.
    current["review_holds"] = Json::array({Json{{"member_id", "c"}}});
    Json document = applicationDocument();
    // A display lets the stage go on past the associations, so the steps after them are covered
    // here.
    document["validated_relation_display"] = Json{{"groups", Json::array()}};
    document["validated_semantic_adjudications"] = Json::array({Json{{"earlier", true}}});
    applyAcceptedDirectSourceReviews(document, current, {additional});

    const Json& associations = document["validated_source_associations"];
    // An empty array is expected, not an absent key.
    EXPECT_EQ(associations["edges"], Json::array());
    EXPECT_EQ(associations["unresolved"].size(), 1u);
    EXPECT_EQ(associations["direct_review_hold"], true);
    ASSERT_EQ(document["direct_source_review_conflicts"].size(), 2u);
    EXPECT_EQ(document["direct_source_review_conflicts"][0]["state"], "DIRECT_REVIEW_PAIR_CONFLICT_KEEP_SEPARATE");
    EXPECT_EQ(document["direct_source_review_conflicts"][1]["state"], "DIRECT_REVIEW_PAIR_DISAGREEMENT_KEEP_REPORTS");
    // Only the blocking conflict joins the gaps, after the earlier ones.
    EXPECT_EQ(document["gaps"],
              Json::array({Json{{"state", "EARLIER_GAP"}}, document["direct_source_review_conflicts"][0]}));
    // The relation display stood in for the missing action display.
    EXPECT_TRUE(document["validated_action_occurrence_display"].is_object());
    // The adjudication from the earlier stage is still there, and nothing was added to it.
    EXPECT_EQ(document["validated_semantic_adjudications"], Json::array({Json{{"earlier", true}}}));
}

// The two lists are treated differently: attributes are collected from every review, whereas
// grading applicability is taken from the current review alone.
TEST(AcceptedDirectSourceReviews, AttributesOfAllReviewsAndGradingApplicabilityOfTheCurrentOne)
{
    Json additional = review("r1", {}, {});
    additional["attributes"] = Json::array({Json{{"from", "r1"}}});
    // Names item b in the additional review, so any effect on b would show that the wrong review
    // was used.
    additional["grading_rule_applicability"] = Json::array({Json{{"member_id", "b"}, {"state", "UNRESOLVED"}}});
    Json current = review("r2", {}, {});
    current["attributes"] = Json::array({Json{{"from", "r2"}}});
    current["grading_rule_applicability"] = Json::array({Json{{"member_id", "a"}, {"state", "EXCLUDED_IN_SOURCE"}}});
    Json document = applicationDocument();
    document["validated_assessment_source_attributes"] = Json::array({Json{{"from", "document"}}});
    applyAcceptedDirectSourceReviews(document, current, {additional});
    // The order is fixed: the document's own entries, then the additional review's, then the
    // current review's.
    EXPECT_EQ(document["validated_assessment_source_attributes"],
              Json::array({Json{{"from", "document"}}, Json{{"from", "r1"}}, Json{{"from", "r2"}}}));
    // The entry is matched to its item by member_id and stored on that item.
    EXPECT_EQ(document["items"][0]["grading_policy_application"]["state"], "EXCLUDED_IN_SOURCE");
    EXPECT_FALSE(document["items"][1].contains("grading_policy_application"));
    // No pairs and no holds: the default associations object is written.
    EXPECT_EQ(document["validated_source_associations"]["edges"], Json::array());
    EXPECT_EQ(document["validated_source_associations"]["formal_task_permission"], false);
}

} // namespace
} // namespace fw
