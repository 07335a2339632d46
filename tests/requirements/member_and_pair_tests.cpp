/*
 * Runs JSON members, pairs and reviews through the predicates that decide whether a member's
 * periods are clear, whether its event time is bound, pinned or review-backed, and which member of
 * a pair owns the time. Shared builders give a passing case, and the tests then change a detail
 * and expect the answer to flip or hold. The builders depend on each other's text: the ids "ev"
 * and "act", the citation, the block "b1" and quotes such as "March 14" must match between member,
 * pair and review. A change to one builder therefore has to be carried into the others, or
 * refusals will pass for the wrong reason.
 */
#include "requirements/documents/direct_decision_projection.h"
#include "requirements/documents/member_period_states.h"
#include "requirements/documents/review_backed_event_time.h"
#include "requirements/documents/source_event_time_tests.h"

#include <gtest/gtest.h>

#include <functional>

using namespace fw;

namespace {

// Each row holds a name, an input and the expected answer. EXPECT_EQ does not stop at a failure,
// so the remaining rows still run and the printed name tells which one failed.
template <typename Test>
void expectTable(const std::vector<std::tuple<const char*, Json, bool>>& cases, Test test)
{
    for (const auto& [name, input, expected] : cases)
        EXPECT_EQ(test(input), expected) << name;
}

// One citation shared by evidence, candidates, binding evidence and review quotes, so that they
// all point to the same place by default. The row that moves binding evidence to source "s2" shows
// that a difference here is enough to refuse a date.
const Json kCitation{{"source_id", "s1"}, {"version", "v1"}, {"evidence_id", "e1"}, {"location_id", "l1"}};

// Takes its record by value and merges the citation into that copy. The merge overwrites keys of
// the same name, so a record that needs a different location must be written out in full or
// altered afterwards.
Json cited(Json record)
{
    record.update(kCitation);
    return record;
}

// The permissions are written as explicit false values because leaving one out is not the same as
// withholding it: the pairing test erases field_recovery_permission and expects refusal. Both
// hashes are 64 characters long, the length that the 63 and 65 rows step around. Each call returns
// a new object, so a test can change its review freely.
Json withheldReview()
{
    return Json{{"contract", "saved-direct-source-review-1"},
                {"complete_source_context_rebound", true},
                {"formal_task_permission", false},
                {"canonical_permission", false},
                {"field_recovery_permission", false},
                {"source_input_sha256", std::string(64, 'a')},
                {"report_sha256", std::string(64, 'b')},
                {"accepted_pairs", Json::array()},
                {"accepted_context", Json::array()}};
}

// A course event on March 14 whose own direct evidence and binding
// evidence quote its date.
Json quizEvent()
{
    // Tests reach into this by position: evidence 0 is the date, and candidate 0 with its binding
    // evidence 0 are altered directly, so these must stay arrays in this order. The start and end
    // times are quoted here although the base pair refers to the date alone; the interval rows
    // then need to add just a role and references.
    return Json{{"id", "ev"},
                {"course_id", "221"},
                {"kind_candidate", "COURSE_EVENT"},
                {"action_supported", false},
                {"applicability", {{"state", "UNKNOWN"}}},
                {"evidence",
                 {cited({{"field", "date"}, {"relation_type", "DIRECT"}, {"excerpt", "March 14"}}),
                  cited({{"field", "start_time"}, {"relation_type", "DIRECT"}, {"excerpt", "9:30"}}),
                  cited({{"field", "end_time"}, {"relation_type", "DIRECT"}, {"excerpt", "10:20"}})}},
                {"source_period_candidates",
                 {cited({{"role", "SOURCE_EVENT_DATE"},
                         {"fresh", true},
                         {"formal_task_permission", false},
                         {"semantic_state", "ACTIVE"},
                         {"normalized", {{"month", 3}, {"day", 14}}},
                         {"raw_quote", "March 14"},
                         {"binding_evidence", {cited({{"excerpt", "March 14"}})}}})}}};
}

// Also used for object and action references, not just times. The quote has to match the evidence
// text exactly: "March 14 " with a trailing space no longer binds the date.
Json timeRef(const char* field, const char* quote, const char* owner = "ev")
{
    return Json{{"original_id", owner}, {"field", field}, {"quote", quote}, {"block", "b1"}};
}

// The left member "ev" owns a single date reference and the right member "act" owns nothing, so
// the time question has one possible answer. The two parameters are the relations that the tests
// vary. Both flags at the end are stated outright, since some checks refuse a pair that lacks
// them.
Json eventPair(const char* occurrence = "SAME_SOURCE_EVENT", const char* dateRole = "SAME_ROLE_COMPATIBLE")
{
    return Json{{"decision",
                 {{"left_member_id", "ev"},
                  {"right_member_id", "act"},
                  {"source_object_relation", "SAME_SOURCE_OBJECT"},
                  {"occurrence_relation", occurrence},
                  {"date_role_relation", dateRole}}},
                {"owned_refs",
                 {{"left", {{"object", Json::array()}, {"action", Json::array()}, {"context", Json::array()},
                            {"time", {timeRef("date", "March 14")}}}},
                  {"right", {{"object", Json::array()}, {"action", Json::array()}, {"context", Json::array()},
                             {"time", Json::array()}}}}},
                {"source_object_only", true},
                {"direct_action", false}};
}

// Puts both members into one group. The default partner shares course "221" and carries no
// evidence or period, so it adds no time of its own.
JsonList groupsOf(const Json& first, const Json& second = Json{{"id", "act"}, {"course_id", "221"}})
{
    return {Json{{"members", {first, second}}}};
}

} // namespace

