// The automatic period projection: its gates, dated recurrences, credit
// windows and alternatives, and the date keys of the date evidence review.

#include "requirements/documents/automatic_period_passes.h"
#include "requirements/documents/automatic_periods.h"
#include "requirements/documents/date_evidence_review.h"

#include <functional>
#include <gtest/gtest.h>

namespace fw {
namespace {

// A key needs a numeric month and day. The year written in the date wins over year_candidate,
// which just fills in when the date has none. With neither, the key starts with "--", as in
// "--03-07". Month and day are padded to two digits.
TEST(DateEvidenceReview, DateKeysFollowTheNormalizedDate)
{
    struct Case {
        Json candidate;
        // An empty string means that no key can be formed, for example when the day is missing or
        // the month is given as text.
        const char* key;
    };
    const Case cases[] = {
        {Json{{"normalized", {{"month", 3}, {"day", 7}}}, {"year_candidate", 2026}}, "2026-03-07"},
        {Json{{"normalized", {{"month", 3}, {"day", 7}}}}, "--03-07"},
        {Json{{"normalized", {{"year", 2026}, {"month", 3}}}, {"year_candidate", 2026}}, ""},
        {Json{{"normalized", {{"year", 2025}, {"month", 12}, {"day", 31}}}, {"year_candidate", 2026}}, "2025-12-31"},
        {Json{{"normalized", {{"month", "3"}, {"day", 7}}}, {"year_candidate", 2026}}, ""},
        {Json{{"year_candidate", 2026}}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sourcePeriodDateKey(c.candidate), QString::fromLatin1(c.key)) << c.candidate.dump();
}

TEST(DateEvidenceReview, AStaleOrGapCandidateOrAnUnknownContractHasNoReview)
{
    const Json relations{{"contract", "located-semantic-relations-2"}, {"action_evidence", Json::array()}};
    const Json period{{"id", "p-1"}, {"time_binding", "BEFORE_EVENT"}};
    for (const Json& candidate : {Json{{"source_gap", true}, {"semantic_relations", relations}},
                                  Json{{"source_stale", true}, {"semantic_relations", relations}},
                                  Json{{"semantic_relations", Json{{"contract", "located-semantic-relations-9"}}}},
                                  Json{{"semantic_relations", relations}}}) {
        // The elements of a braced list are const, so each candidate is copied before its period
        // is added.
        Json withPeriods = candidate;
        // Every candidate gets a period, so that an empty result cannot be explained by there
        // being nothing to look at.
        withPeriods["source_period_candidates"] = Json::array({period});
        EXPECT_TRUE(reviewSourcePeriodCandidates(withPeriods, {}).empty()) << candidate.dump();
    }
}

// The one block that modelCandidate quotes. Its ids, course and version are repeated there, and
// the candidate's quote is a part of this excerpt, so a change here must be carried over.
const Json kBlock{{"source_id", "syl-1"},       {"evidence_id", "ev-7"},  {"location_id", "loc-7"},
                  {"source_version", "v1"},     {"course_id", "101"},     {"fresh", true},
                  {"excerpt", "Quiz 3 is on March 7, 2026 at 2pm EST in the lab."}};

// A candidate that passes every gate of the projection. Tests take a new one and spoil a single
// field, so that a refusal can be traced to that field.
Json modelCandidate()
{
    return Json{{"id", "p-7"},
                {"candidate_id", "cand-7"},
                {"role", "SOURCE_EVENT_DATE"},
                {"course_id", "101"},
                {"evidence_id", "ev-7"},
                {"location_id", "loc-7"},
                {"version", "v1"},
                {"raw_quote", "March 7, 2026 at 2pm EST"},
                {"formal_task_permission", false},
                {"personal_state", "UNKNOWN"},
                {"projection_origin", "AUTOMATIC_LOCATED_MODEL_CANDIDATE"}};
}

// Wraps one candidate in one item that already has a gap of its own. That extra gap lets the tests
// see where the item's gaps land after those found by the projection.
Json projectOne(const Json& periodCandidate, const JsonList& blocks = {kBlock})
{
    const Json item{{"candidate_id", "cand-7"},
                    {"course_id", "101"},
                    {"source_period_candidates", Json::array({periodCandidate})},
                    {"source_period_gaps", Json::array({Json{{"state", "ENGINE_PERIOD_GAP"}}})}};
    return projectAutomaticPeriods(Json{{"items", Json::array({item})}}, blocks);
}

TEST(AutomaticPeriods, AModelCandidateBoundToOneBlockBecomesADatedEntry)
{
    const Json result = projectOne(modelCandidate());
    // Fatal, because the first entry is indexed next. The whole result is printed, so that the gap
    // that took the entry's place can be read.
    ASSERT_EQ(result["entries"].size(), 1u) << result.dump(2);
    const Json& entry = result["entries"][0];
    EXPECT_EQ(entry["year"], 2026);
    EXPECT_EQ(entry["month"], 3);
    EXPECT_EQ(entry["day"], 7);
    // The quote's 2pm becomes 14:00, and EST is five hours behind UTC, or -18000 seconds. The UTC
    // start is therefore 14:00 plus 5 hours, 19:00 on the same day.
    EXPECT_EQ(entry["start_time"], "14:00");
    EXPECT_EQ(entry["utc_offset_seconds"], -18000);
    EXPECT_EQ(entry["utc_start"], "2026-03-07T19:00:00Z");
    // The quote names no end. The key must still be present with a null value, since reading a
    // missing key from a const object is not allowed.
    EXPECT_EQ(entry["utc_end"], nullptr);
    EXPECT_EQ(entry["time_basis"], "EXPLICIT_QUOTE");
    // The entry carries the whole excerpt as context, not just the date that was quoted from it.
    EXPECT_EQ(entry["context_quote"], kBlock["excerpt"]);
    EXPECT_EQ(entry["fresh"], true);
    // The item's own engine gaps follow its candidates' gaps.
    EXPECT_EQ(result["gaps"], Json::array({Json{{"state", "ENGINE_PERIOD_GAP"}}}));
    EXPECT_EQ(result["identity_links"], Json::array());
    EXPECT_EQ(result["formal_task_permission"], false);
}

// The gates report three states: a candidate that does not bind to exactly one block with the
// expected role, course and permission fields, a year or column context that the source does not
// bear out, and a located period that cannot be verified. A permission of 0 is refused here, where
// the assessment attributes accept it in place of false.
TEST(AutomaticPeriods, EachFailedGateIsOneGapAndNoEntry)
{
    struct Case {
        const char* name;
        std::function<void(Json&)> edit;
        const char* state;
        // Cases that leave this out are run with the standard block. An empty list and a doubled
        // block are both binding failures, as one block must match and no more.
        JsonList blocks = {kBlock};
    };
    // Two columns, so the valid column indexes are 0 and 1. The case that uses this block asks for
    // index 2, one past the end.
    Json tableBlock = kBlock;
    tableBlock["excerpt"] = "Week 3 Mar 7";
    tableBlock["location"] = Json{{"table_columns", {"Week", "Due 11:59 PM"}}, {"table_cells", {"Week 3", "Mar 7"}}};
    const Case cases[] = {
        {"no block", [](Json&) {}, "AUTOMATIC_PERIOD_BINDING_INVALID", {}},
        {"two blocks", [](Json&) {}, "AUTOMATIC_PERIOD_BINDING_INVALID", {kBlock, kBlock}},
        {"empty role", [](Json& c) { c["role"] = ""; }, "AUTOMATIC_PERIOD_BINDING_INVALID"},
        {"recurrence is no date role", [](Json& c) { c["role"] = "SOURCE_RECURRENCE"; }, "AUTOMATIC_PERIOD_BINDING_INVALID"},
        {"other course", [](Json& c) { c["course_id"] = "202"; }, "AUTOMATIC_PERIOD_BINDING_INVALID"},
        {"quote not in the block", [](Json& c) { c["raw_quote"] = "March 8"; }, "AUTOMATIC_PERIOD_BINDING_INVALID"},
        {"no task permission key", [](Json& c) { c.erase("formal_task_permission"); }, "AUTOMATIC_PERIOD_BINDING_INVALID"},
        {"permission as zero", [](Json& c) { c["formal_task_permission"] = 0; }, "AUTOMATIC_PERIOD_BINDING_INVALID"},
        {"personal state claimed", [](Json& c) { c["personal_state"] = "APPLIES"; }, "AUTOMATIC_PERIOD_BINDING_INVALID"},
        {"other origin", [](Json& c) { c["projection_origin"] = "MODEL"; }, "AUTOMATIC_PERIOD_BINDING_INVALID"},
        {"year quote not in the source", [](Json& c) { c["year_quote"] = "2027"; }, "AUTOMATIC_PERIOD_CONTEXT_INVALID"},
        {"column index past the columns",
         [](Json& c) {
             // The quote is changed to text that this block contains, so that binding succeeds and
             // the column index is what fails.
             c["raw_quote"] = "Mar 7";
             c["column_clock_quote"] = "Due 11:59 PM";
             c["column_index"] = 2;
         },
         "AUTOMATIC_PERIOD_CONTEXT_INVALID", {tableBlock}},
        {"located period not located", [](Json& c) { c["semantic_contract"] = nullptr; },
         "STRUCTURED_SEMANTIC_PERIOD_UNVERIFIED"},
    };
    for (const Case& c : cases) {
        Json candidate = modelCandidate();
        c.edit(candidate);
        const Json result = projectOne(candidate, c.blocks);
        EXPECT_EQ(result["entries"], Json::array()) << c.name;
        // The whole list is compared: one gap for the candidate, then the item's own gap. A second
        // gap for the same failure would break the test.
        EXPECT_EQ(result["gaps"], Json::array({Json{{"state", c.state}, {"candidate_id", "cand-7"}},
                                               Json{{"state", "ENGINE_PERIOD_GAP"}}}))
            << c.name;
    }
}

// A clock in the cell itself wins over the column header. "Mar 7" has none and takes 23:59 from
// "Due 11:59 PM", while "Friday 5pm" gives 17:00 and keeps the basis of an explicit quote.
TEST(AutomaticPeriods, ATableCellTakesItsClockFromItsColumnHeaderUnlessItNamesOne)
{
    Json tableBlock = kBlock;
    tableBlock["excerpt"] = "Week 3 Mar 7 Friday 5pm";
    tableBlock["location"] =
        Json{{"table_columns", {"Week", "Due 11:59 PM", "Note"}}, {"table_cells", {"Week 3", "Mar 7", "Friday 5pm"}}};
    Json header = modelCandidate();
    header["raw_quote"] = "Mar 7";
    header["column_clock_quote"] = "Due 11:59 PM";
    header["column_index"] = 1;
    Json ownClock = header;
    ownClock["raw_quote"] = "Friday 5pm";
    ownClock["column_index"] = 2;
    // The header quote has to move along with the index, as column 2 is headed "Note".
    ownClock["column_clock_quote"] = "Note";

    // Held by value on purpose: the projection result is a temporary, and a reference into it
    // would dangle after this statement.
    const Json fromHeader = projectOne(header, {tableBlock})["entries"][0];
    EXPECT_EQ(fromHeader["time_basis"], "LOCATED_TABLE_COLUMN_HEADER");
    EXPECT_EQ(fromHeader["start_time"], "23:59");
    const Json fromQuote = projectOne(ownClock, {tableBlock})["entries"][0];
    EXPECT_EQ(fromQuote["time_basis"], "EXPLICIT_QUOTE");
    EXPECT_EQ(fromQuote["start_time"], "17:00");
}

// A weekly rule at a fixed offset of five hours behind UTC. The end time is the bare hour "10",
// which is not a full clock, so that the tests can see what happens to an end that forms no
// instant.
Json recurrence(const char* quote)
{
    return Json{{"id", "r-1"},
                {"candidate_id", "cand-9"},
                {"evidence_id", "ev-9"},
                {"period_relation", "SOURCE_RECURRENCE"},
                {"raw_quote", quote},
                {"utc_offset_seconds", -18000},
                {"start_time", "09:30"},
                {"end_time", "10"}};
}

TEST(SourceRecurrence, AWeeklyRuleBecomesOneOccurrencePerWeekdayLessItsExclusions)
{
    // The exclusion shares the rule's candidate and evidence ids. It names October 12, 2026, which
    // is one of the Mondays within the range.
    JsonList entries{recurrence("Lab meets every Monday from September 7, 2026 through December 7, 2026 inclusive."),
                     Json{{"candidate_id", "cand-9"}, {"evidence_id", "ev-9"}, {"period_relation", "EXCLUDED_OCCURRENCE"},
                          {"year", 2026}, {"month", 10}, {"day", 12}}};
    JsonList gaps;
    // Occurrences are appended to the same list and both input entries stay in front, which is why
    // the first new one is at index 2.
    expandSourceRecurrences(entries, gaps);
    EXPECT_TRUE(gaps.empty());
    // From September 7 to December 7 is 91 days, or 13 weeks, which makes 14 Mondays with both
    // ends, and 13 after the exclusion.
    ASSERT_EQ(entries.size(), 2u + 13u); // 14 Mondays, both bounds included, one excluded
    const Json& first = entries[2];
    EXPECT_EQ(first["id"], "r-1:2026-09-07");
    // The local start of 09:30 plus five hours. The offset is fixed, so it does not shift with
    // daylight saving time over the term.
    EXPECT_EQ(first["utc_start"], "2026-09-07T14:30:00Z");
    EXPECT_EQ(first.value("utc_end", Json()), Json()); // a bare hour forms no instant
    EXPECT_EQ(first["period_relation"], "SOURCE_RECURRENCE_OCCURRENCE");
    EXPECT_EQ(first["qualification"], "UNCONFIRMED_RECURRENCE_OCCURRENCE");
    EXPECT_EQ(entries.back()["id"], "r-1:2026-12-07");
    // An excluded day is left out altogether and not added with a mark, so no entry may carry its
    // id.
    for (const Json& occurrence : entries)
        EXPECT_NE(occurrence.value("id", ""), "r-1:2026-10-12");
}

// A rule must say that its end is inclusive, its bounds must be in order, and they may lie at most
// 370 days apart. From September 1, 2026 to the same day in 2027 is 365 days, so September 6 is
// the last end accepted.
TEST(SourceRecurrence, UnreadableOrUntrustworthyRulesBecomeGaps)
{
    struct Case {
        const char* quote;
        const char* gap; // nullptr: expanded
    };
    const Case cases[] = {
        {"Lab meets every Monday from September 7, 2026 through December 7, 2026.", "SOURCE_RECURRENCE_NEEDS_REVIEW"},
        {"Lab meets every Monday from December 7, 2026 through September 7, 2026 inclusive.",
         "SOURCE_RECURRENCE_BOUNDS_UNKNOWN"},
        // 370 days exactly, then one day more.
        {"Seminar every Tuesday from September 1, 2026 through September 6, 2027 inclusive.", nullptr},
        {"Seminar every Tuesday from September 1, 2026 through September 7, 2027 inclusive.",
         "SOURCE_RECURRENCE_BOUNDS_UNKNOWN"},
    };
    for (const Case& c : cases) {
        JsonList entries{recurrence(c.quote)};
        JsonList gaps;
        expandSourceRecurrences(entries, gaps);
        if (c.gap) {
            // The unexpanded rule stays in the list, and the gap is reported beside it.
            EXPECT_EQ(entries.size(), 1u) << c.quote;
            EXPECT_EQ(gaps, (JsonList{Json{{"state", c.gap}, {"candidate_id", "cand-9"}}})) << c.quote;
        } else {
            // The rule itself and 53 Tuesdays: 370 days hold 52 full weeks, and the first Tuesday
            // is counted as well.
            EXPECT_EQ(entries.size(), 1u + 53u) << c.quote;
            EXPECT_TRUE(gaps.empty()) << c.quote;
        }
    }
    // The quote would expand if it stood alone. With a located contract on the entry, the pass
    // leaves it untouched and reports no gap either.
    JsonList located{recurrence("every Monday from September 7, 2026 through December 7, 2026 inclusive")};
    located[0]["semantic_contract"] = "located-semantic-relations-3";
    JsonList gaps;
    expandSourceRecurrences(located, gaps);
    EXPECT_EQ(located.size(), 1u);
    EXPECT_TRUE(gaps.empty());
}

// A null start becomes JSON null, since building a JSON string from a null pointer is not allowed.
// The binding evidence points to the same block as the entry and carries the policy text that a
// window quotes.
Json cutoff(const char* id, const char* candidateID, const char* role, const char* start, const char* policy)
{
    return Json{{"id", id},
                {"candidate_id", candidateID},
                {"role", role},
                {"evidence_id", "ev-5"},
                {"location_id", "loc-5"},
                {"utc_start", start ? Json(start) : Json(nullptr)},
                {"binding_evidence", Json::array({Json{{"evidence_id", "ev-5"}, {"location_id", "loc-5"}, {"excerpt", policy}}})}};
}

// Whether a window exists depends on finding one cutoff of each kind for the candidate at one
// location. Whether its order is confirmed depends on the instants: a missing start, two equal
// starts or a superseded cutoff still gives a window, but in an unconfirmed state.
TEST(CreditWindows, OneCutoffOfEachKindOnOneSourceGivesAQuotedWindow)
{
    const char* policy = "Late work earns reduced credit until Sunday, no later than 11:59 pm.";
    struct Case {
        const char* name;
        std::function<void(JsonList&)> edit;
        const char* state; // nullptr: no window
    };
    const Case cases[] = {
        {"ordered cutoffs", [](JsonList&) {}, "SOURCE_CREDIT_WINDOW"},
        {"full-credit instant null", [](JsonList& e) { e[0]["utc_start"] = nullptr; }, "UNCONFIRMED_WINDOW_ORDER"},
        {"same instant", [](JsonList& e) { e[1]["utc_start"] = e[0]["utc_start"]; }, "UNCONFIRMED_WINDOW_ORDER"},
        {"superseded reduced cutoff", [](JsonList& e) { e[1]["qualification"] = "SUPERSEDED_SOURCE_PERIOD"; },
         "UNCONFIRMED_WINDOW_ORDER"},
        {"two full-credit cutoffs", [](JsonList& e) { e.push_back(e[0]); }, nullptr},
        {"another location", [](JsonList& e) { e[1]["location_id"] = "loc-6"; }, nullptr},
    };
    for (const Case& c : cases) {
        // Entry 0 is the full-credit cutoff and entry 1 the reduced one, two days later. The edits
        // above rely on these positions.
        JsonList entries{cutoff("fc", "c-1", "FULL_CREDIT_CUTOFF", "2026-03-07T05:00:00Z", policy),
                         cutoff("rc", "c-1", "REDUCED_CREDIT_CUTOFF", "2026-03-09T05:00:00Z", policy)};
        c.edit(entries);
        JsonList windows;
        JsonList alternatives;
        appendCreditWindowsAndAlternatives(entries, {Json{{"candidate_id", "c-1"}}}, {}, windows, alternatives);
        if (!c.state) {
            EXPECT_TRUE(windows.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(windows.size(), 1u) << c.name;
        EXPECT_EQ(windows[0]["state"], c.state) << c.name;
        // Fixes the number of keys, so adding or dropping a field of the window must be done here
        // as well.
        EXPECT_EQ(windows[0].size(), 17u);
        EXPECT_EQ(windows[0]["id"], "automatic-credit:c-1");
        EXPECT_EQ(windows[0]["end_relation"], "AT_OR_BEFORE_REDUCED_CREDIT_CUTOFF");
        EXPECT_EQ(windows[0]["end_inclusive"], true);
        // Both cutoffs cite the same policy sentence, and it is listed once.
        EXPECT_EQ(windows[0]["penalty_policy_quotes"], Json::array({policy}));
        // The reduced-credit cutoff is not taken as the time when work is finally refused.
        EXPECT_EQ(windows[0]["final_close_state"], "UNKNOWN");
    }
}

// Current periods of one candidate compete when there are at least two of them, even if their
// roles differ, such as a due date and a final deadline. Expanded occurrences and superseded
// periods do not compete.
TEST(CreditWindows, CompetingDatesAreAlternativesInFirstAppearanceOrder)
{
    auto period = [](const char* id, const char* candidateID, const char* role, const char* relation = "") {
        return Json{{"id", id}, {"candidate_id", candidateID}, {"role", role}, {"period_relation", relation}};
    };
    // Candidate b comes before a and their entries are mixed, so the expected order b, a shows
    // first appearance and not sorting. Candidate c has one period left once c-2 is superseded,
    // and so gives no alternatives.
    const JsonList entries{period("b-1", "b", "SOURCE_EVENT_DATE"), period("a-1", "a", "SOURCE_DUE_DATE"),
                           period("b-2", "b", "SOURCE_EVENT_DATE"), period("a-2", "a", "FINAL_DEADLINE"),
                           period("b-3", "b", "SOURCE_EVENT_INTERVAL"),
                           period("b-4", "b", "SOURCE_EVENT_DATE", "SOURCE_RECURRENCE_OCCURRENCE"),
                           period("c-1", "c", "SOURCE_EVENT_DATE"),
                           [&] {
                               Json superseded = period("c-2", "c", "SOURCE_EVENT_DATE");
                               superseded["qualification"] = "SUPERSEDED_SOURCE_PERIOD";
                               return superseded;
                           }()};
    JsonList windows;
    JsonList alternatives;
    appendCreditWindowsAndAlternatives(entries, {}, {}, windows, alternatives);
    ASSERT_EQ(alternatives.size(), 2u);
    // The whole object is compared. The null chosen_period records that none of the three dates is
    // preferred, and b-4 is missing because it is an occurrence of a recurrence.
    EXPECT_EQ(alternatives[0], (Json{{"id", "automatic-alternatives:b"},
                                     {"state", "UNCONFIRMED_PERIODS"},
                                     {"entity_state", "UNCONFIRMED"},
                                     {"chosen_period", nullptr},
                                     {"projection_ids", {"b-1", "b-2", "b-3"}},
                                     {"formal_task_permission", false}}));
    EXPECT_EQ(alternatives[1]["projection_ids"], Json::array({"a-1", "a-2"}));
}

// UTC is the local clock minus the offset, so 00:15 at one hour ahead falls at 23:15 on the day
// before. Clocks that are not hours and minutes give no value, which is why the bare end hour of
// the recurrence above formed no instant.
TEST(AutomaticPeriods, OffsetClockInstantsFollowTheFixedOffset)
{
    EXPECT_EQ(offsetClockInstant(2026, 9, 7, QStringLiteral("09:30"), -18000), QStringLiteral("2026-09-07T14:30:00Z"));
    EXPECT_EQ(offsetClockInstant(2026, 3, 7, QStringLiteral("00:15"), 3600), QStringLiteral("2026-03-06T23:15:00Z"));
    EXPECT_FALSE(offsetClockInstant(2026, 3, 7, QStringLiteral("9"), 0));
    EXPECT_FALSE(offsetClockInstant(2026, 3, 7, QStringLiteral("09:30:00"), 0));
    EXPECT_FALSE(offsetClockInstant(2026, 3, 7, QStringLiteral("nine:30"), 0));
}

} // namespace
} // namespace fw

namespace fw {
namespace {

const Json kSourceBlock{{"course_id", "101"},      {"evidence_id", "ev-1"}, {"location_id", "loc-1"},
                        {"source_id", "s-1"},      {"source_version", "v1"}, {"fresh", true},
                        {"excerpt", "Midterm on March 7 in room 101."}};

// The first period, April 1, is not stated in the source block and comes out as unverified in each
// case below. The second gives no entry. The passed gaps are what the cases vary.
Json semanticCandidate(const Json& period, const JsonList& gaps)
{
    return Json{{"course_id", "101"},
                {"semantic_relations",
                 {{"contract", "located-semantic-relations-1"},
                  {"action_key", "midterm"},
                  {"action_evidence", Json::array({Json{{"evidence_id", "ev-1"}, {"location_id", "loc-1"}, {"excerpt", "Midterm"}}})},
                  {"periods", Json::array({period})}}},
                {"source_period_candidates",
                 Json::array({Json{{"id", "sp-1"}, {"time_binding", "BEFORE_EVENT"}, {"normalized", {{"month", 4}, {"day", 1}}}},
                              Json{{"id", "sp-2"}, {"time_binding", "CONTEXT_ONLY"}, {"semantic_state", "ACTIVE"}}})},
                {"source_period_gaps", gaps}};
}

// A gap is taken up when it has the components reason and its raw relation belongs to the
// candidate's own periods. Evidence that binds to a block leaves just the link between date and
// object unresolved, while absent or unbound evidence leaves the date unverified.
TEST(DateEvidenceReview, PeriodGapsOfTheCandidatesOwnPeriodsAreReviewed)
{
    const auto period = [](const Json& evidence) {
        return Json{{"action_key", "midterm"}, {"state", "ACTIVE"}, {"local_date", "2026-03-07"}, {"evidence", evidence}};
    };
    const auto gap = [](const char* reason, const Json& relation) {
        return Json{{"reason", reason}, {"raw_relation", relation}};
    };
    // One citation states the version and the other omits it. Both bind to the same block, so
    // leaving the version out is allowed, but the next list shows that a wrong one is not.
    const Json quoted = Json::array({Json{{"evidence_id", "ev-1"}, {"location_id", "loc-1"}, {"excerpt", "March 7"}, {"version", "v1"}},
                                     Json{{"evidence_id", "ev-1"}, {"location_id", "loc-1"}, {"excerpt", "March 7"}}});
    const Json otherVersion = Json::array({Json{{"evidence_id", "ev-1"}, {"location_id", "loc-1"}, {"excerpt", "March 7"}, {"version", "v2"}}});
    struct Case {
        const char* name;
        Json period;
        Json gapEntry; // null: the gap is skipped
        const char* reason = "SEMANTIC_PERIOD_PROVENANCE_OR_COMPONENTS_INVALID";
    };
    // The source id appears in neither citation, so it has to come from the bound block.
    const Json boundQuote{{"excerpt", "March 7"}, {"evidence_id", "ev-1"}, {"location_id", "loc-1"}, {"source_id", "s-1"}, {"version", "v1"}};
    const Case cases[] = {
        // Two citations binding to the same quote give it once.
        {"bound evidence", period(quoted),
         Json{{"state", "DATE_OBJECT_ASSOCIATION_UNRESOLVED"}, {"source_quotes", {boundQuote}}, {"model_state", "ACTIVE"},
              {"formal_task_permission", false}}},
        {"no evidence", period(Json::array()),
         Json{{"state", "DATE_EVIDENCE_UNVERIFIED"}, {"source_quotes", Json::array()}, {"model_state", "ACTIVE"},
              {"formal_task_permission", false}}},
        {"citation of another version", period(otherVersion),
         Json{{"state", "DATE_EVIDENCE_UNVERIFIED"}, {"source_quotes", Json::array()}, {"model_state", "ACTIVE"},
              {"formal_task_permission", false}}},
        {"another reason", period(quoted), Json(), "PERIOD_MISSING"},
    };
    const Json unverified{{"period_id", "sp-1"}, {"state", "DATE_EVIDENCE_UNVERIFIED"}, {"formal_task_permission", false}};
    for (const Case& c : cases) {
        // This copy differs in its action key alone. As it is not among the candidate's periods,
        // its gap must add nothing to the list.
        Json stranger = c.period;
        stranger["action_key"] = "quiz";
        const Json candidate = semanticCandidate(c.period, {gap(c.reason, c.period), gap(c.reason, stranger)});
        // The result for the candidate's period comes first, followed by the entry for the gap, if
        // there is one.
        JsonList expected{unverified};
        if (!c.gapEntry.is_null())
            expected.push_back(c.gapEntry);
        EXPECT_EQ(reviewSourcePeriodCandidates(candidate, {kSourceBlock}), expected) << c.name;
    }
}

// The accepted date is March 9, and its evidence quotes "now on March 9". Both block texts used
// below contain that quote, so binding holds and the replacement wording decides.
Json verifiedItem(const char* original, const char* originalState = "ACCEPTED")
{
    return Json{{"candidate_id", "c-1"},
                {"field_verification",
                 {{"date", {{"value", "2026-03-09"}, {"state", "ACCEPTED"}}},
                  {"original_date", {{"value", original}, {"state", originalState}}}}},
                {"evidence", Json::array({Json{{"field", "date"}, {"evidence_id", "ev-2"}, {"location_id", "loc-2"},
                                               {"version", "v1"}, {"excerpt", "now on March 9"}}})}};
}

// Two accepted and different dates are not enough. The block must also say that one replaces the
// other, and a denial such as "does not replace" contains the same verb without counting.
TEST(PeriodReplacement, AnAcceptedMovedDateMarksBothDaysOnlyWhenTheSourceSaysSo)
{
    const auto day = [](int d) { return Json{{"candidate_id", "c-1"}, {"year", 2026}, {"month", 3}, {"day", d}}; };
    const auto block = [](const char* excerpt) {
        return Json{{"evidence_id", "ev-2"}, {"location_id", "loc-2"}, {"source_version", "v1"}, {"excerpt", excerpt}};
    };
    struct Case {
        const char* name;
        Json item;
        Json block;
        bool replaced;
    };
    const Case cases[] = {
        {"stated replacement", verifiedItem("2026-03-07"), block("The quiz is now on March 9; it replaces March 7."), true},
        {"denied replacement", verifiedItem("2026-03-07"), block("It is now on March 9 and does not replace March 7."), false},
        {"same value", verifiedItem("2026-03-09"), block("The quiz is now on March 9; it replaces March 7."), false},
        {"original not accepted", verifiedItem("2026-03-07", "PROPOSED"), block("The quiz is now on March 9; it replaces March 7."),
         false},
    };
    for (const Case& c : cases) {
        // Positions matter for the checks below: the day left behind, the new day, and an
        // unrelated day that must stay unmarked.
        JsonList entries{day(7), day(9), day(8)};
        replaceVerifiedDates(entries, {c.item}, {c.block});
        // A missing qualification reads as an empty string, so cases without a replacement expect
        // the pass to leave the entry as it was.
        EXPECT_EQ(entries[0].value("qualification", ""), c.replaced ? "SUPERSEDED_SOURCE_PERIOD" : "") << c.name;
        EXPECT_EQ(entries[1].value("qualification", ""), c.replaced ? "REPLACEMENT_SOURCE_PERIOD" : "") << c.name;
        EXPECT_EQ(entries[2].value("qualification", ""), "") << c.name;
    }
}

} // namespace
} // namespace fw

namespace fw {
namespace {

Json labBlock(const char* location, const char* excerpt)
{
    return Json{{"course_id", "c1"}, {"source_id", "s1"}, {"source_version", "v1"}, {"evidence_id", "e1"},
                {"location_id", location}, {"excerpt", excerpt}, {"fresh", true}, {"name", "Lab handout"}};
}

Json labCite(const char* location, const char* excerpt)
{
    return Json{{"evidence_id", "e1"}, {"location_id", location}, {"excerpt", excerpt}};
}

// Everything but the candidate id is the same from call to call. Two such items therefore share
// course, scope, targets and action, which is how their entries come to be treated as one
// occurrence.
Json labItem(const char* candidateID)
{
    return Json{{"candidate_id", candidateID},
                {"course_id", "c1"},
                {"scope", "SECTION_B"},
                {"targets", {"section-b"}},
                {"period_change_evidence", {labCite("p2", "moved from Saturday")}},
                {"display_identity",
                 {{"contract", "located-action-display-1"}, {"state", "LOCATED_SINGLE_ACTION_CANDIDATE"},
                  {"object_label", "Lab 2"}, {"action_label", "Submit"}, {"occurrence_label", ""},
                  {"uncertainties", Json::array()}, {"object_evidence", {labCite("p1", "Lab 2 report")}},
                  {"action_evidence", {labCite("p1", "Submit Lab 2")}}}}};
}

// Every entry is due at 23:59 in March 2026, so the day, the qualification and the located
// contract are what vary. When the entry is not located, the key is absent altogether.
Json dueOn(const char* id, const char* candidateID, int day, const char* qualification, bool located = true)
{
    Json entry{{"id", id}, {"candidate_id", candidateID}, {"fresh", true}, {"qualification", qualification},
               {"role", "SOURCE_DUE_DATE"}, {"year", 2026}, {"month", 3}, {"day", day},
               {"date_state", "LOCAL_DATE_COMPONENTS"}, {"start_time", "23:59"}};
    if (located)
        entry["semantic_contract"] = "located-semantic-relations-3";
    return entry;
}

// A move found on one candidate also reaches a matching entry of another. March 7, 2026 is the
// Saturday that the block says was left, and March 9 is the Monday it moved to.
TEST(PeriodSupersession, EntriesOfTheSameOccurrenceOnTheLeftDayAreSuperseded)
{
    const JsonList blocks{labBlock("p1", "Submit Lab 2 report via Gradescope."),
                          labBlock("p2", "The due date moved from Saturday to Monday.")};
    const JsonList items{labItem("c-1"), labItem("c-2")};
    // Takes the list by value, because the pass edits entries in place and the original is needed
    // again for the second run.
    const auto run = [&](JsonList entries) {
        supersedeChangedPeriods(entries, items, blocks);
        QStringList superseded;
        for (const Json& entry : entries) {
            // The evidence key is what shows the pass at work. The qualification would not do, as
            // "old" comes in already superseded.
            if (entry.contains("supersession_evidence")) {
                EXPECT_EQ(entry["replacement_projection_ids"], Json::array({"new"}));
                EXPECT_EQ(entry["entity_state"], "UNCONFIRMED");
                superseded << stringValue(entry, "id");
            }
        }
        return superseded;
    };
    // Same day and candidate as "twin" but at 17:00, so it is not the same deadline and must be
    // left alone.
    Json otherTime = dueOn("other-time", "c-2", 7, "UNCONFIRMED_CURRENT", false);
    otherTime["start_time"] = "17:00";
    // Matches "twin" in day and time, but an entry that is not fresh is not touched.
    Json stale = dueOn("stale", "c-2", 7, "UNCONFIRMED_CURRENT", false);
    stale["fresh"] = false;
    const JsonList entries{dueOn("old", "c-1", 7, "SUPERSEDED_SOURCE_PERIOD"), dueOn("new", "c-1", 9, "UNCONFIRMED_CURRENT"),
                           dueOn("twin", "c-2", 7, "UNCONFIRMED_CURRENT", false), otherTime, stale,
                           dueOn("excluded", "c-2", 7, "EXCLUDED_SOURCE_OCCURRENCE", false)};
    // "old" gets its evidence and "twin" follows it from the other candidate. The entries with
    // another time, without freshness or already excluded do not.
    EXPECT_EQ(run(entries), (QStringList{QStringLiteral("old"), QStringLiteral("twin")}));

    // Two replacements leave the change unsettled.
    JsonList twoReplacements = entries;
    // March 10 now stands beside March 9 as a current date of the same candidate. With no single
    // replacement to point to, even "old" receives no evidence.
    twoReplacements.push_back(dueOn("newer", "c-1", 10, "UNCONFIRMED_CURRENT"));
    EXPECT_TRUE(run(twoReplacements).isEmpty());
}

} // namespace
} // namespace fw
