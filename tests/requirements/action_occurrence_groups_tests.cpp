// The action-occurrence display: small displays of one-member groups and
// adjudication rows show which pairs are merged, which anchors become one
// derived group, and which rows are held with which reason.

#include "requirements/reviews/action_occurrence_groups.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

// The first display warning depends on the row's provenance: this text for an independent
// verifier, the next one for an evaluation fixture. The three texts after them are the second
// warning, one each for a pair, a hub and a complementary group.
const char* const kJudgment = "AI 语义裁决 · 来源含义判断，非机械事实证明";
const char* const kFixture = "AI 语义裁决 · 评估 fixture，非自动生产裁决";
const char* const kPairKeeps = "两份记录各自的字段、条件与个人 UNKNOWN 保留。";
const char* const kHubKeeps = "每条动作关系分别经过来源裁决；时间、要求、条件仍归属原记录，个人 UNKNOWN 保留。";
const char* const kComplementKeeps = "来源证据互补；时间、要求、条件仍各自归属原记录，个人 UNKNOWN 保留。";

// Every record has the same due date, 5 March 2026, so members agree until a test changes one of
// them.
Json memberRecord(const std::string& id)
{
    return Json{{"id", id},
                {"course_id", "101"},
                {"kind_candidate", "COURSE_ACTION"},
                {"source_period_candidates",
                 Json::array({Json{{"role", "SOURCE_DUE_DATE"}, {"normalized", {{"year", 2026}, {"month", 3}, {"day", 5}}}}})}};
}

// Derives member_ids from the members, so the two lists start out in the same order, and writes
// the detail arrays even when they are empty.
Json group(const char* lane, const JsonList& members)
{
    Json ids = Json::array();
    for (const Json& m : members)
        ids.push_back(m["id"]);
    return Json{{"lane", lane},
                {"member_ids", ids},
                {"members", members},
                {"relations", Json::array()},
                {"requirement_aspects", Json::array()},
                {"source_object_grading_aspects", Json::array()}};
}

// A side without a time keeps the time member but gives it an empty label and no references. Apart
// from that, every side is identical, so a candidate named in several rows has matching references
// in each of them.
Json ownedSide(bool ownsTime)
{
    const auto dimension = [](const char* label) {
        return Json{{"label", label}, {"refs", Json::array({Json{{"block", "b2"}, {"quote", label}}})}};
    };
    Json side{{"object", dimension("Quiz 3")}, {"action", dimension("Submit")}, {"context", dimension("Quizzes")}};
    side["time"] = ownsTime ? dimension("March 5") : Json{{"label", ""}, {"refs", Json::array()}};
    return side;
}

// Starts as a fully supported row with display permission and no reasons. The functions under test
// write to the rows they are given, adding a reason and withdrawing the permission when they hold
// a pair. The proposal value links the row to its date role.
Json row(const char* kind, const std::string& left, const std::string& right, const std::string& proposal,
         bool leftOwnsTime = true, bool rightOwnsTime = true)
{
    const Json ids = Json::array({left, right});
    return Json{{"state", "AI_ADJUDICATED_DIRECT_OCCURRENCE"},
                {"pair_display_permission", true},
                {"reasons", Json::array()},
                {"candidate_ids", ids},
                {"provenance_mode", "AI_INDEPENDENT_VERIFIER"},
                {"adjudication",
                 {{"occurrence_kind", kind},
                  {"candidate_ids", ids},
                  {"relation", "ACTION_OCCURRENCE"},
                  {"verdict", "SUPPORTED_ACTION_OCCURRENCE"},
                  {"proposal_sha256", proposal},
                  {"owned_refs", {{"left", ownedSide(leftOwnsTime)}, {"right", ownedSide(rightOwnsTime)}}}}}};
}

// The proposal is built from both IDs, for example p-AB, so two rows for the same pair share one
// proposal and one date role.
Json direct(const std::string& left, const std::string& right)
{
    return row("DIRECT_ACTION", left, right, "p-" + left + right);
}

// The left candidate owns the time of the action.
Json complementary(const std::string& left, const std::string& right)
{
    return row("COMPLEMENTARY_DIRECT_ACTION", left, right, "p-" + left + right, true, false);
}