// The rows fix which value types count. A source_gap given as the text "true" is ignored, while a
// source_stale of 1 counts. A conflict list counts when it holds an object, even an empty one, but
// not when it holds a text. Conflicts inside a semantic period are ignored although its CANCELED
// state is not, whereas conflicts inside a source period candidate do count.
TEST(IsPeriodStateClear, EachSignOfTrouble)
{
    const Json troubled{{"state", "CONFLICTED"}};
    expectTable({{"nothing", Json::object(), true},
                 {"gap as a text", Json{{"source_gap", "true"}}, true},
                 {"gap", Json{{"source_gap", true}}, false},
                 {"stale as 1", Json{{"source_stale", 1}}, false},
                 {"task permission", Json{{"formal_task_permission", true}}, false},
                 {"conflicts as texts", Json{{"conflicts", {"x"}}}, true},
                 {"a conflict", Json{{"conflicts", {Json::object()}}}, false},
                 {"conflicted field", Json{{"field_verification", {{"name", troubled}}}}, false},
                 {"field with conflicts",
                  Json{{"field_verification", {{"date", {{"state", "ACCEPTED"}, {"conflicts", {Json::object()}}}}}}}, false},
                 {"field not an object", Json{{"field_verification", {{"date", "ACCEPTED"}}}}, true},
                 {"recurrence", Json{{"semantic_relations", {{"recurrences", {Json::object()}}}}}, false},
                 {"canceled period", Json{{"semantic_relations", {{"periods", {{{"state", "CANCELED"}}}}}}}, false},
                 {"period's own conflicts",
                  Json{{"semantic_relations", {{"periods", {{{"state", "ACTIVE"}, {"conflicts", {Json::object()}}}}}}}}, true},
                 {"superseded candidate", Json{{"source_period_candidates", {{{"semantic_state", "SUPERSEDED"}}}}}, false},
                 {"candidate with conflicts", Json{{"source_period_candidates", {{{"conflicts", {Json::object()}}}}}}, false}},
                [](const Json& member) { return isPeriodStateClear(member); });
}

