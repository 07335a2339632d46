// How an item counts toward the course grade: the record the engine wrote,
// or one derived only from confident grading facts, and what the grading
// significance view shows of it in both forms.
#include "ui/main/grades/grading_significance.h"
#include "wording_fixture.h"

namespace fw::test {
namespace {

// Checks two steps that build on each other: obtaining an item's significance record, and turning
// it into the texts of the short or detailed view. A stored record is used as it is; otherwise one
// is derived from the item's grading facts, or left empty if these are not certain. The record
// holds Chinese summaries, and the translation takes place only when the view value is built,
// which is why just the second test sets a language.
class GradingSignificance : public WordingTest {};

Json parsed(const char* text)
{
    return Json::parse(text);
}

TEST_F(GradingSignificance, DerivedOnlyFromConfidentGradingFacts)
{
    struct Case {
        const char* item;
        const char* record;
    };
    // An object stored under grading_significance is returned even for an ungraded item, while a
    // text there is ignored and the facts are used. In the derivation an exact weight wins over
    // the category's: with 0.5 and 8 present the summary says 0.5%. A category weight needs a
    // category name, and a weight given as the text "15" does not count. The last three rows fail
    // the entry conditions and give an empty record.
    const Case cases[] = {
        {R"({"grading_significance": {"summary": "x"}, "graded": false})", R"({"summary": "x"})"},
        {R"({"grading_significance": "graded", "graded": true, "confidence": "high"})", R"({"summary": "计分 · 评分结构待确认"})"},
        {R"({"graded": true, "confidence": "high", "exact_course_weight": 15})", R"({"summary": "计分 · 占总评 15%"})"},
        {R"({"graded": true, "confidence": "high", "exact_course_weight": 0.5, "category_weight": 8,
             "assessment_category": "Quizzes"})", R"({"summary": "计分 · 占总评 0.5%"})"},
        {R"({"graded": true, "confidence": "high", "category_weight": 8, "assessment_category": "Quizzes"})",
         R"({"summary": "计分 · Quizzes 组占总评 8%", "supporting_lines": ["本项实际贡献取决于课程评分规则"]})"},
        {R"({"graded": true, "confidence": "high", "category_weight": 8, "assessment_category": ""})",
         R"({"summary": "计分 · 评分结构待确认"})"},
        {R"({"graded": true, "confidence": "high", "exact_course_weight": "15"})", R"({"summary": "计分 · 评分结构待确认"})"},
        {R"({"graded": true, "confidence": "high", "needs_user_confirmation": true, "exact_course_weight": 15})", "{}"},
        {R"({"graded": true, "confidence": "High", "exact_course_weight": 15})", "{}"},
        {R"({"graded": "true", "confidence": "high", "exact_course_weight": 15})", "{}"},
    };
    // The comparison is between JSON values, so it also fails if a derived record has an extra
    // field, such as supporting lines where none belong.
    for (const Case& c : cases)
        EXPECT_EQ(gradingSignificanceText(parsed(c.item)), parsed(c.record)) << c.item;
}

TEST_F(GradingSignificance, ShortAndDetailedForms)
{
    LanguageScope english(UILanguage::English);
    // Graded and of high confidence, but still awaiting confirmation, so no record can be derived
    // and the view has to say so itself.
    const Json unconfirmed = parsed(R"({"graded": true, "confidence": "high", "needs_user_confirmation": true})");
    const GradingSignificanceValue brief = gradingSignificanceValue(unconfirmed, false);
    EXPECT_EQ(brief.summary, "Grading unverified");
    EXPECT_TRUE(brief.supportingLines.isEmpty());
    EXPECT_TRUE(brief.evidenceTitle.isEmpty());
    EXPECT_TRUE(brief.helpButton.isEmpty());

    // One supporting line is repeated among the details, the provenance keys are written as b
    // before a, and two of the three addresses are ones the link check refuses.
    const Json item = parsed(R"({"grading_significance": {
        "summary": "计分 · Quizzes 组占总评 8%", "supporting_lines": ["本项实际贡献取决于课程评分规则"],
        "details": ["本项实际贡献取决于课程评分规则", "Quizzes are averaged."], "points_possible": 10,
        "provenance": {"b": {"evidence": "B", "source_url": "http://plain.example/"},
                       "a": {"evidence": "A", "source_url": "https://s.example/a", "source_title": ""}},
        "mapping_evidence": [{"label": "Group: Quizzes", "source_url": "https://user@s.example/"}],
        "mapping_state": "GRADING_MAPPING_UNRESOLVED"}})");
    const GradingSignificanceValue detail = gradingSignificanceValue(item, true);
    EXPECT_EQ(detail.summary, "Graded · Quizzes category is 8% of the course total");
    EXPECT_EQ(detail.supportingLines, QStringList{"This item's contribution depends on course grading rules"});
    EXPECT_EQ(detail.points, "Possible points for this item: 10");
    // The detail equal to a supporting line is shown once, among the supporting lines.
    EXPECT_EQ(detail.details, QStringList{"Quizzes are averaged."});
    const QList<GradingEvidenceValue> provenance = detail.provenance;
    ASSERT_EQ(provenance.size(), 2);
    // Provenance is listed by key, so "a" comes first although the record writes "b" first.
    EXPECT_EQ(provenance[0].evidence, "A");
    // An empty source title is replaced by a general link text.
    EXPECT_EQ(provenance[0].link.title, "View grading evidence");
    EXPECT_TRUE(provenance[1].link.url.isEmpty() && provenance[1].link.title.isEmpty()) << "plain http shows no link";
    ASSERT_EQ(detail.matching.size(), 1);
    EXPECT_TRUE(detail.matching[0].link.url.isEmpty()) << "a user part shows no link";
    // The unresolved mapping_state produces this note in addition to the matching evidence, not in
    // place of it.
    EXPECT_EQ(detail.unresolvedNote,
              "The grading structure was read, but evidence is insufficient to classify this item reliably.");
    // Help is offered in the detailed form; the short form above leaves the button text empty.
    EXPECT_EQ(detail.helpButton, "How do I read grading information?");

    // The score depends on grade_status: the same 17 and 20 give an empty text below once the
    // status is "submitted".
    EXPECT_EQ(taskGradingValue(parsed(R"({"grade_status": "graded", "score": 17, "points_possible": 20})"), false).score,
              "17 / 20");
    EXPECT_EQ(taskGradingValue(parsed(R"({"grade_status": "submitted", "score": 17, "points_possible": 20})"), false).score,
              "");
}

} // namespace
} // namespace fw::test