// Roles are looked up by proposal and not by row position. Rows with equal proposals collapse into
// a single entry.
RelationshipDateRoles dueDateRoles(const JsonList& rows)
{
    RelationshipDateRoles roles;
    for (const Json& r : rows)
        roles[QString::fromStdString(r["adjudication"]["proposal_sha256"])] = QStringLiteral("SOURCE_DUE_DATE");
    return roles;
}

// Starts with an empty relation history, so the entries found there afterwards were added by the
// call.
Json display(const JsonList& groups)
{
    return Json{{"groups", groups}, {"original_direct_relation_history", Json::array()}};
}

// One group per ID, in the order given; that order later decides the member order of a derived
// group.
Json singleGroups(std::initializer_list<const char*> ids, const char* lane = "PRIMARY")
{
    JsonList groups;
    for (const char* id : ids)
        groups.push_back(group(lane, {memberRecord(id)}));
    return display(groups);
}

// Shows the first reason of each row, or a dash when there is none, so a list of dashes means that
// no row was held.
QStringList reasonsOf(const JsonList& rows)
{
    QStringList reasons;
    for (const Json& r : rows)
        reasons << (r["reasons"].empty() ? QStringLiteral("-") : QString::fromStdString(r["reasons"][0]));
    return reasons;
}

QStringList memberIdsOf(const Json& groupRecord)
{
    return stringArrayValue(groupRecord, "member_ids").value_or(QStringList());
}

