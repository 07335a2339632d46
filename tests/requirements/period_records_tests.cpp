/*
 * Checks the helpers that pick, date and match JSON period records and evidence rows. The filters
 * under test return matching records in input order, so expected lists are often written as
 * indices into the input. Citations name their version under version and rows under
 * source_version, and the test data keeps both spellings. Variants are made by copying a good
 * record and changing a field, which ties a dropped record to that field.
 */
#include "requirements/documents/period_records.h"

#include <gtest/gtest.h>

using namespace fw;

// The calendar table also runs with the machine at UTC+14 and UTC-12.

TEST(PeriodRecords, CitationRowFiltersKeepOrderAndCompareVersions)
{
    const Json citation{{"evidence_id", "e1"}, {"version", "v2"}, {"excerpt", "x"}};
    const JsonList rows{Json{{"evidence_id", "e1"}, {"source_version", "v2"}, {"course_id", "c1"}, {"excerpt", "a"}},
                        Json{{"evidence_id", "e1"}, {"source_version", "v2"}, {"location_id", "p1"}, {"course_id", "c1"}},
                        Json{{"evidence_id", "e1"}, {"source_version", "v1"}, {"course_id", "c1"}},
                        Json{{"evidence_id", "e1"}, {"source_version", "v2"}, {"course_id", "c2"}}};
    // A citation without a location matches exactly the rows without one.
    EXPECT_EQ(citationRowsInCourse(rows, citation, Json{{"course_id", "c1"}}), JsonList{rows[0]});
    // Version matching ignores course and location: rows 0, 1 and 3 share e1 and v2, while row 2
    // has v1. The citation's excerpt x is in none of the rows and does not matter.
    EXPECT_EQ(citationVersionRows(rows, citation), (JsonList{rows[0], rows[1], rows[3]}));
    EXPECT_TRUE(citationRowsInCourse({}, citation, Json{{"course_id", "c1"}}).empty());
}

TEST(PeriodRecords, PeriodFilters)
{
    // fresh is the number 1 here, which counts as fresh, while the text "true" in textFresh does
    // not. semantic_contract is present but null, and hasSemanticContract below accepts the key's
    // presence.
    const Json full{{"role", "FULL_CREDIT_CUTOFF"}, {"qualification", "UNCONFIRMED_CURRENT"}, {"semantic_state", "ACTIVE"},
                    {"fresh", 1}, {"candidate_id", "k1"}, {"semantic_contract", nullptr}};
    Json stale = full;
    stale["fresh"] = false;
    Json textFresh = full;
    textFresh["fresh"] = "true";
    Json reduced = full;
    reduced["role"] = "REDUCED_CREDIT_CUTOFF";
    const JsonList periods{full, stale, textFresh, reduced};
    EXPECT_EQ(fullCreditCutoffPeriods(periods, false), (JsonList{full, stale, textFresh}));
    EXPECT_EQ(fullCreditCutoffPeriods(periods, true), JsonList{full});
    EXPECT_EQ(reducedCreditCutoffPeriods(periods, true), JsonList{reduced});
    // reduced was copied from full and keeps candidate k1, so both fresh records come back
    // whatever their role.
    EXPECT_EQ(freshContractRecordsOfCandidate(periods, Json{{"candidate_id", "k1"}}), (JsonList{full, reduced}));
    EXPECT_TRUE(hasSemanticContract(periods));
    EXPECT_FALSE(hasSemanticContract({Json{{"role", "X"}}}));
    EXPECT_FALSE(hasSemanticContract({}));

    EXPECT_TRUE(hasUnsettledQualification({Json{{"qualification", "CONFLICTED"}}}));
    EXPECT_FALSE(hasUnsettledQualification({Json{{"qualification", "TENTATIVE"}}, Json{{"qualification", "NEEDS_CONFIRMATION"}}}));

    const Json excluded{{"candidate_id", "k1"}, {"evidence_id", "e1"}, {"period_relation", "EXCLUDED_OCCURRENCE"}};
    Json otherEvidence = excluded;
    otherEvidence["evidence_id"] = "e2";
    EXPECT_EQ(excludedOccurrencesOf({excluded, otherEvidence, full}, Json{{"candidate_id", "k1"}, {"evidence_id", "e1"}}),
              JsonList{excluded});

    const JsonList alternatives{Json{{"role", "SOURCE_EVENT_DATE"}}, Json{{"role", "SOURCE_DUE_DATE"}, {"qualification", "REPLACEMENT_SOURCE_PERIOD"}},
                                Json{{"role", "FINAL_DEADLINE"}, {"period_relation", "SOURCE_RECURRENCE"}},
                                Json{{"role", "FULL_CREDIT_CUTOFF"}}, Json{{"role", "SOURCE_EVENT_INTERVAL"}}};
    // Entries 0 and 4 are source events with no qualification or relation. Entry 3 has just a
    // role, so its cutoff role alone rules it out.
    EXPECT_EQ(alternativeEventPeriods(alternatives), (JsonList{alternatives[0], alternatives[4]}));
}

