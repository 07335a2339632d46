// The grade views' texts: label translation, number formats without a
// locale, the summary line, the link guard, and the values of the course
// grades section, category confirmation and manual score review that the
// views bind to.
#include "ui/main/grades/course_grades_content.h"
#include "ui/main/grades/grade_mapping_review.h"
#include "ui/main/grades/grade_texts.h"
#include "ui/main/grades/manual_external_review.h"
#include "wording_fixture.h"

#include <clocale>

namespace fw::test {
namespace {

// Feeds small JSON records to the functions that build the grade views' texts and compares the
// returned strings and value structs with exact expectations. A record passes through parsed, then
// through one text or content function, while a LanguageScope decides which language that call
// answers in. Many records differ only in a JSON type or in letter case, because the functions
// read fields strictly and fall back to a placeholder, an empty text or a missing optional. The
// confirmation and manual review tests carry one choices map from call to call, so their steps
// depend on order. One test changes the numeric locale of the whole process and sets it to "C" at
// its end.
class GradeTexts : public WordingTest {};

// Keeps the JSON type written in the literal, which many cases depend on: 87 and "87" must arrive
// as a number and a text, and true must stay a boolean.
Json parsed(const char* text)
{
    return Json::parse(text);
}

TEST_F(GradeTexts, EnglishLabelsFromTheTableTheRulesOrMarkedAsOriginal)
{
    // In Chinese the label is also the expected result, so the struct needs no third field.
    struct Case {
        QString label;
        QString english;
    };
    // The rule rows show that captured parts are carried over as written: 12.5 stays "12.5%" and
    // the 2 in the drop rule becomes "lowest 2 items". A label that is already English and an
    // empty one come back without the original-text mark.
    const Case cases[] = {
        {QStringLiteral("已评分"), QStringLiteral("Graded")},
        {QStringLiteral("尚未到期"), QStringLiteral("Not due yet")},
        {QStringLiteral("计分 · 占总评 12.5%"), QStringLiteral("Graded · 12.5% of the course total")},
        {QStringLiteral("计分 · Quizzes 组占总评 8%"), QStringLiteral("Graded · Quizzes category is 8% of the course total")},
        {QStringLiteral("去掉2项最低分"), QStringLiteral("Drop the lowest 2 items")},
        {QStringLiteral("3 / 5 已出分"), QStringLiteral("3 / 5 published")},
        // Groups are inserted as matched: a Chinese rule name stays Chinese.
        {QStringLiteral("最终将采用 去掉2项最低分；当前仅 3 项已评分，未提前筛选。"),
         QStringLiteral("Final rule: 去掉2项最低分. Graded so far: 3; no early selection.")},
        {QStringLiteral("Quiz 4：需核验是否有未同步成绩。"), QStringLiteral("Quiz 4: check for unsynced grades.")},
        // Unknown Chinese text is quoted; a blank around a label defeats the table.
        {QStringLiteral("老师备注：请补交"), QStringLiteral("Recorded explanation (original text): 老师备注：请补交")},
        {QStringLiteral(" 已评分"), QStringLiteral("Recorded explanation (original text):  已评分")},
        {QStringLiteral("Graded"), QStringLiteral("Graded")},
        {QString(), QString()},
    };
    {
        // The inner braces end the English scope before the Chinese one below is opened, so the
        // two never overlap.
        LanguageScope english(UILanguage::English);
        for (const Case& c : cases)
            EXPECT_EQ(englishGradeLabel(c.label), c.english) << c.label.toStdString();
    }
    // The Chinese pass expects the input back unchanged for the whole table. The unknown labels
    // matter here too: the original-text mark belongs to the English view and must not appear in
    // this one.
    LanguageScope chinese(UILanguage::Chinese);
    for (const Case& c : cases)
        EXPECT_EQ(englishGradeLabel(c.label), c.label);
}

TEST_F(GradeTexts, NumbersAreReadStrictlyAndWrittenWithoutALocale)
{
    // A decimal comma locale must not leak into the texts.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    LanguageScope english(UILanguage::English);
    // Covers a fraction, a zero, a numeric text, a boolean and a null, since percentText treats
    // these differently.
    const Json doc = parsed(R"({"a": 87.54, "b": 0, "c": "87", "d": true, "e": null, "f": 1234567})");
    // One decimal is kept, so 87.54 becomes 87.5.
    EXPECT_EQ(percentText(doc, "a"), "87.5%");
    // Zero is a real percentage and must not fall into the placeholder used for missing values.
    EXPECT_EQ(percentText(doc, "b"), "0.0%");
    // A numeric text is not converted. "87" gives the same placeholder as the null in "e".
    EXPECT_EQ(percentText(doc, "c"), "Needs review");
    // A boolean does pass as a number here, with true counting as 1. Tightening the number check
    // would change this result.
    EXPECT_EQ(percentText(doc, "d"), "1.0%");
    EXPECT_EQ(percentText(doc, "e"), "Needs review");
    // Six significant digits are written, so 1234567 turns to exponent form and loses its last
    // digit, while 8.5 below gets no padding zeros.
    EXPECT_EQ(gradeNumberText(1234567), "1.23457e+06");
    EXPECT_EQ(gradeNumberText(8.5), "8.5");

    // The percent is optional so that "no percentage" stays distinct from a true 0.0%.
    struct Item {
        const char* json;
        QString score;
        std::optional<QString> percent;
    };
    // A score needs both a graded status and a numeric value: the submitted item and the text "17"
    // each give a dash. 17 of 20 is 85.0%. With 0 possible points the score still reads "3 / 0",
    // but there is no percentage because the division has no result.
    const Item items[] = {
        {R"({"status": "graded", "score": 17, "points_possible": 20})", "17 / 20", QStringLiteral("85.0%")},
        {R"({"status": "graded_zero", "score": 0, "points_possible": 10})", "0 / 10", QStringLiteral("0.0%")},
        {R"({"status": "graded", "score": 3, "points_possible": 0})", "3 / 0", std::nullopt},
        {R"({"status": "submitted", "score": 17, "points_possible": 20})", "—", std::nullopt},
        {R"({"status": "graded", "score": "17", "points_possible": 20})", "—", std::nullopt},
    };
    for (const Item& item : items) {
        EXPECT_EQ(itemScoreText(parsed(item.json)), item.score) << item.json;
        EXPECT_EQ(itemPercentText(parsed(item.json)), item.percent) << item.json;
    }
    EXPECT_EQ(categoryPointsText(parsed(R"({"earned_points": 34, "possible_points": 40})")), "34 / 40");
    // Both numbers are required. With the possible points absent, the sentence replaces the whole
    // fraction instead of showing 34 over an invented total.
    EXPECT_EQ(categoryPointsText(parsed(R"({"earned_points": 34})")), "No published scores yet");
    // setlocale acts on the whole process, so tests that run later would inherit the German
    // setting without this line. The checks above are EXPECT macros, which continue after a failed
    // comparison and still reach it.
    std::setlocale(LC_NUMERIC, "C");
}

TEST_F(GradeTexts, SummaryLineOfACourse)
{
    struct Case {
        const char* json;
        QString english;
        QString chinese;
    };
    // The rows fix which fact decides the line. A performance gives the percentage form, with a
    // placeholder if the graded weight is absent, and "LOW" in capitals does not suppress it.
    // Lower-case "low" together with unavailable access gives the unavailable text despite the 91.
    // Without a performance the published count decides: an integer 0 wins over the one graded
    // item in the list, while 2.5 is no valid count, so the items graded and graded_zero are
    // counted instead, giving 2.
    const Case cases[] = {
        {R"({"current_performance": 87.5, "currently_graded_weight": 40})",
         "Current performance 87.5% · graded 40.0%", "当前表现 87.5% · 已评分 40.0%"},
        {R"({"current_performance": 91})", "Current performance 91.0% · graded Needs review", "当前表现 91.0% · 已评分 待确认"},
        {R"({"current_performance": 91, "calculation_confidence": "LOW", "currently_graded_weight": 10})",
         "Current performance 91.0% · graded 10.0%", "当前表现 91.0% · 已评分 10.0%"},
        {R"({"current_performance": 91, "calculation_confidence": "low", "grades_access": "unavailable"})",
         "Grades unavailable", "成绩暂不可访问"},
        {R"({"partial_visibility": {"graded_item_count": 0}, "items": [{"status": "graded"}]})",
         "No synced grades yet", "尚无已同步的成绩"},
        {R"({"partial_visibility": {"graded_item_count": 2.5}, "items": [{"status": "graded"}, {"status": "graded_zero"}]})",
         "Grades: 2 published items", "成绩：2 项已出分"},
        {R"({"items": [{"status": "graded"}]})", "Grades: 1 published items", "成绩：1 项已出分"},
    };
    for (const Case& c : cases) {
        {
            LanguageScope english(UILanguage::English);
            EXPECT_EQ(gradeSummaryText(parsed(c.json)), c.english) << c.json;
        }
        LanguageScope chinese(UILanguage::Chinese);
        EXPECT_EQ(gradeSummaryText(parsed(c.json)), c.chinese) << c.json;
    }
}

TEST_F(GradeTexts, LinksOnlyForHttpsAsWrittenWithAHostAndNoUser)
{
    // Has a path and a query, so the comparison below also proves that an accepted address comes
    // back unaltered.
    const QString https = QStringLiteral("https://canvas.school.edu/courses/1/pages/syllabus?x=1");
    // value_or turns a refusal into an empty address, so the check fails with a readable
    // difference instead of reading an empty optional.
    EXPECT_EQ(gradeLinkURL(https).value_or(QUrl()).toString(), https);
    for (const char* refused : {"http://canvas.school.edu/", "HTTPS://canvas.school.edu/", "Https://canvas.school.edu/",
                                "https://canvas.school.edu@evil.example/", "https://user:pw@canvas.school.edu/",
                                "https://:pw@canvas.school.edu/", "https://@canvas.school.edu/", "https:/path-only",
                                "https:", "javascript:alert(1)", "/relative", ""})
        EXPECT_FALSE(gradeLinkURL(QString::fromUtf8(refused)).has_value()) << refused;

    LanguageScope english(UILanguage::English);
    // Without a source_title the link text falls back to "Canvas".
    EXPECT_EQ(gradeLink(Json{{"source_url", https.toStdString()}}).title, "View source · Canvas");
    // A refused address takes its title with it. The result equals a default GradeLink, so a view
    // cannot show a label that leads nowhere.
    EXPECT_EQ(gradeLink(Json{{"source_url", "https://canvas.school.edu@evil.example/"}, {"source_title", "Canvas"}}), GradeLink{});
}

TEST_F(GradeTexts, CoverageNoticeUnlessTheCourseIsProvenComplete)
{
    LanguageScope english(UILanguage::English);
    // The entries differ in one point each: the second has the confidence in lower case, the third
    // has its id as a text.
    const Json details = parsed(R"({"task_source_coverage": {"courses": [
        {"course_id": 1, "grade_coverage_confidence": "COMPLETE"},
        {"course_id": 2, "grade_coverage_confidence": "complete"},
        {"course_id": "3", "grade_coverage_confidence": "COMPLETE"}]}})");
    // An empty notice is the positive result here: it means the course's coverage was found and is
    // exactly "COMPLETE".
    EXPECT_TRUE(gradeCoverageNotice(details, 1).isEmpty());
    EXPECT_FALSE(gradeCoverageNotice(details, 2).isEmpty());
    // With no coverage record at all the notice appears, since absence of evidence is not taken as
    // completeness.
    EXPECT_FALSE(gradeCoverageNotice(Json::object(), 1).isEmpty());
    // An absent id matches the first entry without an integer id.
    EXPECT_TRUE(gradeCoverageNotice(details, std::nullopt).isEmpty());
}