TEST(SourceContextReviewGroups, APairInTwoGroupsOfOneLaneBecomesOneGroupWhereTheFirstStood)
{
    Json first = group("PRIMARY", {memberRecord("A"), memberRecord("X")});
    first["relations"] = Json::array({Json{{"relation_type", "SAME_OBJECT_ASPECTS"}, {"left_id", "A"}, {"right_id", "X"}}});
    first["requirement_aspects"] = Json::array({Json{{"member_id", "A"}}, Json{{"member_id", "X"}}});
    // C stands in front and B behind, so the result shows that the pair takes the place of the
    // first group involved, not the start or end of the list.
    const Json input = display({group("PRIMARY", {memberRecord("C")}), first, group("PRIMARY", {memberRecord("B")})});
    JsonList rows{direct("A", "B")};
    // Changes the provenance so that the evaluation fixture warning is expected below instead of
    // the verifier one.
    rows[0]["provenance_mode"] = "EVALUATION_FIXTURE";
    const std::optional<Json> result = buildSourceContextReviewGroups(input, rows, dueDateRoles(rows));
    ASSERT_TRUE(result.has_value());
    const Json& groups = (*result)["groups"];
    ASSERT_EQ(groups.size(), 3u) << groups.dump(2);
    EXPECT_EQ(memberIdsOf(groups[0]), QStringList{QStringLiteral("C")});
    EXPECT_EQ(memberIdsOf(groups[1]), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(groups[1]["display_warnings"], Json::array({kFixture, kPairKeeps}));
    EXPECT_EQ(groups[1]["relations"][0]["proof"], (Json{{"type", "AI_SEMANTIC_ADJUDICATION"}, {"record", rows[0]["adjudication"]}}));
    // X stays behind in a group of its own, directly after the pair, with just its own aspects.
    // Three groups go in and three come out: C, then A with B, then X.
    EXPECT_EQ(memberIdsOf(groups[2]), QStringList{QStringLiteral("X")});
    EXPECT_EQ(groups[2]["requirement_aspects"], Json::array({Json{{"member_id", "X"}}}));
    EXPECT_EQ(groups[2]["relations"], Json::array());
    // The A-X relation can no longer sit inside one group, so it moves to the navigation
    // relations, while the aspects of the original group are recorded in the history below.
    EXPECT_EQ((*result)["source_aspect_navigation_relations"], first["relations"]);
    EXPECT_EQ((*result)["original_source_aspect_history"],
              Json::array({Json{{"original_member_ids", Json::array({"A", "X"})},
                                {"requirement_aspects", first["requirement_aspects"]},
                                {"source_object_grading_aspects", Json::array()}}}));
    EXPECT_EQ((*result)["primary_groups"], 3);
    // A merged row keeps its permission; the held rows in the next test lose theirs.
    EXPECT_EQ(rows[0]["pair_display_permission"], true);
}

TEST(SourceContextReviewGroups, PairsThatCannotBePulledOutCleanlyAreHeld)
{
    const char* overlapping = "OVERLAPPING_DIRECT_EDGES_OR_LANES_KEEP_SEPARATE";
    {
        // Members in two lanes.
        JsonList rows{direct("A", "B")};
        const Json input = display({group("PRIMARY", {memberRecord("A")}), group("SOURCE_CONTEXT_REVIEW", {memberRecord("B")})});
        // With nothing merged the function returns no display at all, not a copy of the input. The
        // outcome is then visible in the changed rows.
        EXPECT_EQ(buildSourceContextReviewGroups(input, rows, dueDateRoles(rows)), std::nullopt);
        EXPECT_EQ(reasonsOf(rows), QStringList{QString::fromLatin1(overlapping)});
        EXPECT_EQ(rows[0]["pair_display_permission"], false);
    }
    {
        // A-B and A-C without B-C: no hub, and A is named twice.
        JsonList rows{direct("A", "B"), direct("A", "C")};
        EXPECT_EQ(buildSourceContextReviewGroups(singleGroups({"A", "B", "C"}), rows, dueDateRoles(rows)), std::nullopt);
        // Both rows are held, not just the second, so the result does not depend on which row came
        // first.
        EXPECT_EQ(reasonsOf(rows), (QStringList{QString::fromLatin1(overlapping), QString::fromLatin1(overlapping)}));
    }
    {
        // Already shown by a same-action relation: skipped, not held.
        JsonList rows{direct("A", "B")};
        Json shown = group("PRIMARY", {memberRecord("A"), memberRecord("B")});
        // The proof carries the same adjudication as the row, which is how this group already
        // displays the pair. The absent result here means there was nothing to do, so the row
        // stays without a reason.
        shown["relations"] = Json::array({Json{{"relation_type", "SAME_ACTION_OCCURRENCE"},
                                               {"left_id", "A"},
                                               {"right_id", "B"},
                                               {"proof", {{"type", "AI_SEMANTIC_ADJUDICATION"}, {"record", rows[0]["adjudication"]}}}}});
        EXPECT_EQ(buildSourceContextReviewGroups(display({shown}), rows, dueDateRoles(rows)), std::nullopt);
        EXPECT_EQ(reasonsOf(rows), QStringList{QStringLiteral("-")});
    }
}

TEST(ActionOccurrenceConsumption, AFullyAdjudicatedTriangleBecomesOneHubGroup)
{
    // Three members need three rows, one for each pair. The overlap test above has the same three
    // groups but lacks B-C, and there the rows are held.
    JsonList rows{direct("A", "B"), direct("A", "C"), direct("B", "C")};
    const std::optional<Json> derived = deriveActionOccurrenceConsumption(singleGroups({"A", "B", "C"}), rows, dueDateRoles(rows));
    ASSERT_TRUE(derived.has_value());
    const Json& groups = (*derived)["groups"];
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(memberIdsOf(groups[0]), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_EQ(groups[0]["occurrence_anchor_member_id"], "A");
    EXPECT_EQ(groups[0]["display_warnings"], Json::array({kJudgment, kHubKeeps}));
    EXPECT_EQ(groups[0]["relations"].size(), 3u);
    // The group keeps one relation per adjudicated pair, and the same three are recorded in the
    // history, which was empty in the input.
    EXPECT_EQ((*derived)["original_direct_relation_history"].size(), 3u);
    EXPECT_EQ(reasonsOf(rows), (QStringList{QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-")}));

    // The pairwise pass then finds every row already shown.
    JsonList again{direct("A", "B"), direct("A", "C"), direct("B", "C")};
    const std::optional<Json> built = buildSourceContextReviewGroups(singleGroups({"A", "B", "C"}), again, dueDateRoles(again));
    ASSERT_TRUE(built.has_value());
    EXPECT_EQ((*built)["groups"].size(), 1u);
    EXPECT_EQ(reasonsOf(again), (QStringList{QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-")}));
}

// A hub's members whose periods write one value in different JSON forms
// (3600.0, 3600, "3600") agree; a real difference holds the hub.
TEST(ActionOccurrenceConsumption, AHubComparesPeriodValuesNotTheirJsonForm)
{
    struct Case {
        const char* name;
        // One offset each for A, B and C, in that order.
        Json offsets[3];
        bool derived;
    };
    const Case cases[] = {
        {"one offset in three forms", {3600.0, 3600, "3600"}, true},
        {"a day with a fraction", {3600, 3600, 3600}, true},
        {"an hour apart", {3600.0, 3600, 7200}, false},
    };
    for (const Case& c : cases) {
        // Rows are rebuilt for every case, so a reason written in one case cannot leak into the
        // next.
        JsonList rows{direct("A", "B"), direct("A", "C"), direct("B", "C")};
        Json input = singleGroups({"A", "B", "C"});
        for (std::size_t index = 0; index < 3; ++index)
            input["groups"][index]["members"][0]["source_period_candidates"][0]["normalized"]["utc_offset_seconds"] =
                c.offsets[index];
        // B's day becomes 5.0 in every case while A and C keep the integer 5. In the second case
        // the offsets are identical, so this is the one difference in form.
        input["groups"][1]["members"][0]["source_period_candidates"][0]["normalized"]["day"] = 5.0;
        const std::optional<Json> derived = deriveActionOccurrenceConsumption(input, rows, dueDateRoles(rows));
        EXPECT_EQ(derived.has_value(), c.derived) << c.name;
        // C alone is an hour off in the last case, yet all three rows are held, since a hub stands
        // or falls as a whole.
        const QString reason = c.derived ? QStringLiteral("-") : QStringLiteral("CONFLICTING_CURRENT_DIRECT_OCCURRENCE_CLAIMS");
        EXPECT_EQ(reasonsOf(rows), (QStringList{reason, reason, reason})) << c.name;
    }
}

TEST(ActionOccurrenceConsumption, HubsThatDoNotHoldGiveNothing)
{
    struct Case {
        const char* name;
        JsonList rows;
        // Runs after the roles and the display are built, so it can spoil one of them without
        // disturbing the rest.
        std::function<void(JsonList& rows, RelationshipDateRoles& roles, Json& input)> change;
        QStringList reasons;
    };
    const QString none = QStringLiteral("-");
    const QString conflicting = QStringLiteral("CONFLICTING_CURRENT_DIRECT_OCCURRENCE_CLAIMS");
    const QString competing = QStringLiteral("COMPETING_OR_DUPLICATE_DIRECT_ANCHORS_KEEP_SEPARATE");
    // The failures fall into two kinds. An unknown role, a repeated pair or differing references
    // give no hub and leave the rows unmarked, while disagreeing or cancelled periods and a
    // competing row write a reason on every row.
    const std::vector<Case> cases{
        {"an unknown date role", {direct("A", "B"), direct("A", "C"), direct("B", "C")},
         [](JsonList&, RelationshipDateRoles& roles, Json&) { roles.begin()->second = QStringLiteral("UNKNOWN"); },
         {none, none, none}},
        {"a pair adjudicated twice", {direct("A", "B"), direct("A", "B"), direct("A", "C")},
         [](JsonList&, RelationshipDateRoles&, Json&) {}, {none, none, none}},
        {"owned references differ", {direct("A", "B"), direct("A", "C"), direct("B", "C")},
         [](JsonList& rows, RelationshipDateRoles&, Json&) {
             // Row 2 is B-C, so this changes B's side there, while row 0 still describes B's
             // object as "Quiz 3". The same candidate now has two different references.
             rows[2]["adjudication"]["owned_refs"]["left"]["object"]["label"] = "Quiz three";
         },
         {none, none, none}},
        {"due days disagree", {direct("A", "B"), direct("A", "C"), direct("B", "C")},
         [](JsonList&, RelationshipDateRoles&, Json& input) {
             // C is now due on the 6th while A and B stay on the 5th.
             input["groups"][2]["members"][0]["source_period_candidates"][0]["normalized"]["day"] = 6;
         },
         {conflicting, conflicting, conflicting}},
        {"a cancelled period", {direct("A", "B"), direct("A", "C"), direct("B", "C")},
         [](JsonList&, RelationshipDateRoles&, Json& input) {
             input["groups"][0]["members"][0]["source_period_candidates"][0]["semantic_state"] = "CANCELED";
         },
         {conflicting, conflicting, conflicting}},
        {"a competing row", {direct("A", "B"), direct("A", "C"), direct("B", "C"), direct("C", "D")},
         [](JsonList&, RelationshipDateRoles&, Json& input) { input["groups"].push_back(group("PRIMARY", {memberRecord("D")})); },
         {competing, competing, competing, competing}},
    };
    for (const Case& c : cases) {
        // A copy is needed because the cases are constant and the function writes reasons into the
        // rows.
        JsonList rows = c.rows;
        RelationshipDateRoles roles = dueDateRoles(rows);
        Json input = singleGroups({"A", "B", "C"});
        c.change(rows, roles, input);
        EXPECT_EQ(deriveActionOccurrenceConsumption(input, rows, roles), std::nullopt) << c.name;
        EXPECT_EQ(reasonsOf(rows), c.reasons) << c.name;
    }
}

TEST(ActionOccurrenceConsumption, ComplementaryActionsGatherAtTheirTimeOwner)
{
    // No row joins B and C. Complementary rows need no full triangle; it is enough that A owns the
    // time in both of them.
    JsonList rows{complementary("A", "B"), complementary("A", "C")};
    const std::optional<Json> derived = deriveActionOccurrenceConsumption(singleGroups({"B", "A", "C"}), rows, dueDateRoles(rows));
    ASSERT_TRUE(derived.has_value());
    const Json& groups = (*derived)["groups"];
    ASSERT_EQ(groups.size(), 1u);
    // Member order follows the display, where B comes first. The anchor is found from the time
    // ownership, so it is A even though A is second.
    EXPECT_EQ(memberIdsOf(groups[0]), (QStringList{QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C")}));
    EXPECT_EQ(groups[0]["occurrence_anchor_member_id"], "A");
    EXPECT_EQ(groups[0]["display_warnings"], Json::array({kJudgment, kComplementKeeps}));
    EXPECT_EQ((*derived)["semantic_authority"], "ADJUDICATED_AI_JUDGMENT_NOT_DETERMINISTIC_PROOF");
}

TEST(ActionOccurrenceConsumption, ComplementaryAnchorsThatDoNotHoldAreHeld)
{
    struct Case {
        const char* name;
        JsonList rows;
        Json input;
        QStringList reasons;
    };
    const QString anchorRequired = QStringLiteral("ONE_OWNED_OCCURRENCE_TIME_ANCHOR_REQUIRED");
    const QString allMembers = QStringLiteral("ALL_EXISTING_MEMBERS_REQUIRE_DIRECT_ADJUDICATED_EDGES");
    const QString competing = QStringLiteral("COMPETING_OR_DUPLICATE_DIRECT_ANCHORS_KEEP_SEPARATE");
    // Marks B's record alone, and that is enough to hold the pair.
    Json pending = singleGroups({"A", "B"});
    pending["groups"][1]["members"][0]["source_change_pending"] = true;
    // The first three cases fail to give one time owner with a distinct partner. The next three
    // concern the groups to be joined: every member must be named by a row, share the lane and
    // have no pending change. X therefore blocks the merge here, whereas the direct pair earlier
    // left it behind as a remainder. The last case names the partner B twice under different
    // proposals, and both rows are held.
    const std::vector<Case> cases{
        {"time on both sides", {row("COMPLEMENTARY_DIRECT_ACTION", "A", "B", "p1", true, true)}, singleGroups({"A", "B"}),
         {anchorRequired}},
        {"time on neither side", {row("COMPLEMENTARY_DIRECT_ACTION", "A", "B", "p1", false, false)}, singleGroups({"A", "B"}),
         {anchorRequired}},
        {"one candidate twice", {complementary("A", "A")}, singleGroups({"A"}), {anchorRequired}},
        {"a candidate no adjudication names",
         {complementary("A", "B")},
         display({group("PRIMARY", {memberRecord("A"), memberRecord("X")}), group("PRIMARY", {memberRecord("B")})}),
         {allMembers}},
        {"two lanes",
         {complementary("A", "B")},
         display({group("PRIMARY", {memberRecord("A")}), group("SOURCE_CONTEXT_REVIEW", {memberRecord("B")})}),
         {allMembers}},
        {"a pending source change", {complementary("A", "B")}, pending, {allMembers}},
        {"the same partner twice", {complementary("A", "B"), row("COMPLEMENTARY_DIRECT_ACTION", "A", "B", "p2", true, false)},
         singleGroups({"A", "B"}), {competing, competing}},
    };
    for (const Case& c : cases) {
        JsonList rows = c.rows;
        EXPECT_EQ(deriveActionOccurrenceConsumption(c.input, rows, dueDateRoles(rows)), std::nullopt) << c.name;
        EXPECT_EQ(reasonsOf(rows), c.reasons) << c.name;
    }
}

} // namespace
} // namespace fw