TEST(PeriodRecords, LocalDatesAndCalendarDays)
{
    const Json reference{{"role", "SOURCE_DUE_DATE"}, {"year", 2025}, {"month", 9}, {"day", 5},
                         {"date_state", "LOCAL_DATE_COMPONENTS"}, {"qualification", "UNCONFIRMED_CURRENT"}};
    Json otherDay = reference;
    otherDay["day"] = 6;
    Json otherRole = otherDay;
    otherRole["role"] = "FINAL_DEADLINE";
    Json noDate = reference;
    noDate.erase("year");
    // The key lists role, year, month, day, two parts that are empty here, and UNKNOWN. It
    // describes reference itself, so that record is left out, and otherDay is returned because its
    // role agrees and its day is 6. otherRole and noDate drop out on the role and the missing
    // year.
    const QStringList key{"SOURCE_DUE_DATE", "2025", "9", "5", "", "", "UNKNOWN"};
    EXPECT_EQ(otherUnconfirmedLocalDatePeriods({reference, otherDay, otherRole, noDate}, key), JsonList{otherDay});

    const QList<QDateTime> dates = periodDates({reference, noDate, otherDay}, QTimeZone::utc());
    // The record without a year is skipped, so three inputs give two dates, each at midnight in
    // the zone passed in.
    ASSERT_EQ(dates.size(), 2);
    EXPECT_EQ(dates[0], QDateTime(QDate(2025, 9, 5), QTime(0, 0), QTimeZone::utc()));
    EXPECT_EQ(dates[1], QDateTime(QDate(2025, 9, 6), QTime(0, 0), QTimeZone::utc()));
}

TEST(PeriodRecords, StatementRowsAndEvidenceKeys)
{
    // Row 1 speaks of a penalty without a boundary and row 2 of a boundary without a penalty, and
    // neither is kept. Row 0 is kept although PENALTY is in capitals.
    const JsonList rows{Json{{"excerpt", "A 10% PENALTY applies after Friday"}},
                        Json{{"excerpt", "A penalty applies."}},
                        Json{{"excerpt", "Submit after the deadline"}},
                        Json{{"excerpt", "Reduced credit through Sunday, inclusive"}},
                        Json{{"excerpt", ""}}};
    const JsonList statements = reducedCreditStatementRows(rows);
    EXPECT_EQ(statements, (JsonList{rows[0], rows[3]}));
    EXPECT_EQ(inclusiveBoundaryRows(statements), JsonList{rows[3]});

    const JsonList keyed{Json{{"evidence_id", "e1"}, {"location_id", "p1"}, {"excerpt", "x"}},
                         Json{{"evidence_id", "e1"}, {"location_id", "p2"}, {"excerpt", "x"}}};
    EXPECT_EQ(evidenceRowKeys({Json{{"evidence_id", "e1"}, {"excerpt", 5}}}), (QList<QStringList>{{"e1", "", ""}}));
    EXPECT_EQ(rowsWithEvidenceKeyIn(keyed, evidenceRowKeys({keyed[1]})), JsonList{keyed[1]});
}