TEST_F(GradeTexts, CategoryAndItemRowsNeverShowAMissingNumberAsZero)
{
    LanguageScope english(UILanguage::English);
    // Built so that similar numbers can be told apart in the result: the raw average is 85, the
    // effective average 90 and the contribution 18. Item "a" is both late and listed as excluded,
    // and item "b" has an effective score but no score of its own.
    const Json category = parsed(R"({
        "name": "Homework", "category_weight": 20, "effective_average": 90, "weighted_contribution": 18,
        "provisional": "true", "excluded_item_ids": ["a"],
        "visibility": {"graded_item_count": 2, "coverage_label": "", "raw_average": 85, "earned_points": 34,
                       "possible_points": 40, "rule_label": "去掉1项最低分", "rule_applied": true,
                       "external_platforms": [], "external_source_references": [{"source_url": "https://x.example/"}]},
        "items": [{"id": "a", "title": "HW1", "status": "graded", "score": 9, "points_possible": 10, "late": true,
                   "effective_score": 9, "status_label": "已评分"},
                  {"id": "b", "title": "HW2", "status": "score_unavailable", "status_label": "已评分",
                   "effective_score": 8.5, "mapping_evidence": {"label": "not a list"}}]})");
    // The second argument permits course totals. The bonus category further down passes false and
    // loses its contribution line.
    const GradeCategoryContent value = gradeCategoryValue(category, true);
    EXPECT_EQ(value.weight, "Course total 20.0%");
    EXPECT_EQ(value.caption, " · data coverage");
    EXPECT_TRUE(value.startsExpanded);
    // The known part uses the raw average, 34 / 40 or 85.0%. The effective average of 90 must
    // appear only in the line about the result after the rule.
    EXPECT_EQ(value.performance, "Currently known: 34 / 40 · 85.0%");
    // The rule label goes through the same label translation as other texts, with the 1 carried
    // over.
    EXPECT_EQ(value.rule, "Final rule: Drop the lowest 1 items");
    EXPECT_EQ(value.afterRule, "After full-set selection: 90.0%");
    // "provisional" as a text does not hide the contribution.
    EXPECT_EQ(value.contribution, "Currently included in the course total: 18.0%");
    EXPECT_TRUE(value.external.isEmpty());
    // The record does hold a reference with an https address, yet no link is given while the
    // platform list is empty.
    EXPECT_TRUE(value.externalLinks.isEmpty());
    const QList<GradeItemValue> items = value.items;
    // ASSERT stops the test here on a wrong count, because the lines below index both items.
    ASSERT_EQ(items.size(), 2);
    // The parts are joined in a fixed order: translated label, lateness, then the drop, which
    // comes from finding "a" in excluded_item_ids.
    EXPECT_EQ(items[0].status, "Graded · late (no duplicate penalty) · dropped by rule");
    // The effective score 9 equals the Canvas score 9, so there is no adjustment to report.
    EXPECT_EQ(items[0].adjusted, "");
    // The score_unavailable status overrides the label, which claims the item is graded.
    EXPECT_EQ(items[1].status, "Canvas has no score yet");
    EXPECT_EQ(items[1].score, "—");
    EXPECT_EQ(items[1].adjusted, "After rule adjustment: 8.5 points (original Canvas score retained)");
    // The evidence is an object where a list is expected, so it is ignored and gets no heading.
    EXPECT_EQ(items[1].evidenceTitle, "");

    // Totals not allowed, a bonus category without items.
    const GradeCategoryContent bonus = gradeCategoryValue(parsed(R"({"name": "Bonus", "category_weight": 5, "bonus": true,
        "weighted_contribution": 2, "visibility": {"graded_item_count": "3", "status_label": "尚未评分"}})"), false);
    EXPECT_EQ(bonus.weight, "Bonus 5.0%");
    // The count "3" is a text, and the caption is the translated status label without the coverage
    // wording of the first category.
    EXPECT_EQ(bonus.caption, "Not graded yet");
    EXPECT_FALSE(bonus.startsExpanded);
    // The record has a contribution of 2, but the false argument above holds it back.
    EXPECT_TRUE(bonus.contribution.isEmpty());
    EXPECT_TRUE(bonus.noItems.startsWith("No corresponding published Canvas score."));
}

