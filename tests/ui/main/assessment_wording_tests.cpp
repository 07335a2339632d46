// Assessment texts, links and the assessment card's lines.
#include "ui/main/assessment_wording.h"
#include "ui/main/link_rules.h"
#include "core/number_text.h"
#include "wording_fixture.h"

using namespace fw;
using namespace fw::test;

namespace {

// Feeds small Json records to the wording functions and compares the exact strings, links and
// tones that come back. A LanguageScope sets the language for the rest of its block, so the
// Chinese checks sit in an inner block that ends before the English scope starts. The first tests
// call one function at a time; the later ones pass a whole record to assessmentCardTexts and read
// the fields of the result. A line that does not apply is expected as an empty optional, not as an
// empty string. Expected day counts and dates depend on the fixture's fixed clock.
class AssessmentWording : public WordingTest {};

TEST_F(AssessmentWording, MissingPlaceAndScopeAreSaidToBeMissing)
{
    // An empty location_name counts as missing, the same as an absent key. The record has no scope
    // key either, so it also serves the case where nothing is known about the scope.
    const Json noScope{{"location_name", ""}};
    const Json later{{"scope_not_yet_announced", true}};
    // This record has both a scope text and the announced-later flag. The checks below expect the
    // text, so a given scope wins over the flag.
    const Json given{{"location_name", "Hall 2"}, {"exam_scope_text", "Ch. 1-3"}, {"scope_not_yet_announced", true}};
    {
        LanguageScope language(UILanguage::Chinese);
        EXPECT_EQ(examLocationText(noScope), QStringLiteral("地点待公布"));
        EXPECT_EQ(examScopeText(later), QStringLiteral("大纲说明：考试范围稍后公布"));
        EXPECT_EQ(examScopeText(noScope), QStringLiteral("Canvas 未提供，请向老师/TA确认"));
    }
    LanguageScope language(UILanguage::English);
    EXPECT_EQ(examLocationText(noScope), QStringLiteral("Location to be announced"));
    EXPECT_EQ(examScopeText(later), QStringLiteral("The syllabus says assessment scope will be announced later"));
    EXPECT_EQ(examScopeText(noScope), QStringLiteral("Canvas has no scope information; check with the instructor or TA"));
    EXPECT_EQ(examLocationText(given), QStringLiteral("Hall 2"));
    EXPECT_EQ(examScopeText(given), QStringLiteral("Ch. 1-3"));
    // Only the boolean true announces a later scope.
    EXPECT_EQ(examScopeText(Json{{"scope_not_yet_announced", "true"}}),
              QStringLiteral("Canvas has no scope information; check with the instructor or TA"));
}

// General form keeps six significant digits and drops trailing zeros. The points and weight texts
// show numbers in the same short style.
TEST_F(AssessmentWording, NumbersAreWrittenAsPrintfGeneralFormWithoutTheLocale)
{
    EXPECT_EQ(shortestNumberText(10), QStringLiteral("10"));
    EXPECT_EQ(shortestNumberText(2.5), QStringLiteral("2.5"));
    // The sum is 0.30000000000000004 as a double. Rounding to six significant digits brings it
    // back to 0.3.
    EXPECT_EQ(shortestNumberText(0.1 + 0.2), QStringLiteral("0.3"));
    // Seven digits do not fit in six, so the value is rounded to 1.23457 and written with an
    // exponent.
    EXPECT_EQ(shortestNumberText(1234567), QStringLiteral("1.23457e+06"));
    LanguageScope language(UILanguage::Chinese);
    EXPECT_EQ(pointsText(Json{{"points_possible", 10}}), QStringLiteral("10 分"));
    EXPECT_EQ(pointsText(Json{{"points_possible", 2.5}}), QStringLiteral("2.5 分"));
    // The value has to be a JSON number. The string "10" and the boolean true are not converted;
    // they give no text at all.
    EXPECT_EQ(pointsText(Json{{"points_possible", "10"}}), std::nullopt);
    EXPECT_EQ(pointsText(Json{{"points_possible", true}}), std::nullopt);
    // The estimate flag changes two things: the prefix becomes the one for an expected share, and
    // the number itself is marked as approximate.
    EXPECT_EQ(courseWeightText(Json{{"course_weight", 15}, {"course_weight_is_estimate", true}}),
              QStringLiteral("预计占比：约 15%"));
    EXPECT_EQ(courseWeightText(Json{{"course_weight", 15}}), QStringLiteral("课程占比：15%"));
    EXPECT_EQ(courseWeightText(Json::object()), std::nullopt);
}

// A link needs the lower-case prefix https and a URL that parses. Upper-case HTTPS is refused
// although URL schemes ignore case, a space in the host makes the URL invalid, and a URL starting
// with two slashes has no scheme.
TEST_F(AssessmentWording, OnlyExactHttpsSchemesBecomeLinks)
{
    EXPECT_TRUE(sourceURL(Json{{"source_url", "https://canvas.example.edu/courses/1"}}).has_value());
    EXPECT_FALSE(sourceURL(Json{{"source_url", "http://canvas.example.edu/"}}).has_value());
    EXPECT_FALSE(sourceURL(Json{{"source_url", "HTTPS://canvas.example.edu/"}}).has_value());
    EXPECT_FALSE(sourceURL(Json{{"source_url", "javascript:alert(1)"}}).has_value());
    EXPECT_FALSE(sourceURL(Json{{"source_url", "https://exa mple.edu/"}}).has_value());
    EXPECT_FALSE(sourceURL(Json{{"source_url", "//canvas.example.edu/"}}).has_value());
    EXPECT_FALSE(sourceURL(Json::object()).has_value());
}

// One start time with the badge text expected in each language. There is a single tone because the
// colour does not depend on the language.
struct DaysCase {
    QDateTime start;
    const char* chinese;
    const char* english;
    Tone tone;
};

// The count compares dates, not elapsed hours. 15 September 00:30 is seven and a half hours away
// but counts as 1 day, and 22 September 00:00 is 7 days and 7 hours away but counts as 8. A start
// in the past, such as 1 September, reads as today instead of giving a negative count. The tone is
// red up to 1 day, orange at 5 and 7, and secondary at 8.
TEST_F(AssessmentWording, DaysLeftCountsCalendarDaysFromToday)
{
    // Now: Monday 14 September 2026, 17:00 in Shanghai.
    const std::vector<DaysCase> cases{
        {shanghai(2026, 9, 15, 0, 30), "还有 1 天", "1 days remaining", Tone::Red},
        {shanghai(2026, 9, 19, 9), "还有 5 天", "5 days remaining", Tone::Orange},
        {shanghai(2026, 9, 21, 23, 59), "还有 7 天", "7 days remaining", Tone::Orange},
        {shanghai(2026, 9, 22, 0, 0), "还有 8 天", "8 days remaining", Tone::Secondary},
        {shanghai(2026, 9, 14, 23, 59), "今天", "Today", Tone::Red},
        {shanghai(2026, 9, 1, 9), "今天", "Today", Tone::Red},
    };
    for (const UILanguage language : allUILanguages) {
        LanguageScope scope(language);
        for (const DaysCase& c : cases) {
            // Adds the start time to a failure message, since all cases share the same checks.
            SCOPED_TRACE(c.start.toString(Qt::ISODate).toStdString());
            const auto badge = daysLeftBadge(Json{{"start_at", isoText(c.start)}});
            // Stops here when there is no badge, because the next lines dereference it.
            ASSERT_TRUE(badge.has_value());
            EXPECT_EQ(badge->text.toStdString(), language == UILanguage::Chinese ? c.chinese : c.english);
            EXPECT_EQ(badge->tone, c.tone);
        }
    }
    // A date without a time of day is not accepted as a start, so it gives no badge, just like a
    // missing key.
    EXPECT_EQ(daysLeftBadge(Json{{"start_at", "2026-09-20"}}), std::nullopt);
    EXPECT_EQ(daysLeftBadge(Json::object()), std::nullopt);
}

TEST_F(AssessmentWording, CardLinesFollowTheirConditions)
{
    LanguageScope language(UILanguage::English);
    // The record leaves out start_at and course_weight on purpose, so the lines for missing values
    // appear beside the ones that are filled. Its source_url and its second evidence url are http,
    // which tests that a text can stay when its link is refused.
    const Json exam{
        {"course_code", "MATH 101"},
        {"title", "Midterm"},
        {"needs_user_confirmation", true},
        {"location_address", "1 Main St"},
        {"is_graded", false},
        {"points_possible", 100},
        {"assignment_group_name", "Exams"},
        {"assignment_group_weight", 40},
        {"assignment_group_weight_applies", false},
        {"confirmation_reasons", Json::array({"first", "second", "third"})},
        {"conflict_detected", true},
        {"course_intelligence_source", {{"url", "https://school.example.edu/syllabus"}}},
        {"exam_scope_evidence",
         Json::array({{{"source", "canvas page"}, {"updated_at", isoText(shanghai(2026, 9, 2, 10))},
                       {"url", "https://x.example.edu/a"}},
                      {{"source", "GRADESCOPE"}, {"url", "http://x.example.edu/b"}}})},
        {"source", "canvas announcement"},
        {"source_url", "http://canvas.example.edu/"},
    };
    const AssessmentCardTexts texts = assessmentCardTexts(exam);
    EXPECT_EQ(texts.needsReviewBadge, QStringLiteral("Needs review"));
    EXPECT_EQ(texts.time, QStringLiteral("考试日期与时间待公布"));
    EXPECT_EQ(texts.address, QStringLiteral("1 Main St"));
    // This badge needs is_graded to be the boolean false; the second record below has a string
    // there and gets no badge.
    EXPECT_EQ(texts.gradingBadge, QStringLiteral("Not graded in Canvas"));
    EXPECT_EQ(texts.pointsBadge, QStringLiteral("100 points"));
    // The group weight shows only where it applies.
    EXPECT_EQ(texts.gradingGroup, QStringLiteral("Grading group: Exams"));
    EXPECT_EQ(texts.courseWeight, std::nullopt);
    EXPECT_EQ(texts.courseWeightMissing, QStringLiteral("Course weight unidentified"));
    // Three reasons go in and two come out, in their order and joined by a line break.
    EXPECT_EQ(texts.confirmationReasons, QStringLiteral("first\nsecond"));
    EXPECT_EQ(texts.conflictWarning, QStringLiteral("Official assessment arrangements conflict. Review the sources."));
    ASSERT_TRUE(texts.syllabusLink.has_value());
    EXPECT_EQ(texts.syllabusLink->label, QStringLiteral("From the syllabus ↗"));
    ASSERT_EQ(texts.scopeEvidence.size(), 2);
    // The source name is put in title case and updated_at adds the date after the dot. The next
    // entry has no updated_at, so its label ends after the name, and GRADESCOPE is reduced to one
    // leading capital.
    EXPECT_EQ(texts.scopeEvidence[0].label, QStringLiteral("Source: Canvas Page · Sep 2"));
    EXPECT_TRUE(texts.scopeEvidence[0].url.has_value());
    EXPECT_EQ(texts.scopeEvidence[1].label, QStringLiteral("Source: Gradescope"));
    // The http url is dropped but the evidence entry stays in the list with its label.
    EXPECT_FALSE(texts.scopeEvidence[1].url.has_value());
    EXPECT_EQ(texts.source, QStringLiteral("Canvas Announcement"));
    EXPECT_FALSE(texts.sourceLink.has_value());
    EXPECT_FALSE(texts.historical.has_value());
    EXPECT_FALSE(texts.daysLeft.has_value());

    // The second record turns the conditions round. A known course weight removes the note about a
    // missing one, and a group weight that applies adds the 40% to the group line.
    const Json weighted{{"course_weight", 15},
                        {"is_graded", "yes"},
                        {"assignment_group_name", "Exams"},
                        {"assignment_group_weight", 40},
                        {"assignment_group_weight_applies", true},
                        {"confirmation_reasons", Json::array({"only", 3})}};
    const AssessmentCardTexts other = assessmentCardTexts(weighted);
    EXPECT_EQ(other.gradingGroup, QStringLiteral("Grading group: Exams · 40%"));
    EXPECT_EQ(other.courseWeightMissing, std::nullopt);
    EXPECT_EQ(other.gradingBadge, std::nullopt);
    // One element of the array is the number 3. That makes the whole list unusable: the string
    // beside it is not shown either.
    EXPECT_EQ(other.confirmationReasons, std::nullopt);
    EXPECT_EQ(other.needsReviewBadge, std::nullopt);
}

TEST_F(AssessmentWording, LastVerifiedArrangementKeepsItsHeadingWithoutATime)
{
    const Json withTime{{"historical_page_logistics",
                         {{"start_at", isoText(shanghai(2026, 9, 20, 14))},
                          {"end_at", isoText(shanghai(2026, 9, 20, 16))},
                          {"location_name", "Hall 1"}}}};
    // The start "soon" is not a time. The block must still appear with its location, just without
    // a time line.
    const Json withoutTime{{"historical_page_logistics", {{"start_at", "soon"}, {"location_name", "Hall 1"}}}};
    {
        LanguageScope language(UILanguage::Chinese);
        const auto block = assessmentCardTexts(withTime).historical;
        ASSERT_TRUE(block.has_value());
        EXPECT_EQ(block->heading, QStringLiteral("上次核验安排 · 本次未重新核验"));
        // Start and end fall on the same day, so the date is written once and the end is given as
        // a time alone.
        EXPECT_EQ(block->time, QStringLiteral("9月20日 14:00–16:00"));
        EXPECT_EQ(block->location, QStringLiteral("历史地点：Hall 1"));
    }
    LanguageScope language(UILanguage::English);
    const auto english = assessmentCardTexts(withTime).historical;
    ASSERT_TRUE(english.has_value());
    // The end keeps its 24-hour form: "HH:mm" has no English pattern.
    EXPECT_EQ(english->time, QStringLiteral("Sep 20, 2:00 PM–16:00"));
    const auto bare = assessmentCardTexts(withoutTime).historical;
    ASSERT_TRUE(bare.has_value());
    EXPECT_EQ(bare->time, std::nullopt);
    EXPECT_EQ(bare->location, QStringLiteral("Historical location: Hall 1"));
    EXPECT_EQ(bare->note, QStringLiteral("Review official sources; this does not mean the arrangement was withdrawn."));
    // A value that is not an object gives no block at all, unlike an object whose time is
    // unreadable.
    EXPECT_FALSE(assessmentCardTexts(Json{{"historical_page_logistics", "x"}}).historical.has_value());
}

TEST_F(AssessmentWording, PrefixedDateUsesTheStoreFormat)
{
    LanguageScope language(UILanguage::Chinese);
    EXPECT_EQ(prefixedDateText(shanghai(2026, 9, 20, 14), QStringLiteral("M月d日"), QStringLiteral("开始：")),
              QStringLiteral("开始：9月20日"));
    // Without a date the result is empty, so the prefix never stands alone.
    EXPECT_EQ(prefixedDateText(std::nullopt, QStringLiteral("M月d日"), QStringLiteral("开始：")), std::nullopt);
}

} // namespace
