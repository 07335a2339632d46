// Which quotations an item's card lists: field rows proven to come from a
// source read with content, dated rows labelled by what the date is (and
// is not), and the action-time quotes of a period.

#include "requirements/views/action_time_evidence.h"
#include "requirements/views/candidate_card_rows.h"
#include "requirements/views/evidence_rows.h"
#include "requirements/views/student_presentation.h"
#include "requirements/views/view_text.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

// These four keys together say where a quotation stands. Evidence, read records and period entries
// are tied to each other by them, so tests build their rows from this place and change a single
// key, usually location_id, to break or move the tie.
const Json kPlace = {{"source_id", "s1"}, {"version", "v1"}, {"evidence_id", "e1"}, {"location_id", "l1"}};

Json merged(Json base, const Json& extra)
{
    // Keys in extra replace those of base, and a nested object is replaced as a whole, not merged.
    // The caller's object is untouched because base is a copy.
    base.update(extra);
    return base;
}

Json at(const Json& place, const Json& extra)
{
    Json row = place;
    // The extra keys win over the place, which is how a row moves to another location: passing
    // location_id "l2" replaces "l1" and keeps the other three keys.
    row.update(extra);
    return row;
}

Json readRecord(const Json& place, const char* status = "SUCCESS_WITH_CONTENT")
{
    return at(place, {{"source_read_status", status}});
}

Json withProvenance(Json item, const JsonList& records)
{
    // Indexing creates the missing objects on the way down, so a bare item works. The record list
    // is replaced, not extended, which lets a test call this again on the same item to swap a
    // successful read for a failed one.
    item["student_presentation"]["provenance"]["evidence"] = records;
    return item;
}

std::vector<TextRecord> fieldRows(const Json& item)
{
    // The presentation is built anew for each call, so a changed item cannot meet results kept
    // from an earlier one.
    return RequirementStudentPresentation(item, QDateTime::currentDateTimeUtc(), QTimeZone::utc()).fieldEvidenceRows();
}

std::vector<TextRecord> datedRows(const Json& item)
{
    return RequirementStudentPresentation(item, QDateTime::currentDateTimeUtc(), QTimeZone::utc()).datedSourceRows();
}

QStringList labelsAndQuotes(const std::vector<TextRecord>& rows)
{
    // Each row is flattened to its label, a colon and its quote, so one list comparison checks the
    // wording, the order and the number of rows.
    QStringList texts;
    for (const TextRecord& row : rows)
        texts << labeledQuoteText(row, QString());
    return texts;
}

TEST(FieldEvidenceRows, OnlyQuotesFromASourceReadWithContent)
{
    const Json location = at(kPlace, {{"relation_type", "DIRECT"}, {"field", "location"}, {"excerpt", " Room 101 "},
                                      {"source_url", "https://x.edu"}});
    // The same entry is given twice and has to come out as one row.
    const Json item = withProvenance({{"evidence", {location, location}}}, {readRecord(kPlace)});
    const auto rows = fieldRows(item);
    ASSERT_EQ(rows.size(), 1u);
    // The comparison covers the whole record: the quote is trimmed, and the source address of the
    // entry is not carried over.
    EXPECT_EQ(rows.front(), (TextRecord{{QStringLiteral("label"), QStringLiteral("地点原文")},
                                        {QStringLiteral("quote"), QStringLiteral("Room 101")}}));

    EXPECT_TRUE(fieldRows(withProvenance({{"evidence", {location}}}, {readRecord(kPlace, "READ_FAILED_UNKNOWN")})).empty());
    // Without any read record the quotation is unproven and gives no row, the same result as a
    // failed read.
    EXPECT_TRUE(fieldRows({{"evidence", {location}}}).empty());
    Json noVersion = location;
    // An incomplete place cannot be matched, even though the three remaining keys agree with the
    // record.
    noVersion.erase("version");
    EXPECT_TRUE(fieldRows(withProvenance({{"evidence", {noVersion}}}, {readRecord(kPlace)})).empty());
    // A source gap suppresses the rows although the quotation itself is proven. The stale mark in
    // the next check is text, not a boolean, and has no effect.
    EXPECT_TRUE(fieldRows(merged(item, {{"source_gap", true}})).empty());
    EXPECT_EQ(fieldRows(merged(item, {{"source_stale", "true"}})).size(), 1u);
    Json requirement = location;
    requirement["field"] = "requirement";
    // A requirement quotation is not listed here even when its source was read.
    EXPECT_TRUE(fieldRows(withProvenance({{"evidence", {requirement}}}, {readRecord(kPlace)})).empty());
}

