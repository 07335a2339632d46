// One side of a proposed pair is proven only by current, uniquely placed,
// owned quotes in each of its four dimensions; an action occurrence pair is
// one physical source command only when both members own it whole.

#include "source_association_fixture.h"

#include "core/regex_search.h"
#include "requirements/reviews/owned_source_command_occurrence.h"
#include "requirements/reviews/source_edge_proof.h"

#include <functional>
#include <gtest/gtest.h>

namespace fw {
namespace {

using test::SourceAssociationFixture;

// Builds the lookup tables that verifySourceEdgeProof reads, keyed by handle for candidates ("c")
// and blocks ("b") and by full id for items. The tables hold copies, so a case may change them
// while its fixture stays const. The payload is copied as well, so changing a candidatesByHandle
// entry leaves the same candidate inside tables.payload as it was. A change to the fixture has to
// come before this call to be seen.
SourceEdgeTables tablesOf(const SourceAssociationFixture& fixture)
{
    SourceEdgeTables tables;
    for (const Json& candidate : fixture.payload["candidates"])
        tables.candidatesByHandle[QString::fromStdString(candidate["c"])] = candidate;
    for (const Json& item : fixture.items)
        tables.itemsById[QString::fromStdString(item["id"])] = item;
    for (const Json& block : fixture.payload["blocks"])
        tables.blocksByHandle[QString::fromStdString(block["b"])] = block;
    tables.payload = fixture.payload;
    // This part of the proof is already an object keyed by block handle, such as "b2", so unlike
    // the payload's block array it needs no loop.
    tables.proofBlocks = fixture.proof["blocks"];
    tables.sourceHealth = fixture.sourceHealth;
    tables.savedSourceReviews = fixture.savedSourceReviews;
    return tables;
}

// A dimension that is present but cites nothing. That differs from a missing entry: the cases
// below accept this form for some dimensions of some pairs, while erasing the context entry fails.
Json emptyDimension()
{
    return Json{{"label", ""}, {"refs", Json::array()}};
}

// Starts from a pair that verifies as saved and makes one change per case, so a result of false
// can be put down to that change. Four cases besides the saved pair expect true; they mark where
// the check is meant to be lenient, and tightening it would break them.
TEST(SourceEdgeProof, EachDimensionMustBeProven)
{
    struct Case {
        const char* name;
        std::function<void(Json& pair, SourceEdgeTables& tables)> change;
        bool proven;
    };
    // Narrows a change to the left proof of the pair. The inner lambda captures the change by
    // value because it is stored in the case table and runs long after this parameter is gone.
    const auto left = [](std::function<void(Json&)> change) {
        return [change](Json& pair, SourceEdgeTables&) { change(pair["left_proof"]); };
    };
    const std::vector<Case> cases{
        {"as saved", [](Json&, SourceEdgeTables&) {}, true},
        {"no context entry", left([](Json& p) { p.erase("context"); }), false},
        {"time entry not an object", left([](Json& p) { p["time"] = "March 5"; }), false},
        {"object label not in its quote", left([](Json& p) { p["object"]["label"] = "Quiz 4"; }), false},
        {"object field not allowed", left([](Json& p) { p["object"]["refs"][0]["field"] = "requirement"; }), false},
        {"object offsets off by one", left([](Json& p) {
             // In "Submit Quiz 3 by March 5, 2026." the object "Quiz 3" lies at 7 to 13, with the
             // end exclusive. The range 6 to 12 is also six characters long but yields " Quiz ",
             // so comparing lengths alone would not catch it. The same sentence has 31 characters,
             // which is why an end of 32 in a later case runs past the text.
             p["object"]["refs"][0]["start"] = 6;
             p["object"]["refs"][0]["end"] = 12;
         }),
         false},
        {"start equal to end", left([](Json& p) { p["object"]["refs"][0]["end"] = 7; }), false},
        {"end past the text", left([](Json& p) { p["time"]["refs"][0]["end"] = 32; }), false},
        {"action label twice in its quote", left([](Json& p) { p["action"]["label"] = "i"; }), false},
        {"time field not allowed", left([](Json& p) { p["time"]["refs"][0]["field"] = "name"; }), false},
        {"time field proof only contains the quote",
         [](Json&, SourceEdgeTables& t) {
             // The time dimension needs more than containment: a field proof that holds the whole
             // command plus another sentence is refused. The next case shows the looser rule for
             // the object, where "Quiz 3 (online)" still proves "Quiz 3".
             t.candidatesByHandle[QStringLiteral("c1")]["field_proof"][2]["quote"] = std::string(SourceAssociationFixture::kCommand) + " Late work loses marks.";
         },
         false},
        {"object field proof contains the quote",
         [](Json&, SourceEdgeTables& t) { t.candidatesByHandle[QStringLiteral("c1")]["field_proof"][0]["quote"] = "Quiz 3 (online)"; },
         true},
        {"context label is not the heading", left([](Json& p) { p["context"]["label"] = "Quiz"; }), false},
        {"context field not context", left([](Json& p) { p["context"]["refs"][0]["field"] = "name"; }), false},
        {"block not in the candidate's proof",
         [](Json&, SourceEdgeTables& t) { t.candidatesByHandle[QStringLiteral("c1")]["proof"] = Json::array({"b1"}); }, false},
        {"saved review not fresh", [](Json&, SourceEdgeTables& t) { t.savedSourceReviews[1]["fresh"] = false; }, false},
        {"saved review of another course", [](Json&, SourceEdgeTables& t) { t.savedSourceReviews[0]["course_id"] = "202"; }, false},
        {"source read without content", [](Json&, SourceEdgeTables& t) { t.sourceHealth[0]["read_status"] = "SUCCESS"; }, false},
        {"item stale", [](Json&, SourceEdgeTables& t) { t.itemsById[QStringLiteral("quiz-a")]["source_stale"] = true; }, false},
        {"candidate named otherwise", [](Json&, SourceEdgeTables& t) { t.candidatesByHandle[QStringLiteral("c1")]["name"] = "Quiz three"; },
         false},
        {"targets absent on one side and empty on the other",
         [](Json&, SourceEdgeTables& t) { t.itemsById[QStringLiteral("quiz-a")]["targets"] = Json::array(); }, true},
        {"object-aspect pair with an action label",
         [](Json& pair, SourceEdgeTables&) {
             // An object-aspect pair must make no claim about an action. Here the time is empty as
             // it should be, so the leftover action label alone causes the refusal, even though it
             // has no refs.
             pair["relation"] = "SOURCE_OBJECT_ASPECT";
             pair["left_proof"]["action"] = Json{{"label", "Submit"}, {"refs", Json::array()}};
             pair["left_proof"]["time"] = emptyDimension();
         },
         false},
        {"object-aspect pair with empty action and time",
         [](Json& pair, SourceEdgeTables&) {
             // With both action and time present but empty, the object and context proofs are
             // enough for this relation.
             pair["relation"] = "SOURCE_OBJECT_ASPECT";
             pair["left_proof"]["action"] = emptyDimension();
             pair["left_proof"]["time"] = emptyDimension();
         },
         true},
        {"complementary time without refs, evidence said",
         [](Json& pair, SourceEdgeTables& t) {
             // A complementary action may leave its time uncited, but the payload has to state
             // that there is complementary evidence. The next case makes the same two changes to
             // the pair without setting that flag, and is refused.
             pair["occurrence_kind"] = "COMPLEMENTARY_DIRECT_ACTION";
             pair["left_proof"]["time"] = emptyDimension();
             t.payload["complementary_action_evidence"] = true;
         },
         true},
        {"complementary time without refs, no evidence",
         [](Json& pair, SourceEdgeTables&) {
             pair["occurrence_kind"] = "COMPLEMENTARY_DIRECT_ACTION";
             pair["left_proof"]["time"] = emptyDimension();
         },
         false},
    };
    const SourceAssociationFixture fixture;
    for (const Case& c : cases) {
        // Pair and tables are built anew for every case, so no change leaks into the next one.
        // Only the left side is verified here, which is why the pair changes go to left_proof.
        Json pair = fixture.relationships[0];
        SourceEdgeTables tables = tablesOf(fixture);
        c.change(pair, tables);
        EXPECT_EQ(verifySourceEdgeProof(pair, QStringLiteral("left"), tables), c.proven) << c.name;
    }
}

// Offsets count Unicode scalars: one character outside the Basic
// Multilingual Plane is one position, not two.
TEST(SourceEdgeProof, OffsetsCountUnicodeScalars)
{
    SourceAssociationFixture fixture;
    const std::string text = "\xF0\x9F\x93\x9D Submit Quiz 3 by March 5, 2026.";
    // The new text has to go into the payload block, the proof block and the saved review's
    // excerpt alike, since all three describe the same source block. If one kept the old sentence,
    // the proof would fail for a reason that has nothing to do with offsets.
    fixture.payload["blocks"][1]["text"] = text;
    fixture.proof["blocks"]["b2"] = SourceAssociationFixture::proofBlock(text, "ev-2", "loc-2");
    fixture.savedSourceReviews[1]["excerpt"] = text;
    Json pair = fixture.relationships[0];
    // The prefix is one character outside the Basic Multilingual Plane plus a space, so each
    // position moves by 2 and the object goes from 7..13 to 9..15. Context is left out because it
    // cites the heading, which has not moved.
    for (const char* dimension : {"object", "action", "time"}) {
        Json& reference = pair["left_proof"][dimension]["refs"][0];
        reference["start"] = reference["start"].get<int>() + 2;
        reference["end"] = reference["end"].get<int>() + 2;
    }
    EXPECT_TRUE(verifySourceEdgeProof(pair, QStringLiteral("left"), tablesOf(fixture)));
    // These are the offsets that counting UTF-16 units, as QString does, would give: the first
    // character takes two units, so "Quiz 3" would start at 10. Read as scalars, 10 to 16 is "uiz
    // 3 ", so the proof must fail.
    pair["left_proof"]["object"]["refs"][0]["start"] = 10;
    pair["left_proof"]["object"]["refs"][0]["end"] = 16;
    EXPECT_FALSE(verifySourceEdgeProof(pair, QStringLiteral("left"), tablesOf(fixture)));
}

// Pins how far the command pattern may stretch. Weekday, short month, ordinal day, "before" and a
// missing full stop are accepted. A word in front, a lower-case verb, the year 1999 or a time
// after the date is refused, so the quote has to be the command from its first character to its
// last.
TEST(OwnedSourceCommandOccurrence, CommandPatternQuotes)
{
    struct Case {
        const char* name;
        const char* quote;
        bool matches;
    };
    const QString pattern = sourceCommandPattern(QStringLiteral("Quiz 3"));
    for (const Case& c : {Case{"Quiz 3", "Submit Quiz 3 by March 5, 2026.", true},
                          Case{"Quiz 3", "Submit Quiz 3 before Mon, Mar. 5th, 2026", true},
                          Case{"Quiz 3", "Please submit Quiz 3 by March 5, 2026", false},
                          Case{"Quiz 3", "submit Quiz 3 by March 5, 2026", false},
                          Case{"Quiz 3", "Submit Quiz 3 by March 5, 1999", false},
                          Case{"Quiz 3", "Submit Quiz 3 by March 5, 2026, 11:59 PM", false}})
        EXPECT_EQ(matchesPattern(pattern, QString::fromUtf8(c.quote)), c.matches) << c.quote;
    // A name with pattern syntax is matched as written.
    const QString literal = sourceCommandPattern(QStringLiteral("Lab (A). v2+"));
    // Left unescaped, the name would act as a pattern: the brackets would form a group, the dot
    // would take any character and the plus would repeat the 2. It would then accept "Lab A. v22"
    // and miss the real name. In the same way "Quiz.3" would match "Quiz 3".
    EXPECT_TRUE(matchesPattern(literal, QStringLiteral("Submit Lab (A). v2+ by May 1, 2026.")));
    EXPECT_FALSE(matchesPattern(literal, QStringLiteral("Submit Lab A. v22 by May 1, 2026.")));
    EXPECT_FALSE(matchesPattern(sourceCommandPattern(QStringLiteral("Quiz.3")), QStringLiteral("Submit Quiz 3 by May 1, 2026.")));
}

// Builds an edge that passes validation, from the first saved relationship and the first two
// items. It is returned by value, so a test can damage its own copy.
Json acceptedEdge(const SourceAssociationFixture& fixture)
{
    const Json& relationship = fixture.relationships[0];
    return Json{{"relation", "ACTION_OCCURRENCE"},
                {"occurrence_kind", "DIRECT_ACTION"},
                {"members", Json::array({fixture.items[0], fixture.items[1]})},
                {"proof_dimensions", {{"left", relationship["left_proof"]}, {"right", relationship["right_proof"]}}}};
}

TEST(OwnedSourceCommandOccurrence, BothMembersOwningTheCommandAreValidatedWithTheLeftWitness)
{
    const SourceAssociationFixture fixture;
    const Json record = validateOwnedSourceCommandOccurrence(acceptedEdge(fixture), fixture.savedSourceReviews);
    // Compares the whole record, so an added or dropped key fails too. Even a validated pair gains
    // just the permission to be displayed together; the task, canonical and field recovery
    // permissions stay false and personal applicability stays UNKNOWN. The date components are
    // numbers, with March as 3.
    EXPECT_EQ(record,
              (Json{{"contract", "owned-source-command-occurrence-1"},
                    {"member_ids", Json::array({"quiz-a", "quiz-b"})},
                    {"state", "VALIDATED_SOURCE_COMMAND_OCCURRENCE_PAIR"},
                    {"reasons", Json::array()},
                    {"pair_display_permission", true},
                    {"formal_task_permission", false},
                    {"canonical_permission", false},
                    {"field_recovery_permission", false},
                    {"personal_applicability", "UNKNOWN"},
                    {"witness",
                     {{"source_binding", Json::array({"src-1", "v1", "ev-2", "loc-2"})},
                      {"complete_command", SourceAssociationFixture::kCommand},
                      {"date_components", Json::array({2026, 3, 5})},
                      {"context", SourceAssociationFixture::kHeading}}}}));
}

// Damages the accepted edge in one way per case and expects exactly one reason. A reason about a
// single member ends in _left or _right, while one about the pair as a whole has no suffix.
TEST(OwnedSourceCommandOccurrence, EachReasonWithItsSide)
{
    struct Case {
        const char* reason;
        std::function<void(Json& edge, JsonList& reviews)> change;
    };
    // Both helpers copy their arguments into the returned lambda, because the parameters are gone
    // by the time the case runs.
    const auto onMember = [](std::size_t index, std::function<void(Json&)> change) {
        return [=](Json& edge, JsonList&) { change(edge["members"][index]); };
    };
    const auto onSide = [](const char* side, std::function<void(Json&)> change) {
        return [=](Json& edge, JsonList&) { change(edge["proof_dimensions"][side]); };
    };
    const std::string command = SourceAssociationFixture::kCommand;
    const std::vector<Case> cases{
        {"DIRECT_ACTION_NOT_LIST_OR_SERIES_REQUIRED",
         [](Json& e, JsonList&) { e["occurrence_kind"] = "COMPLEMENTARY_DIRECT_ACTION"; }},
        {"TWO_DISTINCT_OWNED_MEMBERS_REQUIRED", [](Json& e, JsonList&) { e["members"].push_back(e["members"][0]); }},
        {"TWO_DISTINCT_OWNED_MEMBERS_REQUIRED", onMember(1, [](Json& m) { m["id"] = "quiz-a"; })},
        {"DIFFERENT_COURSE_CONTEXT", onMember(1, [](Json& m) { m["course_id"] = "202"; })},
        {"EXPLICIT_SCOPE_CONFLICT",
         [](Json& e, JsonList&) {
             // Both members need a target here, because the conflict lies in two explicit scopes
             // that differ.
             e["members"][0]["targets"] = Json::array({"Section 1"});
             e["members"][1]["targets"] = Json::array({"Section 2"});
         }},
        {"CURRENT_ACTION_MEMBER_REQUIRED_right", onMember(1, [](Json& m) { m["source_stale"] = true; })},
        {"KNOWN_MEMBER_FIELD_CONTRADICTION_left",
         onMember(0, [](Json& m) { m["field_verification"] = {{"date", {{"state", "CONFLICTED"}}}}; })},
        {"SERIES_OR_NONACTIVE_MEMBER_PERIOD_left",
         onMember(0, [](Json& m) { m["semantic_relations"] = {{"periods", Json::array({Json{{"state", "CANCELED"}}})}}; })},
        {"SINGLE_OWNED_DIMENSION_REQUIRED_right",
         onSide("right", [](Json& s) { s["context"]["refs"].push_back(s["context"]["refs"][0]); })},
        {"EXPLICIT_NAMED_OBJECT_IN_ACTION_TIME_CLAUSE_REQUIRED_left", onSide("left", [](Json& s) { s["object"]["label"] = "Quiz"; })},
        {"COMPLETE_POSITIVE_SOURCE_COMMAND_REQUIRED_left", onSide("left", [](Json& s) { s["action"]["label"] = "Hand in"; })},
        {"ONE_EXPLICIT_LOCAL_DATE_REQUIRED_left",
         onSide("left",
                [](Json& s) {
                    // The time and action refs quote the same command, so both are changed
                    // together. Otherwise the two quotes would disagree, and the unreadable month
                    // would not be the single fault.
                    s["time"]["refs"][0]["quote"] = "Submit Quiz 3 by Smarch 5, 2026.";
                    s["action"]["refs"][0]["quote"] = "Submit Quiz 3 by Smarch 5, 2026.";
                })},
        {"UNAMBIGUOUS_OWNED_ACTION_IDENTITY_REQUIRED_left",
         onMember(0, [](Json& m) { m["display_identity"]["uncertainties"] = Json::array({"SECOND_ACTION"}); })},
        {"UNAMBIGUOUS_OWNED_ACTION_IDENTITY_REQUIRED_right", onMember(1, [](Json& m) { m["display_identity"].erase("uncertainties"); })},
        {"OWN_DIRECT_COMMAND_CITATION_REQUIRED_left",
         onMember(0, [command](Json& m) {
             // Copies an existing citation to a second location, so the member's own command
             // citation is no longer unique. An extra citation holds the pair just as a missing
             // one would.
             Json other = m["evidence"][2];
             other["location_id"] = "loc-3";
             m["evidence"].push_back(other);
         })},
        {"WHOLE_SOURCE_BLOCK_MUST_BE_ONE_COMMAND_left", [](Json&, JsonList& r) { r.push_back(r[1]); }},
        {"OWN_NAME_CITATION_REQUIRED_right", onMember(1, [](Json& m) { m["evidence"].erase(0); })},
        {"OWN_EXPLICIT_ACTION_CITATION_REQUIRED_left",
         onMember(0, [](Json& m) { m["display_identity"]["action_evidence"][0]["location_id"] = "loc-9"; })},
        {"OWN_CURRENT_CONTEXT_REQUIRED_left", [](Json&, JsonList& r) { r.erase(r.begin()); }},
        {"ONE_UNCONTRADICTED_OWN_PERIOD_REQUIRED_left",
         onMember(0, [](Json& m) { m["source_period_candidates"].push_back(m["source_period_candidates"][0]); })},
        {"OWN_PERIOD_DATE_STATE_OR_QUALIFIERS_CONFLICT_left",
         onMember(0, [](Json& m) { m["source_period_candidates"][0]["normalized"]["year"] = "2026"; })},
        {"OWN_PERIOD_DATE_STATE_OR_QUALIFIERS_CONFLICT_right",
         onMember(1, [](Json& m) { m["source_period_candidates"][0]["qualifier_quote"] = "unless extended"; })},
        {"OWN_PERIOD_ACTION_TIME_BINDING_REQUIRED_right",
         onMember(1, [](Json& m) { m["source_period_candidates"][0]["action_time_evidence"] = Json::array(); })},
        {"SHARED_PHYSICAL_SOURCE_COMMAND_OCCURRENCE_NOT_PROVEN",
         [](Json& e, JsonList& r) {
             // Gives the right side another heading and adds a saved review that backs it, so each
             // side still holds up by itself. What fails is the comparison between them, hence a
             // reason without a side.
             e["proof_dimensions"]["right"]["context"]["refs"][0]["quote"] = "Quizzes and labs";
             Json review = r[0];
             review["excerpt"] = "Quizzes and labs";
             review["location_id"] = "loc-7";
             r.push_back(review);
         }},
    };
    const SourceAssociationFixture fixture;
    for (const Case& c : cases) {
        Json edge = acceptedEdge(fixture);
        JsonList reviews = fixture.savedSourceReviews;
        c.change(edge, reviews);
        const Json record = validateOwnedSourceCommandOccurrence(edge, reviews);
        // Both sides rely on the same saved reviews, so duplicating the command's review or
        // dropping the heading's would hurt the right side as well. The lone _left reason shows
        // that checking goes left first and stops at the first fault.
        EXPECT_EQ(record["reasons"], Json::array({c.reason})) << c.reason;
        EXPECT_EQ(record["state"], "HELD_KEEP_PROVISIONAL") << c.reason;
        EXPECT_EQ(record["pair_display_permission"], false) << c.reason;
        EXPECT_FALSE(record.contains("witness")) << c.reason;
    }
    // A held record still reports the member ids as given, in order and with the repeat, so a
    // reader can see why the pair was not two distinct members.
    Json three = acceptedEdge(fixture);
    three["members"].push_back(fixture.items[0]);
    EXPECT_EQ(validateOwnedSourceCommandOccurrence(three, fixture.savedSourceReviews)["member_ids"],
              Json::array({"quiz-a", "quiz-b", "quiz-a"}));
}

} // namespace
} // namespace fw
