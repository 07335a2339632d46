/*
 * Checks how source records are matched to a date and how cited text proves a year. A line must
 * first name the year as part of a date; a citation then counts when it is bound to a block of the
 * course and that block does not open with a publication phrase. Periods and cutoffs rest on the
 * same kind of bound citation. The helpers build blocks, citations and periods that agree by
 * default, so each expectation can upset one condition at a time. Nothing is shared between tests
 * but constants.
 */
#include "requirements/documents/source_period_matching.h"
#include "requirements/documents/year_evidence.h"

#include <gtest/gtest.h>

using namespace fw;

namespace {

const Json kContext{{"course_id", "c1"}};

// The course matches kContext and the evidence id matches the one in citation(), so the location
// and the excerpt alone decide whether a citation binds to a block.
Json block(const char* location, const char* excerpt)
{
    return Json{{"course_id", "c1"}, {"evidence_id", "e1"}, {"location_id", location}, {"excerpt", excerpt},
                {"fresh", true}};
}

Json citation(const char* location, const char* excerpt)
{
    return Json{{"evidence_id", "e1"}, {"location_id", location}, {"excerpt", excerpt}};
}

} // namespace

TEST(IsYearEvidenceLine, LinesThatNameTheYearAsADate)
{
    struct Case {
        const char* line;
        bool proves;
    };
    const Case cases[] = {
        {"Due Friday, September 5, 2025", true},
        {"2025-09-05", true},
        {"2025年9月5日截止", true},
        {"2025", false},
        {"Last updated: September 5, 2025", false},
        {"last   modified September 5, 2025", false},
        {"Published on 2025-09-05", false},
        {"posted_at 2025-09-05", false},
        {"Updated : 2025-09-05 due", false},
        {"Copyright 2025 University", false},
        {"See https://example.edu/2025/syllabus for the schedule", false},
        {"Write to ta2025@example.edu with questions", false},
        {"Due www.example.edu/2025 Friday", false},
        {"Room 20250 on Friday", false},
        {"Room 12025 on Friday", false},
        {"Read chapter 3 by Friday 2025", true},
        {"Readings due 2025-09-05", true},
    };
    for (const Case& item : cases)
        EXPECT_EQ(isYearEvidenceLine(QString::fromUtf8(item.line), 2025), item.proves) << item.line;
}

TEST(YearProvingCitations, BoundLinesOutsidePublicationBlocks)
{
    // p1 has no publication phrase, p2 opens with one, and p3 has one after its due date.
    const JsonList blocks{block("p1", "Homework 1\nDue Friday, September 5, 2025"),
                          block("p2", "Last modified 2025-08-01\nDue Friday, September 5, 2025"),
                          block("p3", "Due Friday, September 5, 2025. Page last modified 2025-08-01")};
    const Json proving = citation("p1", "Homework 1\nDue Friday, September 5, 2025");
    // The same citation given twice comes back once.
    EXPECT_EQ(yearProvingCitations(2025, {proving, proving}, kContext, blocks), JsonList{proving});
    // A block that opens with a publication phrase proves nothing, even
    // when the cited line itself would.
    EXPECT_TRUE(yearProvingCitations(2025, {citation("p2", "Due Friday, September 5, 2025")}, kContext, blocks).empty());
    // A phrase later in the block does not disqualify the block.
    EXPECT_EQ(yearProvingCitations(2025, {citation("p3", "Due Friday, September 5, 2025")}, kContext, blocks).size(), 1u);
    // An unbound citation and another year prove nothing.
    EXPECT_TRUE(yearProvingCitations(2025, {citation("p9", "Due 2025")}, kContext, blocks).empty());
    // The citation that proves 2025 above is bound just as well here; the year alone makes it
    // fail.
    EXPECT_TRUE(yearProvingCitations(2026, {proving}, kContext, blocks).empty());

    // Having no year gives no result at all, whereas a year without any binding evidence gives a
    // result that is an empty list. Callers have to tell the two apart.
    EXPECT_FALSE(bindingYearEvidence(std::nullopt, Json{{"binding_evidence", {proving}}}, kContext, blocks));
    EXPECT_EQ(bindingYearEvidence(2025, Json::object(), kContext, blocks), JsonList{});
    EXPECT_EQ(bindingYearEvidence(2025, Json{{"binding_evidence", {proving}}}, kContext, blocks), JsonList{proving});
}

namespace {

// The action and role are fixed, so a role mismatch is tested by changing what is asked for, not
// the record.
Json period(const char* localDate, const char* start, const char* end, JsonList evidence)
{
    return Json{{"action_key", "hw1"}, {"local_date", localDate}, {"role", "SOURCE_DUE_DATE"}, {"start_time", start},
                {"end_time", end}, {"evidence", evidence}};
}

// p1 backs the due date citations and p2 the cutoff strength citation.
const JsonList kBlocks{block("p1", "Homework 1 due Sept 5 at 23:59"), block("p2", "Final cutoff: no late work")};
const Json kReference{{"action_key", "hw1"}};

} // namespace