TEST(PeriodRecords, ExplicitFinalCutoffsNeedBoundStrengthEvidence)
{
    const JsonList blocks{Json{{"course_id", "c1"}, {"evidence_id", "e1"}, {"location_id", "p1"},
                               {"excerpt", "No submissions after May 3."}, {"fresh", true}}};
    const Json context{{"course_id", "c1"}};
    // The evidence quote No submissions is part of the block's excerpt at the same e1 and p1,
    // which is what binds the claimed strength. Each variant below spoils one field of this
    // record.
    const Json period{{"semantic_contract", "located-semantic-relations-2"}, {"role", "SOURCE_CLOSE_DATE"},
                      {"deadline_strength", "EXPLICIT_FINAL_CUTOFF"},
                      {"deadline_strength_evidence", {Json{{"evidence_id", "e1"}, {"location_id", "p1"}, {"excerpt", "No submissions"}}}}};
    EXPECT_EQ(explicitFinalCutoffPeriods({period}, context, blocks), JsonList{period});
    Json tentative = period;
    tentative["qualification"] = "TENTATIVE";
    Json noEvidence = period;
    noEvidence.erase("deadline_strength_evidence");
    Json noContract = period;
    noContract.erase("semantic_contract");
    Json due = period;
    due["role"] = "SOURCE_DUE_DATE";
    EXPECT_TRUE(explicitFinalCutoffPeriods({tentative, noEvidence, noContract, due}, context, blocks).empty());
}

TEST(PeriodRecords, LookupsNeverReachOutsideTheirLists)
{
    const JsonList records{Json{{"candidate_id", "a"}}, Json{{"other", 1}}, Json{{"candidate_id", "b"}}};
    EXPECT_EQ(firstRecordWithValue(records, "candidate_id", QStringLiteral("b")), records[2]);
    // A null QString matches the record lacking the key, so a caller with no id would get
    // records[1] rather than nothing.
    EXPECT_EQ(firstRecordWithValue(records, "candidate_id", QString()), records[1]);
    EXPECT_FALSE(firstRecordWithValue({Json{{"x", 1}}}, "candidate_id", QStringLiteral("a")));
    const JsonList other{Json{{"candidate_id", "b"}}};
    // Index 0 points into other, whose candidate b is then found at position 2 of records. Index 1
    // is past the end of other and -1 before its start, and both give nothing.
    EXPECT_EQ(recordOfSameCandidate(records, other, 0), records[2]);
    EXPECT_FALSE(recordOfSameCandidate(records, other, 1));
    EXPECT_FALSE(recordOfSameCandidate(records, other, -1));
}

TEST(PeriodRecords, StatedReplacementsAreNotDenied)
{
    const Json citation{{"field", "date"}, {"evidence_id", "e1"}, {"location_id", "p1"}, {"version", "v1"},
                        {"excerpt", "May 10"}};
    const auto row = [](const char* excerpt) {
        return Json{{"evidence_id", "e1"}, {"location_id", "p1"}, {"source_version", "v1"}, {"excerpt", excerpt}};
    };
    EXPECT_TRUE(citesStatedReplacement({citation}, {row("May 10: this date replaces the earlier one")}));
    EXPECT_FALSE(citesStatedReplacement({citation}, {row("May 10 does not replace the earlier date")}));
    // The row announces a replacement but does not contain the cited May 10.
    EXPECT_FALSE(citesStatedReplacement({citation}, {row("This date replaces the earlier one")}));
    Json nameCitation = citation;
    nameCitation["field"] = "name";
    EXPECT_FALSE(citesStatedReplacement({nameCitation}, {row("May 10: this date replaces the earlier one")}));
    Json empty = citation;
    // An empty text is contained in every string, so it needs its own refusal, or this citation
    // would match the row.
    empty["excerpt"] = "";
    EXPECT_FALSE(citesStatedReplacement({empty}, {row("this date replaces the earlier one")}));
    Json otherVersion = row("May 10: this date replaces the earlier one");
    otherVersion["source_version"] = "v2";
    EXPECT_FALSE(citesStatedReplacement({citation}, {otherVersion}));
}