TEST(PeriodsAgree, CourseTargetsAndSameRoleComponents)
{
    // Builds a member with one candidate in month 3. The day is a Json value so that a number, a
    // text or null can be passed through the same path.
    const auto member = [](Json day, const char* role = "SOURCE_EVENT_DATE", Json targets = Json::array()) {
        return Json{{"course_id", "221"},
                    {"targets", targets},
                    {"source_period_candidates", {{{"role", role}, {"normalized", {{"month", 3}, {"day", day}}}}}}};
    };
    // Day 9 as a number and "9" as a text agree here. The direct binding test is stricter and
    // refuses a day given as a text.
    EXPECT_TRUE(periodsAgree(member(9), member("9")));
    EXPECT_FALSE(periodsAgree(member(9), member(10)));
    // An unknown or null day contradicts nothing, so it agrees with day 9. Disagreement needs two
    // known values that differ.
    EXPECT_TRUE(periodsAgree(member(9), member("UNKNOWN")));
    EXPECT_TRUE(periodsAgree(member(9), member(nullptr)));
    // Days are compared within a role: an open date on the 9th and an event date on the 20th can
    // both be true of one item.
    EXPECT_TRUE(periodsAgree(member(9, "SOURCE_OPEN_DATE"), member(20)));
    // Targets are compared in order, so the same two names reversed disagree even with equal
    // dates. An empty list on one side, as in the next check, is no disagreement.
    EXPECT_FALSE(periodsAgree(member(9, "SOURCE_EVENT_DATE", {"a", "b"}), member(9, "SOURCE_EVENT_DATE", {"b", "a"})));
    EXPECT_TRUE(periodsAgree(member(9, "SOURCE_EVENT_DATE", {"a", "b"}), member(9)));
    // Two empty course ids are equal as texts but still do not agree, because a course has to be
    // known before it can be shared.
    EXPECT_FALSE(periodsAgree(Json{{"course_id", ""}}, Json{{"course_id", ""}}));
    EXPECT_FALSE(periodsAgree(Json{{"course_id", "221"}}, Json{{"course_id", "222"}}));
}

TEST(IsTimelessCourseActionSide, OnlyACleanActionWithoutTime)
{
    const Json action{{"id", "act"},         {"course_id", "221"}, {"kind_candidate", "COURSE_ACTION"},
                      {"action_supported", false}, {"applicability", {{"state", "UNKNOWN"}}}};
    const Json definition{{"id", "def"}, {"course_id", "221"}};
    const Json own{{"original_id", "act"}};
    // Owned references exist for the left side alone. Object, action and context each hold a
    // reference to "act" itself, and the time list is present but empty, which is what makes the
    // side timeless.
    Json pair{{"decision",
               {{"left_member_id", "act"},
                {"right_member_id", "def"},
                {"source_object_relation", "SAME_SOURCE_OBJECT"},
                {"occurrence_relation", "NOT_AN_OCCURRENCE"},
                {"date_role_relation", "NO_OWNED_TIME"}}},
              {"owned_refs", {{"left", {{"object", {own}}, {"action", {own}}, {"context", {own}}, {"time", Json::array()}}}}},
              {"source_object_only", true},
              {"direct_action", false}};
    const JsonList groups{Json{{"members", {action, definition}}}};
    EXPECT_TRUE(isTimelessCourseActionSide(pair, QStringLiteral("left"), groups));
    // The pair is not enough by itself: with no groups the member "act" cannot be looked up, and
    // the answer is false.
    EXPECT_FALSE(isTimelessCourseActionSide(pair, QStringLiteral("left"), {}));
    EXPECT_FALSE(isTimelessCourseActionSide(pair, QStringLiteral("right"), groups));
    // Only the first member with the id is examined.
    EXPECT_FALSE(isTimelessCourseActionSide(
        pair, QStringLiteral("left"), {Json{{"members", {Json{{"id", "act"}, {"kind_candidate", "COURSE_EVENT"}}}}}, groups[0]}));
    // Each change breaks one condition of the passing pair. An absent direct_action is refused
    // although its passing value is false, so a missing flag must not be read as false. A
    // reference owned by the partner "def" does not count as the side's own object.
    const std::vector<std::pair<const char*, std::function<void(Json&)>>> breaking{
        {"source object only absent", [](Json& p) { p.erase("source_object_only"); }},
        {"direct action absent", [](Json& p) { p.erase("direct_action"); }},
        {"an owned time", [](Json& p) { p["owned_refs"]["left"]["time"] = Json::array({Json{{"original_id", "act"}}}); }},
        {"no context", [](Json& p) { p["owned_refs"]["left"]["context"] = Json::array(); }},
        {"partner's object", [](Json& p) { p["owned_refs"]["left"]["object"] = Json::array({Json{{"original_id", "def"}}}); }},
        {"an occurrence", [](Json& p) { p["decision"]["occurrence_relation"] = "SAME_SOURCE_EVENT"; }},
    };
    for (const auto& [name, change] : breaking) {
        // A new copy for each row keeps an earlier change from causing a later refusal.
        Json broken = pair;
        change(broken);
        EXPECT_FALSE(isTimelessCourseActionSide(broken, QStringLiteral("left"), groups)) << name;
    }
}