TEST_F(GradeTexts, OverviewCardLines)
{
    LanguageScope english(UILanguage::English);
    // The pointer to member names the field a row checks, so one table can cover different lines
    // of the same overview.
    struct Case {
        const char* json;
        QString GradeOverview::*line;
        QString expected;
    };
    // A missing performance and a performance of 0 must read differently: "Cannot calculate
    // reliably yet" against "0.0%". The Canvas difference note appears for 87.44 against 87.5, a
    // gap of 0.06, and not for 87.46, a gap of 0.04. For the bonus, an unclear allocation decides
    // the note even though an earned value exists, and a bonus weight of 0 removes the bonus line
    // altogether.
    const Case cases[] = {
        {R"({"grades_access": "unavailable"})", &GradeOverview::gradedItems, "Grades unavailable in this read"},
        {R"({"items": [{"status": "graded"}]})", &GradeOverview::gradedItems, "1 graded item"},
        {R"({})", &GradeOverview::gradedItems, "0 graded items"},
        {R"({})", &GradeOverview::panelValue, "Cannot calculate reliably yet"},
        {R"({"current_performance": 0})", &GradeOverview::panelValue, "0.0%"},
        {R"({"current_performance": 87.44, "official_canvas": {"current_score": 87.5}})", &GradeOverview::canvasDiffers,
         "Canvas and syllabus calculations may differ. Review the calculation evidence."},
        {R"({"current_performance": 87.46, "official_canvas": {"current_score": 87.5}})", &GradeOverview::canvasDiffers, ""},
        {R"({"official_canvas": {"status": "available", "values": [{"current_grade": "A-"}]}})", &GradeOverview::canvasLine,
         "Canvas displayed grade: A-"},
        {R"({"official_canvas": {"status": "available", "values": []}})", &GradeOverview::canvasLine,
         "Canvas provides no usable course summary score; this does not mean zero."},
        {R"({"official_canvas": {"status": "unavailable"}})", &GradeOverview::canvasLine,
         "Canvas summary grades are unavailable; they are not treated as zero."},
        {R"({"bonus_weight": 5, "bonus_allocation_unknown": true, "bonus_earned": 1})", &GradeOverview::bonusNote,
         "Bonus allocation is unclear. Total weight including bonus is not normalized."},
        {R"({"bonus_weight": 5})", &GradeOverview::bonusLine, "Base course weight Needs review · bonus cap 5.0%"},
        {R"({"bonus_weight": 0, "bonus_earned": 1})", &GradeOverview::bonusLine, ""},
        {R"({"provisional": "true", "current_performance": 80})", &GradeOverview::provisionalNote, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gradeOverviewValue(parsed(c.json)).*c.line, c.expected) << c.json;
    const QList<GradeFigure> figures =
        gradeOverviewValue(parsed(R"({"current_performance": 80, "remaining_weight": 60})")).figures;
    // Two numbers go in and one figure comes out: the current performance is not repeated among
    // the figures. The ASSERT also guards the index below.
    ASSERT_EQ(figures.size(), 1);
    EXPECT_EQ(figures[0].label, "Remaining ungraded weight");
}

TEST_F(GradeTexts, SectionEntryToTheConfirmationAndUncategorizedItems)
{
    LanguageScope english(UILanguage::English);
    // Fixes the details to an empty object and passes the fixture's clock, so the calls differ
    // only in the record and the flags.
    const auto content = [&](const char* json, CourseGradeFlags flags = {}) {
        return courseGradesContent(parsed(json), Json::object(), flags, clock);
    };
    EXPECT_EQ(content("{}").classification, "Automatically classified: 0 · needs review: 0");
    EXPECT_TRUE(content("{}").confirmButton.isEmpty());
    // Entries to review are not enough to offer the confirmation; without categories there is
    // nothing to assign them to.
    EXPECT_EQ(content(R"({"mapping_review": [{}, {}]})").noReliableCategories,
              "No reliable grading categories identified. Review the syllabus first.");
    // A category that itself awaits confirmation does not count as reliable, so the notice stays.
    EXPECT_FALSE(content(R"({"mapping_review": [{}], "categories": [{"needs_user_confirmation": true}]})").noReliableCategories.isEmpty());
    // The second category carries the text "true", not the boolean, so it counts as reliable and
    // makes the button available. The count "4" is a text as well and is read as 0.
    const CourseGradesContent offered = content(R"({"mapping_review": [{}], "counts": {"automatically_classified_graded": "4"},
        "categories": [{"needs_user_confirmation": true}, {"needs_user_confirmation": "true"}]})");
    // The number is that of the review entries, here 1 with the singular word, not that of the
    // categories.
    EXPECT_EQ(offered.confirmButton, "Confirm grade categories · 1 item");
    EXPECT_TRUE(offered.confirmEnabled);
    EXPECT_TRUE(offered.classification.startsWith("Automatically classified: 0"));
    // Setting the first flag disables the button for a record that would otherwise enable it.
    EXPECT_FALSE(content(R"({"mapping_review": [{}], "categories": [{}]})", {true, false}).confirmEnabled);

    const CourseGradesContent items = content(R"({"items": [{"category_id": "", "status": "excluded"}, {"title": "a"},
        {"category_id": "x", "title": "b"}, {"category_id": 3, "title": "c"}]})");
    EXPECT_EQ(items.uncategorizedTitle, "Uncategorized / ungraded items · 2");
    // The formula only with a current performance.
    EXPECT_EQ(content(R"({"formula": "x"})").explanation.size(), 3);
    // Adding a performance to the same formula raises the explanation from 3 lines to 5.
    EXPECT_EQ(content(R"({"formula": "x", "current_performance": 1})").explanation.size(), 5);
}

