/*
 * Checks how a period with normalized date parts is turned into a reading that rests on captured
 * blocks, or is refused. The fixture supplies one due date that passes; the tests change its parts
 * and look at the recomputed UTC instants, the dropping of a year the source does not prove, the
 * match with the candidate's own source periods, and the role given to deadlines and events. A
 * result without a value means refusal. The last test compares a whole list of readings with a
 * stored file.
 */
#include "golden_json.h"
#include "requirements/documents/located_semantic_relations.h"

#include <gtest/gtest.h>

#include <functional>

using namespace fw;

// The date tables also run with the machine at UTC+14 and UTC-12.

namespace {

// All blocks share the course and the evidence id, so a citation finds its block by the location.
// The name is what later appears as the label of a context event.
Json block(const char* location, const char* excerpt)
{
    return Json{{"course_id", "c1"}, {"evidence_id", "e1"}, {"location_id", location}, {"excerpt", excerpt},
                {"fresh", true}, {"name", "Course schedule"}};
}

// The excerpt has to stand in the block it points to: citing "Monday" at p2 is refused.
Json cite(const char* location, const char* excerpt)
{
    return Json{{"evidence_id", "e1"}, {"location_id", location}, {"excerpt", excerpt}};
}

// Each block supports one claim: p1 the action, p2 the due date with its year, p4 a final cutoff
// and p5 an ordinary one. The date in p3 is only that of an update, so its 2025 does not prove the
// year of a deadline.
const JsonList kBlocks{block("p1", "Homework 1: submit your report."),
                       block("p2", "Homework 1 due Friday, September 5, 2025 at 23:59."),
                       block("p3", "Last updated: 2025-09-05"),
                       block("p4", "This is the final cutoff; no late work."),
                       block("p5", "Late work accepted until the cutoff.")};

// A due date at 23:59 local time, eight hours ahead of UTC, that passes without any source period.
// Contract and action key appear in both the candidate and the period and have to match.
struct Fixture {
    Json candidate{{"course_id", "c1"}, {"name", "Homework 1"},
                   {"semantic_relations",
                    {{"contract", "located-semantic-relations-2"}, {"action_key", "hw1"},
                     {"action_evidence", {cite("p1", "Homework 1: submit")}}, {"periods", Json::array()}}}};
    // The empty start time goes with a null utc_start. The utc_end is written with its offset and
    // is compared as an instant, not as text.
    Json period{{"semantic_contract", "located-semantic-relations-2"}, {"action_key", "hw1"}, {"evidence_id", "e1"},
                {"role", "SOURCE_DUE_DATE"}, {"binding_evidence", {cite("p2", "due Friday, September 5, 2025")}},
                {"normalized",
                 {{"year", 2025}, {"month", 9}, {"day", 5}, {"start_time", ""}, {"end_time", "23:59"},
                  {"utc_offset_seconds", 28800}, {"date_state", "LOCAL_DATE_COMPONENTS"}, {"utc_start", nullptr},
                  {"utc_end", "2025-09-05T23:59:00+08:00"}}}};

    std::optional<Json> run() const { return locatedSemanticRelations(period, candidate, kBlocks); }
};

} // namespace