// A weight entry of an item named `name` with a DIRECT name entry.
Json weightItem(const char* name, const char* weightQuote, const char* nameQuote)
{
    // The same weight entry appears in the item's evidence and in the accepted verification, so a
    // test that alters one has to alter the other too.
    const Json weight = at(kPlace, {{"relation_type", "DIRECT"}, {"field", "item_weight"}, {"excerpt", weightQuote},
                                    {"source_title", "Syllabus"}});
    // The name stands at its own location l2, so it needs a second read record; the one for l1
    // does not cover it.
    const Json nameEntry = at(kPlace, {{"relation_type", "DIRECT"}, {"field", "name"}, {"excerpt", nameQuote},
                                       {"location_id", "l2"}});
    return withProvenance({{"name", name}, {"evidence", {weight, nameEntry}},
                           {"field_verification", {{"item_weight", {{"state", "ACCEPTED"}, {"evidence", {weight}}}}}}},
                          {readRecord(kPlace), readRecord(at(kPlace, {{"location_id", "l2"}}))});
}

TEST(FieldEvidenceRows, WeightsNeedTheItemsOwnNameAsAWholeWord)
{
    const auto rows = fieldRows(weightItem("Homework", "Homework 20%", "Homework"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front().value(QStringLiteral("label")), QStringLiteral("本项权重原文"));
    // Weight rows carry the source title and location besides label and quote, which location rows
    // do not.
    EXPECT_EQ(rows.front().value(QStringLiteral("source_title")), QStringLiteral("Syllabus"));
    EXPECT_EQ(rows.front().value(QStringLiteral("location_id")), QStringLiteral("l1"));

    // A name followed by more letters or digits is another name: Quizzes does not prove Quiz, and
    // Lab 10 does not prove Lab 1. Punctuation ends a word, so "Quiz:" is accepted.
    EXPECT_TRUE(fieldRows(weightItem("Quiz", "Quiz 20%", "Quizzes")).empty());
    EXPECT_TRUE(fieldRows(weightItem("Lab 1", "Lab 1 20%", "Lab 10")).empty());
    EXPECT_EQ(fieldRows(weightItem("Quiz", "Quiz 20%", "Quiz:")).size(), 1u);
    // The name standing twice in the weight quote also gives no row.
    EXPECT_TRUE(fieldRows(weightItem("Homework", "Homework 20% Homework", "Homework")).empty());
    // A table cell without the name shows only through the verified block.
    EXPECT_TRUE(fieldRows(weightItem("Homework", "20%", "Homework")).empty());
    Json block = weightItem("Homework", "20%", "Homework");
    block["evidence"][0]["verified_block_owner_name"] = "Homework";
    block["evidence"][0]["verified_source_block"] = "Homework | 20%";
    // The changed entry is copied into the verification, so both places hold the same block.
    block["field_verification"]["item_weight"]["evidence"][0] = block["evidence"][0];
    EXPECT_EQ(fieldRows(block).size(), 1u);
}

TEST(DatedSourceRows, LabelsSayWhatADateIsAndIsNot)
{
    const Json deadlineType = {{"date_type", {{"value", "DEADLINE"}}}};
    const Json direct = at(kPlace, {{"relation_type", "DIRECT"}, {"field", "date"}, {"excerpt", "Due May 1"}});
    const Json context = at(kPlace, {{"relation_type", "CONTEXT"}, {"field", "date"}, {"excerpt", "Week 3"},
                                     {"location_id", "l9"}});
    // The relation type picks the label: DIRECT gives the deadline wording because the verified
    // date type is DEADLINE, and CONTEXT gives background. The repeated direct entry is listed
    // once. No read records are supplied, so these rows, unlike period rows, do not depend on
    // them.
    EXPECT_EQ(labelsAndQuotes(datedRows({{"field_verification", deadlineType}, {"evidence", {direct, context, direct}}})),
              QStringList({QStringLiteral("来源截止原文：Due May 1"), QStringLiteral("日期背景原文：Week 3")}));
    EXPECT_TRUE(datedRows({{"field_verification", {{"date_type", {{"value", "EVENT"}}}}}, {"evidence", {direct}}}).empty());
    // A gap at the same place saying the action is unproven keeps the date but takes away its
    // deadline label.
    EXPECT_EQ(labelsAndQuotes(datedRows({{"field_verification", deadlineType}, {"evidence", {direct}},
                                          {"source_period_gaps", {at(kPlace, {{"reason", "PERIOD_OBJECT_BINDING_UNPROVEN"}})}}})),
              QStringList{QStringLiteral("动作关联未确认的来源日期：Due May 1")});
    // The replaced quote only has to contain the row's text: "Was: Due May 1 (old)" contains "Due
    // May 1", so the date is labelled as history.
    EXPECT_EQ(labelsAndQuotes(datedRows({{"field_verification", deadlineType}, {"evidence", {direct}},
                                          {"source_revision_context",
                                           {{{"binding_evidence", {at(kPlace, {{"excerpt", "Was: Due May 1 (old)"}})}}}}}})),
              QStringList{QStringLiteral("已被替换的历史日期原文：Due May 1")});
}

TEST(DatedSourceRows, PeriodRowsAppendCandidatesVerbatimAndSayWhatIsMissing)
{
    // The period's own location is unknown, so this entry ties it to the read source: it stands at
    // the known place, and its excerpt contains the period's quote "Before lab 3".
    const Json binding = at(kPlace, {{"excerpt", "Before lab 3: read chapter 2"}});
    // Without a known location the period has no action-time quotes, so it
    // is shown under its own role.
    const Json period = at(kPlace, {{"id", "p1"}, {"location_id", "UNKNOWN"}, {"raw_quote", "Before lab 3"}, {"role", "SOURCE_EVENT_DATE"},
                                    {"time_binding", "BEFORE_EVENT"}, {"fresh", true}, {"formal_task_permission", false},
                                    {"binding_evidence", {binding}},
                                    {"normalized", {{"start_time", "14:00"}, {"end_time", "16:00"}}}});
    // The review joins the period through period_id. Its date "Sep 5" has no year and is shown as
    // written with 年份未知, not completed from the current date; the missing zone is likewise stated
    // before the time range 14:00–16:00.
    const Json review = {{"period_id", "p1"}, {"state", "LOCATED_EVENT_DATE_CANDIDATE"}, {"formal_task_permission", false},
                         {"selected_date", "Sep 5"}};
    Json item = withProvenance({{"source_period_candidates", {period}}, {"date_evidence_review", {review}}},
                               {readRecord(kPlace)});
    EXPECT_EQ(labelsAndQuotes(datedRows(item)),
              QStringList{QStringLiteral("应在关联事件前完成 · 事件日期原文：Before lab 3 · 关联事件日期候选：Sep 5（年份未知） · "
                                         "时区未知 · 关联事件时刻候选：14:00–16:00")});
    // With a known location and no action-time quotes the period's quote is
    // only week or activity background.
    Json located = item;
    located["source_period_candidates"][0]["location_id"] = "l1";
    EXPECT_EQ(labelsAndQuotes(datedRows(located)), QStringList{QStringLiteral("周次／活动背景原文 · 非截止：Before lab 3")});
    // Not bound to a source read with content: no period row.
    EXPECT_TRUE(datedRows(withProvenance(item, {readRecord(kPlace, "FAILED")})).empty());

    // An unverified review adds its own line after the period row, so the doubt is stated and the
    // candidate remains.
    item["date_evidence_review"].push_back({{"state", "DATE_EVIDENCE_UNVERIFIED"}, {"formal_task_permission", false}});
    EXPECT_EQ(labelsAndQuotes(datedRows(item)).last(), QStringLiteral("日期与对象关联未核实：来源证据绑定未通过；保留待核对候选"));
    // A gap in the source removes the period row and the unverified line alike.
    item["source_gap"] = true;
    EXPECT_TRUE(datedRows(item).empty());
}

// The result has three states: absent, empty, or a list of quotes. Absent and empty must not be
// merged, because a period is shown under its own role in the first case and as mere background in
// the second.
TEST(ActionTimeEvidence, AbsentEmptyAndCitedQuotes)
{
    const Json period = at(kPlace, {{"raw_quote", "Week 3 lab"}});
    Json noLocation = period;
    noLocation["location_id"] = "UNKNOWN";
    EXPECT_EQ(actionTimeEvidenceQuotes(noLocation, Json::object(), {}), std::nullopt);
    EXPECT_EQ(actionTimeEvidenceQuotes(period, Json::object(), {}), QStringList());

    const Json elsewhere = at(kPlace, {{"location_id", "l2"}});
    const Json date = at(elsewhere, {{"relation_type", "DIRECT"}, {"field", "date"}, {"excerpt", "Oct 3"}});
    Json cited = period;
    // To count, a quote has to be cited as action time and as binding evidence, be a date entry of
    // the item at the same place, and come from a successful read. The checks below drop the read
    // and then the binding citation, and each time the result is empty, not absent.
    cited["action_time_evidence"] = Json::array({at(elsewhere, {{"excerpt", "Oct 3"}})});
    cited["binding_evidence"] = Json::array({at(elsewhere, {{"excerpt", "Oct 3"}})});
    const Json item = {{"evidence", {date, date}}};
    // The item lists the date twice, but the quote is returned once.
    EXPECT_EQ(actionTimeEvidenceQuotes(cited, item, {readRecord(elsewhere)}), QStringList{QStringLiteral("Oct 3")});
    EXPECT_EQ(actionTimeEvidenceQuotes(cited, item, {readRecord(elsewhere, "FAILED")}), QStringList());
    Json onlyAction = cited;
    onlyAction.erase("binding_evidence");
    EXPECT_EQ(actionTimeEvidenceQuotes(onlyAction, item, {readRecord(elsewhere)}), QStringList());
    // The period's own quote as a date of the item: shown under its role.
    const Json own = at(kPlace, {{"relation_type", "CONTEXT"}, {"field", "date"}, {"excerpt", "Week 3 lab"}});
    EXPECT_EQ(actionTimeEvidenceQuotes(cited, {{"evidence", {own}}}, {}), std::nullopt);
}

TEST(EvidenceTexts, ContainmentMatchesCanonicallyEquivalentText)
{
    // The first string has é as one character, the second as e followed by a combining accent.
    // They look the same but differ in their stored code units, so a plain comparison would miss
    // the match.
    const QString composed = QStringLiteral("Caf\u00e9 week");
    const QString decomposed = QStringLiteral("Cafe\u0301");
    EXPECT_TRUE(containsText(composed, decomposed));
    // An empty text is not contained in anything, whereas QString::contains answers true for it.
    // Otherwise an entry without an excerpt would match any source.
    EXPECT_FALSE(containsText(composed, QString()));
    EXPECT_TRUE(isExcerptInReadSource(at(kPlace, {{"excerpt", composed.toStdString()}}), decomposed, {readRecord(kPlace)}));
    // UNKNOWN on both sides is not a match: two unknown locations do not prove the same place.
    EXPECT_FALSE(isExcerptInReadSource(at(kPlace, {{"excerpt", "x"}, {"location_id", "UNKNOWN"}}), QStringLiteral("x"),
                                       {readRecord(at(kPlace, {{"location_id", "UNKNOWN"}}))}));
    EXPECT_FALSE(hasReadSourceRecord({}, kPlace));

    const Json shorter = at(kPlace, {{"field", "requirement"}, {"excerpt", "Submit"}});
    const Json longer = at(kPlace, {{"field", "requirement"}, {"excerpt", "Submit the report"}});
    const Json other = at(kPlace, {{"field", "requirement"}, {"excerpt", "Other"}, {"location_id", "l2"}});
    // At one place the longer excerpt replaces a shorter one it contains, so "Submit" gives way to
    // "Submit the report", which is listed third and yet comes out ahead of "Other". The entry at
    // l2 has a different place and stays, and the name entry is not a requirement.
    const JsonList chosen = RequirementStudentPresentation({{"evidence", {shorter, other, longer, at(kPlace, {{"field", "name"}})}}},
                                                           QDateTime::currentDateTimeUtc(), QTimeZone::utc())
                                .distinctRequirementEvidence();
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(stringValue(chosen[0], "excerpt"), QStringLiteral("Submit the report"));
    EXPECT_EQ(stringValue(chosen[1], "excerpt"), QStringLiteral("Other"));
}

} // namespace
} // namespace fw