// Every open course has its performance panel and an explanation whose
// categories and rules cite one syllabus: each control's screen-reader
// name says which part and which course, and a part the record leaves
// empty leaves no empty place between the dots.
TEST_F(GradeTexts, ScreenReaderNamesSayThePartAndTheCourse)
{
    LanguageScope english(UILanguage::English);
    // Homework and Quizzes cite the same address under the same title, so only the part's name can
    // tell their links apart. The third category has neither a name nor a source title.
    const Json course = parsed(R"({"course_id": 9, "current_performance": 88.7,
        "categories": [{"name": "Homework", "source_url": "https://s.example/syllabus", "source_title": "Course Syllabus"},
                       {"name": "Quizzes", "source_url": "https://s.example/syllabus", "source_title": "Course Syllabus"},
                       {"name": "", "source_url": "https://s.example/syllabus"}],
        "conditional_rules": [{"note": "Best 9 of 10", "source_url": "https://s.example/syllabus", "source_title": "Course Syllabus"},
                              {"note": "相同规则已有处理，未重复应用。", "source_text": "The final exam may replace the lowest quiz.",
                               "source_url": "https://s.example/syllabus", "source_title": "Course Syllabus"}],
        "external_platforms": [{"platform_name": "WeBWorK", "source_url": "https://w.example/c/9", "source_title": "WeBWorK"}],
        "external_grade_sources": [{"source_platform": "WeBWorK", "status_label": "graded"}]})");
    // The course name is the last argument and ends each of the names checked below.
    const CourseGradesContent content = courseGradesContent(course, Json::object(), {}, clock, QStringLiteral("MATH 221"));
    EXPECT_EQ(content.overview.panelName, "Fernwhistle · current course performance 88.7% · MATH 221");
    QStringList names;
    for (const GradeSourceBlock& block : content.explanationBlocks)
        names.append(block.link.name);
    // Comparing the whole list fixes the order as well: categories, then conditional rules, then
    // platforms. The nameless category shows both fallbacks at once: its empty name is left out
    // and its missing title becomes "Canvas".
    EXPECT_EQ(names, (QStringList{"View source · Homework · Course Syllabus · MATH 221",
                                  "View source · Quizzes · Course Syllabus · MATH 221",
                                  "View source · Canvas · MATH 221",
                                  "View source · Best 9 of 10 · Course Syllabus · MATH 221",
                                  // A note that only says how the rule was handled names no rule:
                                  // the rule as its source states it does.
                                  "View source · The final exam may replace the lowest quiz. · Course Syllabus · MATH 221",
                                  // A page titled with the platform's own name says it once.
                                  "View source · WeBWorK · MATH 221"}));
    // The link's own text stays as the view shows it.
    EXPECT_EQ(content.explanationBlocks[0].link.title, "View source · Course Syllabus");
    // The platform's group is kept by course and platform across reloads.
    ASSERT_EQ(content.external.size(), 1);
    // The key contains the course id 9 and the platform name. A change to its format would make a
    // state kept under the old key impossible to find.
    EXPECT_EQ(content.external[0].expansionKey, "externalGrades/9/0/WeBWorK");
}