TEST(IsEventDateDirectlyBound, MonthDayQuotesAndIntervalTimes)
{
    // The passing trace: the candidate says month 3, day 14 and quotes "March 14"; its binding
    // evidence, the direct date evidence and the left side's owned date reference carry the same
    // text and agree on the citation or owner.
    EXPECT_TRUE(isEventDateDirectlyBound(QStringLiteral("ev"), eventPair(), groupsOf(quizEvent())));
    // The changes receive the member first and the pair second. Month and day are checked by range
    // and type, not against a calendar: month 13 fails, while February 31 passes because 2 and 31
    // are each in range.
    const std::vector<std::tuple<const char*, std::function<void(Json&, Json&)>, bool>> cases{
        {"month 13", [](Json& m, Json&) { m["source_period_candidates"][0]["normalized"]["month"] = 13; }, false},
        {"day as a text", [](Json& m, Json&) { m["source_period_candidates"][0]["normalized"]["day"] = "9"; }, false},
        {"February 31 is not a calendar test",
         [](Json& m, Json&) { m["source_period_candidates"][0]["normalized"] = {{"month", 2}, {"day", 31}}; }, true},
        {"quote with a trailing space", [](Json&, Json& p) { p["owned_refs"]["left"]["time"][0]["quote"] = "March 14 "; }, false},
        {"binding in another source",
         [](Json& m, Json&) { m["source_period_candidates"][0]["binding_evidence"][0]["source_id"] = "s2"; }, false},
        {"interval with a start only",
         [](Json& m, Json& p) {
             // An interval needs both of its ends. The start reference "9:30" is backed by
             // evidence, so what refuses this row is the lack of an end time.
             m["source_period_candidates"][0]["role"] = "SOURCE_EVENT_INTERVAL";
             p["owned_refs"]["left"]["time"].push_back(timeRef("start_time", "9:30"));
         },
         false},
        {"interval with start and end",
         [](Json& m, Json& p) {
             m["source_period_candidates"][0]["role"] = "SOURCE_EVENT_INTERVAL";
             p["owned_refs"]["left"]["time"].push_back(timeRef("start_time", "9:30"));
             p["owned_refs"]["left"]["time"].push_back(timeRef("end_time", "10:20"));
         },
         true},
        {"an owned action", [](Json&, Json& p) { p["owned_refs"]["left"]["action"] = Json::array({timeRef("requirement", "x")}); }, false},
        {"pending change", [](Json& m, Json&) { m["source_change_pending"] = true; }, false},
    };
    for (const auto& [name, change, expected] : cases) {
        Json member = quizEvent();
        Json pair = eventPair();
        // The change has to run before groupsOf, which copies the member into the group; a later
        // change would not reach the predicate.
        change(member, pair);
        EXPECT_EQ(isEventDateDirectlyBound(QStringLiteral("ev"), pair, groupsOf(member)), expected) << name;
    }
}

