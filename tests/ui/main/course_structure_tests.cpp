// The course structure panel and its rule sections.
#include "ui/main/courses/course_structure.h"
#include "wording_fixture.h"

using namespace fw;
using namespace fw::test;

namespace {

Json applicable(Json record)
{
    record["applicability"] = "applicable";
    return record;
}

// A course document with one selected syllabus source and every section filled.
Json fullCourse()
{
    return Json{
        {"selected_source_ids", {"syllabus"}},
        {"source_references",
         {{{"id", "other"}, {"source_url", "https://canvas.example.edu/other"}, {"source_title", "Other"}},
          {{"id", "syllabus"}, {"source_url", "https://canvas.example.edu/syllabus"}, {"source_title", "Syllabus"}, {"source_page", 3}}}},
        {"grading_structure",
         {{"components",
           {applicable({{"component_name", "Homework"}, {"weight_percent", 40}, {"source_text", "Homework 40%"}}),
            applicable({{"component_name", "Midterm"}, {"weight_percent", 33.333333}, {"confidence", "low"}, {"needs_user_confirmation", true}}),
            {{"component_name", "Guess"}, {"applicability", "unknown"}, {"weight_percent", 10}}}},
          {"explicit_bonus_scheme", true},
          {"canvas_assignment_groups", {{{"name", "Assignments"}, {"group_weight", 25}, {"applicability", "unknown"}}, {{"name", "Labs"}}}}}},
        {"class_requirements",
         {applicable({{"requirement_text", "Attend labs"}, {"meeting_type", "lab"}}),
          applicable({{"requirement_text", ""}, {"rule_text", "Bring a calculator"}, {"meeting_type", "workshop"}}),
          applicable({{"requirement_text", "Read before lecture"}, {"needs_user_confirmation", true}}),
          applicable({{"requirement_text", "Low"}, {"confidence", "low"}})}},
        {"late_policy", {applicable({{"rule_text", "10% per day"}})}},
        {"drop_rules", {applicable({{"rule_text", "Lowest quiz dropped"}})}},
        {"exam_definitions",
         {applicable({{"name", "Midterm"}, {"category_weight", 30}, {"exam_scope_text", "Ch. 1-4"}, {"scope_not_yet_announced", true}}),
          applicable({{"name", "Final"}, {"individual_weight", 0.0000001}, {"scope_not_yet_announced", true}})}},
        {"required_platforms",
         {applicable({{"platform_name", "Piazza"}, {"confidence", "high"}, {"required", true},
                      {"source_text", "Piazza is the discussion forum."}, {"purpose", "Questions"}}),
          applicable({{"platform_name", "Hidden"}, {"required", false}}),
          applicable({{"platform_name", "Mentioned"}})}},
        {"unresolved", {{{"message", "Two weights disagree"}, {"source_text", "30% or 35%"}, {"applicability", "unknown"}}}},
        {"assessment_mappings",
         {applicable({{"title", "Quiz 1"}, {"needs_user_confirmation", true}}),
          applicable({{"title", "Quiz 2"}, {"needs_user_confirmation", false}}),
          {{"title", "Quiz 3"}, {"needs_user_confirmation", true}, {"applicability", "unknown"}}}},
        {"stale", true},
    };
}

TEST(CourseStructure, FullDocumentInEnglish)
{
    LanguageScope language(UILanguage::English);
    const CourseStructureTexts texts = courseStructureTexts(fullCourse());
    EXPECT_EQ(texts.badge, (ToneText{QStringLiteral("Sources available for review"), Tone::Secondary}));
    EXPECT_FALSE(texts.noSyllabusNote);
    ASSERT_TRUE(texts.syllabus);
    const SyllabusBlock& block = *texts.syllabus;
    ASSERT_EQ(block.sourceLinks.size(), 1);
    EXPECT_EQ(block.sourceLinks[0].label, QStringLiteral("Source: Syllabus · page 3 ↗"));
    EXPECT_EQ(block.sourceLinks[0].url, QUrl(QStringLiteral("https://canvas.example.edu/syllabus")));
    EXPECT_EQ(block.staleNote, QStringLiteral("Refresh failed this time. Rules from the last successful read are shown."));
    ASSERT_EQ(block.components.size(), 2); // the "unknown" component is left out, the low-confidence one kept
    EXPECT_EQ(block.components[0].weight, QStringLiteral("40%"));
    EXPECT_EQ(block.components[1].weight, QStringLiteral("33.3333%"));
    EXPECT_EQ(block.components[1].reviewBadge, QStringLiteral("Needs review"));
    EXPECT_FALSE(block.noComponentNote);
    EXPECT_TRUE(block.bonusNote);

    const CourseRuleSections& rules = block.rules;
    ASSERT_TRUE(rules.requirements);
    EXPECT_EQ(rules.requirements->title, QStringLiteral("Course requirements · 3"));
    ASSERT_EQ(rules.requirements->rows.size(), 2);
    EXPECT_EQ(rules.requirements->rows[0].meetingLabel, QStringLiteral("Lab"));
    EXPECT_EQ(rules.requirements->rows[1].meetingLabel, std::nullopt);
    EXPECT_EQ(rules.requirements->rows[1].text, QStringLiteral("Bring a calculator"));
    EXPECT_EQ(rules.requirements->remainingLabel, QStringLiteral("View the remaining 1 requirements"));
    ASSERT_EQ(rules.requirements->remainingRows.size(), 1);
    EXPECT_EQ(rules.requirements->remainingRows[0].reviewNote,
              QStringLiteral("Needs review · excluded from automatic decisions"));
    // Rule rows follow the fixed key order, not the document's.
    ASSERT_EQ(rules.specialRules.rows.size(), 2);
    EXPECT_EQ(rules.specialRules.rows[0].text, QStringLiteral("Lowest quiz dropped"));
    EXPECT_EQ(rules.specialRules.rows[1].text, QStringLiteral("10% per day"));

    ASSERT_TRUE(rules.assessmentRules);
    const ExamDefinitionRow& midterm = rules.assessmentRules->rows[0];
    EXPECT_EQ(midterm.categoryWeight, QStringLiteral("Total category weight: 30%"));
    EXPECT_EQ(midterm.individualWeight, std::nullopt);
    EXPECT_EQ(midterm.scope, QStringLiteral("Assessment scope\nCh. 1-4"));
    EXPECT_TRUE(midterm.scopeSelectable);
    const ExamDefinitionRow& final = rules.assessmentRules->rows[1];
    EXPECT_EQ(final.individualWeight, QStringLiteral("Explicit per-item weight: 1e-07%"));
    EXPECT_EQ(final.scope, QStringLiteral("Assessment scope: syllabus says it will be announced later"));
    EXPECT_EQ(final.scopeTone, Tone::Secondary);

    ASSERT_TRUE(rules.platforms);
    ASSERT_EQ(rules.platforms->rows.size(), 2);
    EXPECT_EQ(rules.platforms->rows[0].title, QStringLiteral("Piazza · Course discussion platform"));
    EXPECT_EQ(rules.platforms->rows[0].requirement, QStringLiteral("Required by the course"));
    EXPECT_EQ(rules.platforms->rows[1].title, QStringLiteral("Mentioned"));
    EXPECT_EQ(rules.platforms->rows[1].requirement, QStringLiteral("Mentioned by the course; requirement unverified"));

    ASSERT_TRUE(rules.canvasGroups);
    EXPECT_EQ(rules.canvasGroups->rows, (QList<CanvasGroupRow>{{QStringLiteral("Assignments"), QStringLiteral("25%")},
                                                                {QStringLiteral("Labs"), std::nullopt}}));

    ASSERT_TRUE(texts.needsReview);
    EXPECT_EQ(texts.needsReview->label, QStringLiteral("Needs review · 1 items"));
    EXPECT_EQ(texts.needsReview->rows[0].sourceText, QStringLiteral("30% or 35%"));
    ASSERT_TRUE(texts.associations);
    EXPECT_EQ(texts.associations->label, QStringLiteral("1 Canvas category associations unverified"));
    EXPECT_EQ(texts.associations->titles, QStringList{QStringLiteral("Quiz 1")});
    EXPECT_FALSE(texts.discoveryNote);
}

TEST(CourseStructure, ChineseWording)
{
    LanguageScope language(UILanguage::Chinese);
    Json course = fullCourse();
    course["needs_user_confirmation"] = true;
    const CourseStructureTexts texts = courseStructureTexts(course);
    EXPECT_EQ(texts.badge, (ToneText{QStringLiteral("有待确认项"), Tone::Orange}));
    EXPECT_EQ(texts.syllabus->sourceLinks[0].label, QStringLiteral("来源：Syllabus · 第 3 页 ↗"));
    EXPECT_EQ(texts.syllabus->rules.requirements->title, QStringLiteral("课程要求 · 3 条"));
    EXPECT_EQ(texts.syllabus->rules.requirements->remainingLabel, QStringLiteral("查看其余 1 条要求"));
    EXPECT_EQ(texts.syllabus->rules.platforms->rows[0].title, QStringLiteral("Piazza · 课程讨论平台"));
    EXPECT_EQ(texts.needsReview->label, QStringLiteral("需要确认 · 1 项"));
    EXPECT_EQ(texts.associations->label, QStringLiteral("1 个 Canvas 项目的类别关联待核验"));
    EXPECT_EQ(texts.footer, QStringLiteral("仅整理课程规则，不计算成绩，也不生成每节课的任务。"));
}

TEST(CourseStructure, WithoutSelectedSourceOnlyTheNoteAndTheDisclosures)
{
    LanguageScope language(UILanguage::English);
    Json course = fullCourse();
    course["selected_source_ids"] = {"missing"};
    CourseStructureTexts texts = courseStructureTexts(course);
    EXPECT_EQ(texts.noSyllabusNote, QStringLiteral("No syllabus detected"));
    EXPECT_FALSE(texts.syllabus);
    EXPECT_TRUE(texts.needsReview);

    course["discovery_incomplete"] = true;
    texts = courseStructureTexts(course);
    EXPECT_EQ(texts.noSyllabusNote, QStringLiteral("Syllabus discovery is limited; its availability cannot be confirmed."));
    EXPECT_EQ(texts.discoveryNote,
              QStringLiteral("School permissions limit some Canvas indexes. Newer versions may remain undiscovered."));

    // A reference without an id is selected only by the empty id.
    const Json noId{{"selected_source_ids", {""}}, {"source_references", {{{"source_url", "https://a.example/"}}}}};
    EXPECT_EQ(selectedSources(noId).size(), 1u);
}

TEST(CourseStructure, HttpSourceDrawsNothingButKeepsTheBlock)
{
    LanguageScope language(UILanguage::English);
    const Json course{{"selected_source_ids", {"a", "b"}},
                      {"source_references",
                       {{{"id", "a"}, {"source_url", "http://canvas.example.edu/a"}, {"source_title", "Plain"}},
                        {{"id", "b"}, {"source_url", "https://canvas.example.edu/b"}, {"source_title", "Syllabus"}, {"source_page", "3"}}}}};
    const CourseStructureTexts texts = courseStructureTexts(course);
    ASSERT_TRUE(texts.syllabus);
    ASSERT_EQ(texts.syllabus->sourceLinks.size(), 1);
    EXPECT_EQ(texts.syllabus->sourceLinks[0].label, QStringLiteral("Source: Syllabus ↗")); // a string page is no page
    EXPECT_EQ(texts.syllabus->noComponentNote,
              QStringLiteral("No single grading structure was reliably identified. Review the syllabus and unresolved items below."));
    EXPECT_FALSE(texts.syllabus->rules.requirements);
    EXPECT_TRUE(texts.syllabus->rules.specialRules.rows.isEmpty()); // still present, opens onto nothing
    EXPECT_EQ(texts.syllabus->rules.specialRules.label, QStringLiteral("Special grading and course rules"));
    EXPECT_FALSE(texts.syllabus->rules.platforms);
    EXPECT_FALSE(texts.syllabus->rules.canvasGroups);
    EXPECT_FALSE(texts.needsReview);
    EXPECT_FALSE(texts.associations);
}

TEST(CourseStructure, PercentTextIsPrintfGeneralForm)
{
    EXPECT_EQ(percentText(25), QStringLiteral("25%"));
    EXPECT_EQ(percentText(12.5), QStringLiteral("12.5%"));
    EXPECT_EQ(percentText(0.1), QStringLiteral("0.1%"));
    EXPECT_EQ(percentText(Json("40")), std::nullopt);
    EXPECT_EQ(percentText(Json(true)), std::nullopt);
}

TEST(CourseStructure, TwoRequirementsHaveNoRemainder)
{
    LanguageScope language(UILanguage::English);
    const Json course{{"class_requirements", {applicable({{"requirement_text", "A"}}), applicable({{"requirement_text", "B"}})}}};
    const CourseRuleSections sections = courseRuleSections(course);
    ASSERT_TRUE(sections.requirements);
    EXPECT_EQ(sections.requirements->rows.size(), 2);
    EXPECT_FALSE(sections.requirements->remainingLabel);
}

} // namespace