TEST_F(GradeTexts, ConfirmationSheetChoicesAndButtons)
{
    LanguageScope english(UILanguage::English);
    // Two categories ask for confirmation, one with the boolean true and one with the text "yes".
    // Entry r2 suggests the category with the boolean.
    const Json course = parsed(R"({
        "categories": [{"id": "hw", "name": "Homework", "category_weight": 30},
                       {"id": "final", "name": "Final", "needs_user_confirmation": true},
                       {"id": "quiz", "name": "Quizzes", "needs_user_confirmation": "yes",
                        "source_url": "https://s.example/q"}],
        "mapping_review": [{"id": "r1", "suggested_category_id": "hw", "status": "graded", "score": 9, "points_possible": 10},
                           {"id": "r2", "suggested_category_id": "final", "mapping_confidence": "CONFLICT"}]})");
    // Only the boolean removes a category from the choices, so "final" is missing and "quiz"
    // stays.
    ASSERT_EQ(gradeCategoryChoices(course).size(), 2u);
    GradeCategoryChoices choices = preselectGradeSuggestions(course, {});
    // r1 gets its suggestion because "hw" can be chosen. r2 stays open: "final" is not on offer
    // and its confidence is a conflict.
    EXPECT_EQ(choices, (GradeCategoryChoices{{"r1", "hw"}}));
    GradeMappingContent sheet = gradeMappingReviewContent(course, choices, {});
    // One open entry is enough to block the confirmation; here it is r2.
    EXPECT_FALSE(sheet.confirmEnabled);
    const QList<GradeMappingCard> cards = sheet.cards;
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(cards[0].groupLine, "Canvas group:  · 9 / 10");
    EXPECT_EQ(cards[1].reason, "Several categories have supporting evidence. Confirm the correct category.");
    // The prompt takes index 0, so categories start at 1. A category without a weight shows the
    // placeholder instead of 0%.
    EXPECT_EQ(cards[0].options, (QStringList{"Select / confirm suggestion", "Homework · 30.0%", "Quizzes · Needs review"}));
    // "hw" is the first category and therefore index 1, after the prompt.
    EXPECT_EQ(cards[0].selected, 1);

    choices["r2"] = "quiz";
    sheet = gradeMappingReviewContent(course, choices, {});
    EXPECT_TRUE(sheet.confirmEnabled);
    // The card's link follows the chosen category: r2 has no address itself, and this one belongs
    // to "quiz".
    EXPECT_EQ(sheet.cards[1].link.url, "https://s.example/q");
    // The second flag blocks the button although each entry now has a choice.
    EXPECT_FALSE(gradeMappingReviewContent(course, choices, {false, true, std::nullopt}).confirmEnabled);
    // The first flag marks a running save, which changes the button text and disables "not now".
    // The last field is the service's message, marked as original text below because it is
    // Chinese.
    const GradeMappingContent saving = gradeMappingReviewContent(course, choices, {true, false, QStringLiteral("分类未保存")});
    EXPECT_EQ(saving.confirm, "Saving…");
    EXPECT_FALSE(saving.notNowEnabled);
    EXPECT_EQ(saving.error, "Service response (original text): 分类未保存");
    // No entries: nothing to choose, the button is enabled.
    EXPECT_TRUE(gradeMappingReviewContent(Json::object(), {}, {}).confirmEnabled);
}