TEST(IsSourceEventTimePinned, OwnEvidenceThenAcceptedContext)
{
    const JsonList groups = groupsOf(quizEvent());
    const QString ev = QStringLiteral("ev");
    EXPECT_TRUE(isSourceEventTimePinned(ev, eventPair(), withheldReview(), groups));
    // The same pair and member pass the direct binding test, which takes no review. Pinning asks
    // for more, and without a review it refuses.
    EXPECT_FALSE(isSourceEventTimePinned(ev, eventPair(), std::nullopt, groups));
    // A validated review withholds its permissions; one that grants any
    // never pins.
    Json granting = withheldReview();
    granting["canonical_permission"] = true;
    EXPECT_FALSE(isSourceEventTimePinned(ev, eventPair(), granting, groups));
    EXPECT_FALSE(isSourceEventTimePinned(ev, eventPair("SAME_SOURCE_EVENT", "DIFFERENT_ROLES"), withheldReview(), groups));
    // A quote found twice in its evidence pins nothing.
    Json twice = quizEvent();
    // Evidence 0 is the date entry. With "March 14" in it twice, the quote no longer identifies a
    // single position.
    twice["evidence"][0]["excerpt"] = "March 14 or March 14";
    EXPECT_FALSE(isSourceEventTimePinned(ev, eventPair(), withheldReview(), groupsOf(twice)));

    // Without the own-evidence route the accepted context decides.
    Json notObjectOnly = eventPair();
    // Dropping this flag closes the own-evidence route. The review's accepted context is still
    // empty, so the next check finds nothing to pin the time.
    notObjectOnly.erase("source_object_only");
    EXPECT_FALSE(isSourceEventTimePinned(ev, notObjectOnly, withheldReview(), groups));
    Json withContext = withheldReview();
    // This entry opens the second route: it names member "ev", its quote contains "March 14" once
    // under the shared citation, and its owned reference uses block "b1" like the pair's date
    // reference. Removing source_positions_only below is enough to close the route again.
    withContext["accepted_context"] = Json::array({Json{{"member_id", "ev"},
                                            {"source_positions_only", true},
                                            {"field_recovery_permission", false},
                                            {"source_quotes", {cited({{"excerpt", "Quiz on March 14, 9:30 to 10:20"}})}},
                                            {"member_owned_refs", {{{"original_id", "ev"}, {"block", "b1"}}}}}});
    EXPECT_TRUE(isSourceEventTimePinned(ev, notObjectOnly, withContext, groups));
    withContext["accepted_context"][0].erase("source_positions_only");
    EXPECT_FALSE(isSourceEventTimePinned(ev, notObjectOnly, withContext, groups));
}

namespace {

// Must stay below kCitation in this file. Both are globals initialised in order of definition, and
// cited() reads kCitation while this one is being built.
const Json kRead = cited({{"source_read_status", "SUCCESS_WITH_CONTENT"}});

// A course event the review alone backs: its name, action time and date
// are each quoted by an owned reference and rest on a read source.
Json reviewBackedEvent()
{
    Json member = quizEvent();
    member["student_presentation"] = {{"provenance", {{"evidence", {kRead}}}}};
    member["evidence"] = {cited({{"field", "name"}, {"relation_type", "DIRECT"}, {"excerpt", "Quiz 3"}}),
                          cited({{"field", "date"}, {"relation_type", "DIRECT"}, {"excerpt", "March 14"}})};
    // The candidate has no normalized month and day, so the passing case shows that this route
    // works from quotes. The raw quote "March 14" occurs exactly once in the action time "Due
    // March 14 at 5pm", which is what ties the two together.
    member["source_period_candidates"] = Json::array({cited({{"role", "SOURCE_DUE_DATE"},
                                                  {"fresh", true},
                                                  {"formal_task_permission", false},
                                                  {"semantic_state", "ACTIVE"},
                                                  {"raw_quote", "March 14"},
                                                  {"binding_evidence", {cited({{"excerpt", "March 14"}})}},
                                                  {"action_time_evidence", {cited({{"excerpt", "Due March 14 at 5pm"}})}}})});
    return member;
}

Json reviewBackedPair()
{
    // DIFFERENT_ROLES is the relation that isSourceEventTimePinned refuses, so a true answer for
    // this pair comes from the review-backed route and not from pinning.
    Json pair = eventPair("UNRESOLVED", "DIFFERENT_ROLES");
    // Has to be stated as false; a row below erases it and expects refusal.
    pair["time_boundary_conflict"] = false;
    pair["owned_refs"]["left"]["object"] = Json::array({timeRef("name", "Quiz 3")});
    // The order matters: the row that repeats the raw quote rewrites time reference 0 and expects
    // it to be the action time.
    pair["owned_refs"]["left"]["time"] = {timeRef("period_action_time", "Due March 14 at 5pm"), timeRef("date", "March 14")};
    return pair;
}

} // namespace