TEST(LocatedSemanticRelations, RecomputedInstantsMustAgreeWithTheEngine)
{
    const Fixture fixture;
    const auto result = fixture.run();
    ASSERT_TRUE(result);
    // 23:59 minus 28800 seconds, or eight hours, gives 15:59, and the result is written in UTC
    // whatever form the input had.
    EXPECT_EQ((*result)["utc_end"], "2025-09-05T15:59:00Z");
    EXPECT_TRUE((*result)["utc_start"].is_null());
    EXPECT_EQ((*result)["year_qualification"], "LOCATED_SOURCE_YEAR_CANDIDATE");
    EXPECT_EQ((*result)["year_evidence"].size(), 1u);
    EXPECT_EQ((*result)["fresh"], true);
    EXPECT_EQ((*result)["time_basis"], "LOCATED_STRUCTURED_SEMANTIC_COMPONENTS");

    // The flag stands tells whether a reading is returned at all; the content of the reading is
    // not compared here.
    struct Case {
        const char* label;
        std::function<void(Fixture&)> change;
        bool stands;
    };
    // An offset of 50400 seconds is exactly fourteen hours and turns 23:59 into 09:59; one second
    // more is refused. Without an offset no instant can be computed, so the engine must give null,
    // and a missing key or an empty string does not count as null. A start must lie before the
    // end: "23:59:00" equals "23:59" and is refused.
    const Case cases[] = {
        {"offset at fourteen hours", [](Fixture& f) { f.period["normalized"]["utc_offset_seconds"] = 50400; f.period["normalized"]["utc_end"] = "2025-09-05T09:59:00Z"; }, true},
        {"offset beyond fourteen hours", [](Fixture& f) { f.period["normalized"]["utc_offset_seconds"] = 50401; }, false},
        {"engine instant disagrees", [](Fixture& f) { f.period["normalized"]["utc_end"] = "2025-09-05T16:00:00Z"; }, false},
        {"no offset needs null instants", [](Fixture& f) { f.period["normalized"].erase("utc_offset_seconds"); }, false},
        {"no offset with null instants", [](Fixture& f) { f.period["normalized"].erase("utc_offset_seconds"); f.period["normalized"]["utc_end"] = nullptr; }, true},
        {"absent engine instant", [](Fixture& f) { f.period["normalized"].erase("utc_start"); }, false},
        {"empty engine instant", [](Fixture& f) { f.period["normalized"]["utc_start"] = ""; }, false},
        {"start after end", [](Fixture& f) { f.period["normalized"]["start_time"] = "23:59:30"; }, false},
        {"equal clock times written differently", [](Fixture& f) { f.period["normalized"]["start_time"] = "23:59:00"; }, false},
        {"unreadable time", [](Fixture& f) { f.period["normalized"]["end_time"] = "11:59 PM"; }, false},
        {"unsupported contract", [](Fixture& f) { f.period["semantic_contract"] = "located-semantic-relations-4"; }, false},
        {"relations of another contract", [](Fixture& f) { f.candidate["semantic_relations"]["contract"] = "located-semantic-relations-1"; }, false},
        {"another action", [](Fixture& f) { f.candidate["semantic_relations"]["action_key"] = "hw2"; }, false},
        {"unbound action evidence", [](Fixture& f) { f.candidate["semantic_relations"]["action_evidence"] = JsonList{}; }, false},
        {"unbound binding evidence", [](Fixture& f) { f.period["binding_evidence"] = JsonList{cite("p2", "Monday")}; }, false},
        {"normalized not a document", [](Fixture& f) { f.period["normalized"] = "2025-09-05"; }, false},
        {"mixed date shape", [](Fixture& f) { f.period["normalized"]["month"] = nullptr; }, false},
        {"impossible day", [](Fixture& f) { f.period["normalized"]["day"] = 31; f.period["normalized"]["month"] = 9; }, false},
    };
    for (const Case& item : cases) {
        // Starts each case from the passing fixture, so that changes do not add up.
        Fixture changed;
        item.change(changed);
        EXPECT_EQ(changed.run().has_value(), item.stands) << item.label;
    }
}

TEST(LocatedSemanticRelations, AnUnprovenYearIsDroppedAndNeedsAPartialPeriod)
{
    Fixture fixture;
    fixture.period["binding_evidence"] = JsonList{cite("p3", "2025-09-05")};
    // The same instant as before in UTC form. It agrees with the recomputed one, so the refusal
    // below has another cause.
    fixture.period["normalized"]["utc_end"] = "2025-09-05T15:59:00Z";
    // No source period of that day: the reading is refused.
    EXPECT_FALSE(fixture.run());

    // "--09-05" is a month and day without a year. Role, end time and offset repeat those of the
    // period, and the evidence "09-05" leaves out the year as well.
    Json partialPeriod{{"action_key", "hw1"}, {"local_date", "--09-05"}, {"role", "SOURCE_DUE_DATE"},
                       {"end_time", "23:59"}, {"utc_offset_seconds", 28800}, {"evidence", {cite("p3", "09-05")}}};
    fixture.candidate["semantic_relations"]["periods"] = JsonList{partialPeriod};
    const auto result = fixture.run();
    ASSERT_TRUE(result);
    EXPECT_TRUE((*result)["year"].is_null());
    // Without a year there is no instant to compute, so the engine's value is dropped too; the
    // unproven 2025 stays visible only as year_candidate.
    EXPECT_TRUE((*result)["utc_end"].is_null());
    EXPECT_EQ((*result)["date_state"], "PARTIAL_LOCAL_DATE_COMPONENTS");
    EXPECT_EQ((*result)["year_qualification"], "SOURCE_YEAR_UNPROVEN");
    EXPECT_EQ((*result)["year_basis"], "UNKNOWN");
    EXPECT_EQ((*result)["year_candidate"], 2025);

    // With the year dropped, a period of the full date also matches.
    partialPeriod["local_date"] = "2025-09-05";
    fixture.candidate["semantic_relations"]["periods"] = JsonList{partialPeriod};
    EXPECT_TRUE(fixture.run());
}

