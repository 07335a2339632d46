/*
 * Checks how saved rows from an external assignment platform become due date candidates, and what
 * makes a row or a whole result give nothing. One builder makes a row and the other wraps rows in
 * a successful read for one connection. The cases hand a list of such results to
 * externalObservationCandidates and compare what comes out with the date quoted in the row.
 */
#include "requirements/analysis/external_observation_candidates.h"

#include <gtest/gtest.h>

using namespace fw;

namespace {

Json row(const char* assignment, const char* availability, const Json& dueValues)
{
    // The open_at entry is there in every row, so a date must be picked by its field and not
    // merely by being present.
    Json evidence = Json::array();
    evidence.push_back(Json{{"field", "due_at"}, {"values", dueValues}});
    evidence.push_back(Json{{"field", "open_at"}, {"values", Json::array({"Sep 1"})}});
    return Json{{"title", std::string("Homework ") + assignment}, {"external_assignment", assignment},
                {"source_url", "https://platform.example.org/hw/" + std::string(assignment)},
                {"availability_text", availability}, {"status", "OPEN"}, {"date_evidence", evidence}};
}

// The course id is a number here, while the candidates carry it as text.
Json result(const char* connection, JsonList rows, bool fresh = true)
{
    return Json{{"status", "SOURCE_OBSERVATION_ONLY"}, {"course_id", 101}, {"connection_id", connection},
                {"observed_at", "2025-09-03T12:00:00Z"}, {"content_sha256", "abc"}, {"read_fresh", fresh},
                {"observation", Json{{"rows", rows}}}};
}

} // namespace

TEST(ExternalObservationCandidates, OneCandidatePerRowThatQuotesOneDueDayAndTime)
{
    const JsonList candidates = externalObservationCandidates(
        {result("conn-1", {row("hw-3", "Due Sep 8 at 11:59 PM", Json::array({"Sep 8 at 11:59 PM"}))})});
    ASSERT_EQ(candidates.size(), 1u);
    // "11:59 PM" becomes "23:59". The quote names no year, so the year stays null with an UNKNOWN
    // basis even though the row was observed in 2025, and without a time zone no UTC time is
    // given. The connection and the assignment together form the object key "conn-1/hw-3", which
    // the id repeats after its prefix.
    const Json expected = Json::parse(R"({
        "year":null,"month":9,"day":8,"year_basis":"UNKNOWN","date_state":"LOCAL_DATE_COMPONENTS",
        "start_time":"23:59","end_time":null,"time_state":"LOCAL_TIME","time_precision":"MINUTE",
        "id":"external-local-date:conn-1/hw-3","course_id":"101","label":"Homework hw-3","role":"SOURCE_DUE_DATE",
        "external_object_key":"conn-1/hw-3","external_assignment":"hw-3",
        "entity_state":"VERIFIED_EXTERNAL_SOURCE_OBJECT","raw_quote":"Sep 8 at 11:59 PM",
        "source_url":"https://platform.example.org/hw/hw-3","observed_at":"2025-09-03T12:00:00Z",
        "source_content_sha256":"abc","fresh":true,"qualification":"SAVED_EXTERNAL_OBSERVATION",
        "timezone":"UNKNOWN","utc_start":null,"utc_end":null,"formal_task_permission":false,
        "personal_state":"UNKNOWN","availability_state":"OPEN","finding_ref":""})");
    EXPECT_EQ(candidates.front(), expected);
}

TEST(ExternalObservationCandidates, RowsThatSayNothingUsableGiveNothing)
{
    Json twoDueEvidence = row("b", "Due Sep 8 at 11:59 PM", Json::array({"Sep 8 at 11:59 PM"}));
    // A second due_at entry makes the due date ambiguous, although the first one alone would do.
    twoDueEvidence["date_evidence"].push_back(Json{{"field", "due_at"}, {"values", Json::array({"Sep 9"})}});
    Json untitled = row("g", "Due Sep 8 at 11:59 PM", Json::array({"Sep 8 at 11:59 PM"}));
    untitled["title"] = "";
    // Each row has one fault: c has two due values, d says "Closes" instead of "Due", e quotes a
    // day that isn't in its text, f has no time, h gives a range, i has an empty quote, and j has
    // "due" only inside "Overdue".
    const JsonList rows{
        twoDueEvidence,
        row("c", "Due Sep 8 at 11:59 PM", Json::array({"Sep 8 at 11:59 PM", "Sep 9"})),
        row("d", "Closes Sep 8 at 11:59 PM", Json::array({"Sep 8 at 11:59 PM"})),
        row("e", "Due Sep 8 at 11:59 PM", Json::array({"Sep 9 at 11:59 PM"})),
        row("f", "Due Sep 8", Json::array({"Sep 8"})),
        untitled,
        row("h", "Due Sep 8 9-11am", Json::array({"Sep 8 9-11am"})),
        row("i", "Due Sep 8 at 11:59 PM", Json::array({""})),
        row("j", "Overdue Sep 8 at 11:59 PM", Json::array({"Sep 8 at 11:59 PM"})),
    };
    EXPECT_TRUE(externalObservationCandidates({result("conn-1", rows)}).empty());

    // The row itself is good, so only the status of the whole result can refuse it.
    Json failed = result("conn-1", {row("a", "Due Sep 8 at 11:59 PM", Json::array({"Sep 8 at 11:59 PM"}))});
    failed["status"] = "READ_FAILED_UNKNOWN";
    Json textCourse = result("conn-1", {row("a", "Due Sep 8 at 11:59 PM", Json::array({"Sep 8 at 11:59 PM"}))});
    // A course id given as text refuses the whole result, even though the candidates write it that
    // way.
    textCourse["course_id"] = "101";
    EXPECT_TRUE(externalObservationCandidates({failed, textCourse}).empty());
}

TEST(ExternalObservationCandidates, ConnectionsAndFreshnessAreKept)
{
    const JsonList rows{row("hw-3", "Due Sep 8 at 11:59 PM", Json::array({"Sep 8 at 11:59 PM"}))};
    // The same row is read through two connections, the second one stale. Neither replaces the
    // other, and the stale one is kept and marked rather than dropped.
    const JsonList candidates = externalObservationCandidates({result("conn-1", rows), result("conn-2", rows, false)});
    ASSERT_EQ(candidates.size(), 2u);
    EXPECT_EQ(candidates[0]["id"], "external-local-date:conn-1/hw-3");
    EXPECT_EQ(candidates[1]["id"], "external-local-date:conn-2/hw-3");
    EXPECT_TRUE(candidates[0]["fresh"].get<bool>());
    EXPECT_FALSE(candidates[1]["fresh"].get<bool>());
}