TEST(IsEventTimeReviewBacked, ReviewRouteOnReadSources)
{
    const QString ev = QStringLiteral("ev");
    EXPECT_TRUE(isEventTimeReviewBacked(ev, reviewBackedPair(), withheldReview(), groupsOf(reviewBackedEvent())));
    EXPECT_FALSE(isEventTimeReviewBacked(ev, reviewBackedPair(), std::nullopt, groupsOf(reviewBackedEvent())));
    const std::vector<std::pair<const char*, std::function<void(Json&, Json&)>>> breaking{
        {"time boundary conflict absent", [](Json&, Json& p) { p.erase("time_boundary_conflict"); }},
        {"read without content",
         [](Json& m, Json&) { m["student_presentation"]["provenance"]["evidence"][0]["source_read_status"] = "FAILED"; }},
        {"mandatory", [](Json& m, Json&) { m["mandatory"] = true; }},
        {"no candidates", [](Json& m, Json&) { m["source_period_candidates"] = Json::array(); }},
        {"raw quote twice in the action time",
         [](Json& m, Json& p) {
             // The evidence and the reference are changed to the same text, so they still match
             // each other. What remains to refuse the row is "March 14" occurring twice.
             m["source_period_candidates"][0]["action_time_evidence"][0]["excerpt"] = "March 14; March 14";
             p["owned_refs"]["left"]["time"][0]["quote"] = "March 14; March 14";
         }},
        {"date type evidence without its reference",
         [](Json& m, Json&) {
             // Extra direct evidence is not ignored: once the member states a date type, the pair
             // must own a reference to it as well.
             m["evidence"].push_back(cited({{"field", "date_type"}, {"relation_type", "DIRECT"}, {"excerpt", "Quiz"}}));
         }},
        {"permission granted", [](Json&, Json&) {}},
    };
    for (const auto& [name, change] : breaking) {
        Json member = reviewBackedEvent();
        Json pair = reviewBackedPair();
        change(member, pair);
        Json review = withheldReview();
        // The changes can reach the member and the pair but not the review, so this row is
        // recognised by its name. Rename it in both places: otherwise the review stays withheld,
        // nothing is broken and the expectation fails. The std::string makes this a comparison of
        // text, not of pointers.
        if (std::string(name) == "permission granted")
            review["field_recovery_permission"] = true;
        EXPECT_FALSE(isEventTimeReviewBacked(ev, pair, review, groupsOf(member))) << name;
    }
}

TEST(IsEventTimeReviewBacked, AcceptedContextBacksEvenAGrantingReview)
{
    Json review = withheldReview();
    // One granted permission, as in the last row of the table above, closes the review-only route,
    // so a true answer here has to come from the accepted context.
    review["canonical_permission"] = true;
    Json member = quizEvent();
    // Empty location ids on both sides still match in the context route.
    member["source_period_candidates"][0]["location_id"] = "";
    // Two quotes are needed because the member now cites two places: its date evidence keeps
    // location "l1" and its candidate has an empty one. The second quote is spelled out in full
    // since cited() would put "l1" back.
    review["accepted_context"] = Json::array({Json{{"member_id", "ev"},
                                       {"field_recovery_permission", false},
                                       {"source_quotes",
                                        {cited({{"excerpt", "Quiz on March 14"}}),
                                         Json{{"source_id", "s1"}, {"version", "v1"}, {"evidence_id", "e1"},
                                              {"location_id", ""}, {"excerpt", "Quiz on March 14"}}}}}});
    member["evidence"] = Json::array({cited({{"field", "date"}, {"relation_type", "DIRECT"}, {"excerpt", "March 14"}})});
    Json pair = eventPair("UNRESOLVED", "DIFFERENT_ROLES");
    pair.erase("source_object_only");
    EXPECT_TRUE(isEventTimeReviewBacked(QStringLiteral("ev"), pair, review, groupsOf(member)));
    // Removes the quote with the empty location. The remaining one, at "l1", has the same text but
    // does not serve the candidate, so the backing is lost.
    review["accepted_context"][0]["source_quotes"].erase(1);
    EXPECT_FALSE(isEventTimeReviewBacked(QStringLiteral("ev"), pair, review, groupsOf(member)));
}