TEST(LocatedSemanticRelations, PartialDatesNameADayOfALeapYear)
{
    // With no year given, February 29 must be allowed, since some year has it; February 30 exists
    // in none.
    Fixture fixture;
    fixture.period["normalized"] = Json{{"year", nullptr}, {"month", 2}, {"day", 29}, {"start_time", ""},
                                        {"end_time", ""}, {"date_state", "PARTIAL_LOCAL_DATE_COMPONENTS"},
                                        {"utc_start", nullptr}, {"utc_end", nullptr}};
    fixture.candidate["semantic_relations"]["periods"] =
        JsonList{Json{{"action_key", "hw1"}, {"local_date", "--02-29"}, {"role", "SOURCE_DUE_DATE"},
                      {"evidence", {cite("p2", "Homework 1 due")}}}};
    EXPECT_TRUE(fixture.run());
    fixture.period["normalized"]["day"] = 30;
    EXPECT_FALSE(fixture.run());
    // The day goes back to 29 so that the date state decides: a date without a year may not be
    // called LOCAL_DATE_COMPONENTS.
    fixture.period["normalized"]["day"] = 29;
    fixture.period["normalized"]["date_state"] = "LOCAL_DATE_COMPONENTS";
    EXPECT_FALSE(fixture.run());
    // No date components at all: nothing further to prove.
    fixture.period["normalized"] = Json{{"year", nullptr}, {"month", nullptr}, {"day", nullptr},
                                        {"utc_start", nullptr}, {"utc_end", nullptr}};
    EXPECT_TRUE(fixture.run());
}