TEST_F(GradeTexts, ManualReviewOffersConfidentComponentsOfTheConnectionsCourse)
{
    LanguageScope english(UILanguage::English);
    // Course 7 also has a confident component, to prove that the lookup goes by course and does
    // not collect from the others.
    const JsonList courses{
        parsed(R"({"course_identity": {"course_id": 7}, "grading_structure": {"components": [{"id": "x", "confidence": "high"}]}})"),
        parsed(R"({"course_identity": {"course_id": 42}, "grading_structure": {"components": [
            {"id": "a", "component_name": "Quizzes", "confidence": "high"},
            {"id": "b", "component_name": "Labs", "confidence": "medium"},
            {"id": "c", "component_name": "Exams", "confidence": "high", "needs_user_confirmation": true},
            {"id": "d", "component_name": "Homework", "confidence": "high", "needs_user_confirmation": "false"}]}})")};
    const Json source = parsed(R"({"id": "conn", "course_id": 42, "manual_candidates_fingerprint": "fp",
        "manual_candidates": [{"title": "Q1"}, {"title": "Q2"}]})");
    const JsonList offered = manualReviewCategories(courses, source);
    // Of the four components of course 42, "b" fails for medium confidence and "c" for its boolean
    // confirmation flag. "d" remains because the text "false" is not the boolean true.
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(stringValue(offered[1], "id"), "d");
    EXPECT_TRUE(manualReviewCategories(courses, parsed(R"({"course_id": 5})")).empty());

    // The keys are candidate positions written as text: "0" is Q1 and "1" is Q2.
    ManualReviewChoices choices{{"0", "a"}};
    // Q2 has no category yet, and saving needs one for each candidate.
    EXPECT_FALSE(manualReviewContent(courses, source, choices, false).saveEnabled);
    choices["1"] = "d";
    EXPECT_TRUE(manualReviewContent(courses, source, choices, false).saveEnabled);
    // The last argument alone disables saving, even with complete choices.
    EXPECT_FALSE(manualReviewContent(courses, source, choices, true).saveEnabled);
    // The request repeats the connection's id and fingerprint as they were read and sends the
    // choices map unchanged, so the position keys must match the order of the candidates.
    EXPECT_EQ(manualImportRequest(source, choices),
              parsed(R"({"action": "confirm_import", "id": "conn", "candidate_fingerprint": "fp",
                         "categories": {"0": "a", "1": "d"}})"));
    // The key stays in the map, so completeness cannot be judged by counting keys.
    choices["1"] = "";
    EXPECT_FALSE(manualReviewComplete(source, choices));
    // Without candidates the button needs no choice at all.
    EXPECT_TRUE(manualReviewComplete(parsed(R"({"manual_candidates": {}})"), {}));
}

} // namespace
} // namespace fw::test