TEST(TimeOwnerMemberId, WhichSideOwnsThePairsTime)
{
    const JsonList groups = groupsOf(quizEvent());
    EXPECT_EQ(timeOwnerMemberId(eventPair(), withheldReview(), groups), std::optional<QString>("ev"));
    // Distinct occurrences, or different claims for the same role, leave the time without an owner
    // even though the left side's own evidence is unchanged.
    EXPECT_EQ(timeOwnerMemberId(eventPair("DISTINCT_OCCURRENCE"), withheldReview(), groups), std::nullopt);
    EXPECT_EQ(timeOwnerMemberId(eventPair("SAME_SOURCE_EVENT", "SAME_ROLE_DIFFERENT_CLAIMS"), withheldReview(), groups),
              std::nullopt);
    Json withAction = eventPair();
    // An action owned by the other side also leaves the time without an owner; the event's date is
    // not handed over to that action.
    withAction["owned_refs"]["right"]["action"] = Json::array({timeRef("requirement", "Submit", "act")});
    EXPECT_EQ(timeOwnerMemberId(withAction, withheldReview(), groups), std::nullopt);
    // Only the right side owns time: only the right member can own it.
    Json mirrored = eventPair();
    // The references and the ids are swapped together, so the date reference still belongs to "ev"
    // and merely sits on the other side.
    std::swap(mirrored["owned_refs"]["left"], mirrored["owned_refs"]["right"]);
    mirrored["decision"]["left_member_id"] = "act";
    mirrored["decision"]["right_member_id"] = "ev";
    EXPECT_EQ(timeOwnerMemberId(mirrored, withheldReview(), groups), std::optional<QString>("ev"));
    // A course action that states its requirement and its date owns the
    // time of a non-occurrence pair, whatever its time references say.
    Json action = eventPair("NOT_AN_OCCURRENCE", "NO_OWNED_TIME");
    action["owned_refs"]["left"]["action"] = Json::array({timeRef("requirement", "Submit the quiz")});
    action["owned_refs"]["left"]["time"] = Json::array({timeRef("date", "anything")});
    // Passing no review and no groups shows that this case is settled from the pair alone. The
    // quote "anything" appears in no evidence and still does not matter.
    EXPECT_EQ(timeOwnerMemberId(action, std::nullopt, {}), std::optional<QString>("ev"));
    action["decision"].erase("left_member_id");
    // The conditions for ownership still hold, but without an id there is no member to return.
    EXPECT_EQ(timeOwnerMemberId(action, std::nullopt, {}), std::nullopt);
}

namespace {

// Group 0 holds the anchor "a" and group 1 holds "m". The fields are initialised in the order
// declared, and relations and groups copy decision and member, so those two must come first. The
// copies are independent: changing member later leaves the one inside groups as it was.
struct AnchoredMember {
    Json member{{"id", "m"}, {"course_id", "221"}, {"action_supported", false}, {"applicability", {{"state", "UNKNOWN"}}}};
    Json decision{{"left_member_id", "m"}, {"right_member_id", "a"}, {"source_object_relation", "SAME_SOURCE_OBJECT"}};
    Json review = withheldReview();
    JsonList relations{Json{{"left_id", "m"}, {"right_id", "a"}, {"direct_source_decision", decision}}};
    JsonList groups{Json{{"member_ids", {"a"}}, {"members", {Json{{"id", "a"}}}}},
                    Json{{"member_ids", {"m"}}, {"members", {member}}}};