TEST(MatchingSourcePeriods, SameActionDayRoleTimesAndBoundEvidence)
{
    const JsonList bound{citation("p1", "due Sept 5")};
    const Json base = period("2025-09-05", "23:59", "", bound);
    Json withSeconds = period("2025-09-05", "23:59:00", "", bound);
    // 25:00 is not a time of day, and the record is still kept when no end is asked for.
    Json badEnd = period("2025-09-05", "23:59", "25:00", bound);
    Json objectOnly = period("2025-09-05", "23:59", "", {});
    // Evidence for the object stands in for the empty evidence list.
    objectOnly["object_evidence"] = bound;
    const JsonList kept{base, withSeconds, badEnd, objectOnly};
    // Each differs from base in one respect: the day, the start by a minute, no evidence, or an
    // excerpt that p1 does not contain.
    const JsonList refused{period("2025-09-06", "23:59", "", bound), period("2025-09-05", "23:58", "", bound),
                           period("2025-09-05", "23:59", "", {}),
                           period("2025-09-05", "23:59", "", {citation("p1", "Friday")})};
    JsonList all = kept;
    all.insert(all.end(), refused.begin(), refused.end());
    const QStringList times{QStringLiteral("23:59"), QString()};
    EXPECT_EQ(matchingSourcePeriods(all, kReference, QStringLiteral("2025-09-05"), QStringLiteral("SOURCE_DUE_DATE"),
                                    times, kContext, kBlocks),
              kept);
    EXPECT_TRUE(matchingSourcePeriods(all, kReference, QStringLiteral("2025-09-05"), QStringLiteral("FINAL_DEADLINE"),
                                      times, kContext, kBlocks)
                    .empty());
}

TEST(HasMatchingPartialSourcePeriod, PartialDayOffsetAndOrdinaryCutoff)
{
    const JsonList bound{citation("p1", "due Sept 5")};
    Json fullDate = period("2025-09-05", "23:59", "", bound);
    const QStringList times{QStringLiteral("23:59"), QString()};
    // Month 9, day 5, the action, role and times stay fixed, so a changed outcome comes from the
    // records or the four remaining arguments.
    const auto matches = [&](const JsonList& records, bool allowFullDate, std::optional<std::int64_t> year,
                             const Json& offsetSource, bool requireCutoff) {
        return hasMatchingPartialSourcePeriod(records, QStringLiteral("--09-05"), allowFullDate, year, 9, 5, kReference,
                                              QStringLiteral("SOURCE_DUE_DATE"), times, offsetSource, kContext, kBlocks,
                                              requireCutoff);
    };
    // A full date stands in for the partial day when that is allowed and the year asked for is its
    // own, 2025. The next three lines each take away one of these conditions.
    EXPECT_TRUE(matches({fullDate}, true, 2025, Json::object(), false));
    EXPECT_FALSE(matches({fullDate}, true, std::nullopt, Json::object(), false));
    EXPECT_FALSE(matches({fullDate}, false, 2025, Json::object(), false));
    EXPECT_FALSE(matches({fullDate}, true, 2024, Json::object(), false));

    Json partial = period("--09-05", "23:59", "", bound);
    EXPECT_TRUE(matches({partial}, false, std::nullopt, Json::object(), false));
    // 28800 seconds is eight hours. Once the record states an offset, the source must state the
    // same one: a missing offset fails, and so does -28800, the same size with the opposite sign.
    partial["utc_offset_seconds"] = 28800;
    EXPECT_FALSE(matches({partial}, false, std::nullopt, Json::object(), false));
    EXPECT_TRUE(matches({partial}, false, std::nullopt, Json{{"utc_offset_seconds", 28800}}, false));
    EXPECT_FALSE(matches({partial}, false, std::nullopt, Json{{"utc_offset_seconds", -28800}}, false));

    // The record matches in every other way but has no cutoff strength yet, so requiring a cutoff
    // refuses it.
    EXPECT_FALSE(matches({partial}, false, std::nullopt, Json{{"utc_offset_seconds", 28800}}, true));
    partial["deadline_strength"] = "ORDINARY_CUTOFF";
    partial["deadline_strength_evidence"] = JsonList{citation("p2", "Final cutoff")};
    EXPECT_TRUE(matches({partial}, false, std::nullopt, Json{{"utc_offset_seconds", 28800}}, true));
    // fullDate carries no strength, so one record with a bound cutoff is enough for the list.
    EXPECT_TRUE(hasBoundOrdinaryCutoff({fullDate, partial}, kContext, kBlocks));
    // The strength is still named, but without a citation to back it, it no longer counts.
    partial["deadline_strength_evidence"] = JsonList{};
    EXPECT_FALSE(hasBoundOrdinaryCutoff({fullDate, partial}, kContext, kBlocks));
    EXPECT_FALSE(matches({}, true, 2025, Json::object(), false));
}

TEST(MatchesLocalDate, NothingWithoutAYear)
{
    // The year 999 has to match its four-digit form 0999 in the record.
    const Json record{{"local_date", "0999-01-02"}};
    EXPECT_FALSE(matchesLocalDate(std::nullopt, record, 1, 2));
    EXPECT_EQ(matchesLocalDate(999, record, 1, 2), true);
    EXPECT_EQ(matchesLocalDate(999, record, 1, 3), false);
}