TEST(LocatedSemanticRelations, RolesFinalityEventsAndSourcePeriodStates)
{
    Fixture finalDeadline;
    finalDeadline.period["role"] = "FINAL_DEADLINE";
    finalDeadline.period["deadline_strength"] = "EXPLICIT_FINAL_CUTOFF";
    finalDeadline.period["deadline_strength_evidence"] = JsonList{cite("p4", "final cutoff")};
    EXPECT_EQ((*finalDeadline.run())["role"], "FINAL_DEADLINE");
    EXPECT_FALSE(finalDeadline.run()->contains("role_qualification"));
    // Both contract fields change so that they still match. Under this contract the same cited
    // cutoff no longer proves finality: the role falls back to SOURCE_DUE_DATE and the claim is
    // kept as role_candidate.
    finalDeadline.period["semantic_contract"] = "located-semantic-relations-1";
    finalDeadline.candidate["semantic_relations"]["contract"] = "located-semantic-relations-1";
    const auto demoted = finalDeadline.run();
    EXPECT_EQ((*demoted)["role"], "SOURCE_DUE_DATE");
    EXPECT_EQ((*demoted)["role_candidate"], "FINAL_DEADLINE");
    EXPECT_EQ((*demoted)["role_qualification"], "FINALITY_UNVERIFIED");

    // A time bound before an event needs its own evidence. Once that is cited, the reading takes
    // an event role in place of the period's SOURCE_DUE_DATE, and the deadline strength becomes
    // unknown.
    Fixture beforeEvent;
    beforeEvent.period["time_binding"] = "BEFORE_EVENT";
    EXPECT_FALSE(beforeEvent.run());
    beforeEvent.period["action_time_evidence"] = JsonList{cite("p2", "at 23:59")};
    EXPECT_EQ((*beforeEvent.run())["role"], "SOURCE_EVENT_INTERVAL");
    EXPECT_EQ((*beforeEvent.run())["deadline_strength"], "UNKNOWN");
    // The clock time moves from end to start, and the instants have to move with it to agree with
    // the recomputed ones. With a start and no end the role is a date instead of an interval.
    beforeEvent.period["normalized"]["start_time"] = "23:59";
    beforeEvent.period["normalized"]["end_time"] = "";
    beforeEvent.period["normalized"]["utc_start"] = "2025-09-05T15:59:00Z";
    beforeEvent.period["normalized"]["utc_end"] = nullptr;
    EXPECT_EQ((*beforeEvent.run())["role"], "SOURCE_EVENT_DATE");

    // An event role without a time binding is only context for the action. Its label is the name
    // of the block with the period's evidence id.
    Fixture contextEvent;
    contextEvent.period["role"] = "SOURCE_EVENT_INTERVAL";
    const auto context = contextEvent.run();
    EXPECT_EQ((*context)["time_binding"], "CONTEXT_ONLY");
    EXPECT_EQ((*context)["related_action_label"], "Homework 1");
    EXPECT_EQ((*context)["label"], "Course schedule");
    // No block has the id "e9", so the fixed label is used; the binding evidence still cites e1
    // and keeps the reading alive.
    contextEvent.period["evidence_id"] = "e9";
    EXPECT_EQ((*contextEvent.run())["label"], "相关来源事件");

    // The role_candidate takes effect although the role still says SOURCE_DUE_DATE, and it demands
    // a cited cutoff strength.
    Fixture fullCredit;
    fullCredit.period["role_candidate"] = "FULL_CREDIT_CUTOFF";
    EXPECT_FALSE(fullCredit.run());
    fullCredit.period["deadline_strength"] = "ORDINARY_CUTOFF";
    fullCredit.period["deadline_strength_evidence"] = JsonList{cite("p5", "until the cutoff")};
    // The matching source period must also carry a bound ordinary cutoff.
    Json matching{{"action_key", "hw1"}, {"local_date", "2025-09-05"}, {"role", "FULL_CREDIT_CUTOFF"},
                  {"end_time", "23:59"}, {"evidence", {cite("p2", "Homework 1 due")}}, {"state", "SUPERSEDED"}};
    fullCredit.candidate["semantic_relations"]["periods"] = JsonList{matching};
    // The source period agrees in day, role and end time, but has no cutoff strength of its own
    // yet.
    EXPECT_FALSE(fullCredit.run());
    matching["deadline_strength"] = "ORDINARY_CUTOFF";
    matching["deadline_strength_evidence"] = JsonList{cite("p5", "Late work")};
    fullCredit.candidate["semantic_relations"]["periods"] = JsonList{matching};
    const auto superseded = fullCredit.run();
    ASSERT_TRUE(superseded);
    // The state of the matching source period passes into the reading as a qualification; the
    // reading itself is not refused.
    EXPECT_EQ((*superseded)["qualification"], "SUPERSEDED_SOURCE_PERIOD");
    EXPECT_EQ((*superseded)["period_relation"], "SOURCE_PERIOD");
    // The copy differs only in its state. Two matching periods that disagree leave the reading
    // without a qualification.
    Json canceled = matching;
    canceled["state"] = "CANCELED";
    fullCredit.candidate["semantic_relations"]["periods"] = JsonList{matching, canceled};
    EXPECT_FALSE(fullCredit.run()->contains("qualification"));
}

TEST(LocatedSemanticRelations, GoldenReadingsOfOneCandidate)
{
    const Json input = test::readGoldenJson(QStringLiteral("semantic_relations/periods.json"));
    const JsonList blocks = dictionaryArrayValue(input, "captured_blocks");
    Json results = Json::array();
    for (const Json& period : dictionaryArrayValue(input, "source_periods")) {
        const auto result = locatedSemanticRelations(period, input["candidate"], blocks);
        // A refused period is stored as null, so the results keep the order and number of the
        // source periods and can be compared by position.
        results.push_back(result ? *result : Json(nullptr));
    }
    test::expectMatchesGolden(results, QStringLiteral("semantic_relations/readings.json"));
}