    AnchoredMember()
    {
        // The accepted pair carries the same decision as the relation, so the review and the
        // relation describe one pairing between "m" and "a".
        review["accepted_pairs"] = Json::array({Json{{"decision", decision}, {"source_object_only", true}, {"direct_action", false}}});
    }
    // Reads the fields at the time of the call, so a test can change them after construction. The
    // 0 is the index of the anchor's group.
    bool paired() const { return hasAcceptedObjectOnlyPairing(member, 0, review, relations, groups); }
};

} // namespace

TEST(HasAcceptedObjectOnlyPairing, CompleteWithheldReviewAndObjectOnlyPair)
{
    EXPECT_TRUE(AnchoredMember().paired());
    // The hash length is exact: both 63 and 65 characters are refused. Changing right_id cuts the
    // link to "a", and an accepted pair no longer helps. Erasing action_supported shows again that
    // an unstated flag is not taken as false.
    const std::vector<std::pair<const char*, std::function<void(AnchoredMember&)>>> cases{
        {"permission missing", [](auto& a) { a.review.erase("field_recovery_permission"); }},
        {"permission granted", [](auto& a) { a.review["formal_task_permission"] = true; }},
        {"hash of 63", [](auto& a) { a.review["report_sha256"] = std::string(63, 'b'); }},
        {"hash of 65", [](auto& a) { a.review["source_input_sha256"] = std::string(65, 'a'); }},
        {"source positions only", [](auto& a) { a.review["accepted_pairs"][0]["source_positions_only"] = true; }},
        {"no anchor relation", [](auto& a) { a.relations[0]["right_id"] = "elsewhere"; }},
        {"action supported unstated", [](auto& a) { a.member.erase("action_supported"); }},
    };
    for (const auto& [name, change] : cases) {
        AnchoredMember anchored;
        change(anchored);
        EXPECT_FALSE(anchored.paired()) << name;
    }
    AnchoredMember positionsAsText;
    // A text "true" is not the boolean true, so it does not mark the pair as positions only, and
    // the pairing stands.
    positionsAsText.review["accepted_pairs"][0]["source_positions_only"] = "true";
    EXPECT_TRUE(positionsAsText.paired());
}

TEST(IsMemberSettledByDirectDecisions, WithoutAReviewOnlyAClaimFreeMember)
{
    const Json member{{"id", "m"}, {"action_supported", false}};
    // No review, relations or groups are passed, so the answer depends on what the member itself
    // claims.
    const auto settled = [](const Json& m) { return isMemberSettledByDirectDecisions(m, std::nullopt, {}, {}, 0); };
    EXPECT_TRUE(settled(member));
    Json direct = member;
    direct["evidence"] = Json::array({Json{{"field", "date"}, {"relation_type", "DIRECT"}, {"excerpt", "March 14"}}});
    EXPECT_FALSE(settled(direct));
    // The same date evidence stops being a claim once it is context and not direct.
    direct["evidence"][0]["relation_type"] = "CONTEXT";
    EXPECT_TRUE(settled(direct));
    Json requirement = member;
    // Direct, but with an empty excerpt: a requirement that quotes nothing is not a claim.
    requirement["evidence"] = Json::array({Json{{"field", "requirement"}, {"relation_type", "DIRECT"}, {"excerpt", ""}}});
    EXPECT_TRUE(settled(requirement));
    EXPECT_FALSE(settled(Json{{"id", "m"}}));
    Json dated = member;
    // Even an empty candidate object counts as a date claim; its content is not needed to unsettle
    // the member.
    dated["source_period_candidates"] = Json::array({Json::object()});
    EXPECT_FALSE(settled(dated));
    // An object-only pairing settles a member whatever it claims.
    AnchoredMember anchored;
    anchored.member["evidence"] = direct["evidence"];
    // The evidence copied above was last set to CONTEXT, so it is made DIRECT again. That is the
    // form that left the member unsettled without a review, which makes the pairing the reason for
    // the true answer below.
    anchored.member["evidence"][0]["relation_type"] = "DIRECT";
    EXPECT_TRUE(isMemberSettledByDirectDecisions(anchored.member, anchored.review, anchored.relations, anchored.groups, 0));
}
