/*
 * Checks that a notice such as "No lab this week" marks a matching action as called off. The
 * helpers build a source row and a candidate that agree on URL, course and version by default, so
 * a test changes just the values it is about. hasException runs one candidate through
 * applyNoActivityThisWeekExceptions and looks for the added key.
 */
#include "requirements/analysis/no_activity_exceptions.h"

#include <gtest/gtest.h>

using namespace fw;

namespace {

Json sourceRow(const char* excerpt, const char* version = "v3", const char* kind = "OFFICIAL_SOURCE_TEXT",
               const char* course = "101")
{
    return Json{{"kind", kind}, {"course_id", course}, {"source_version", version},
                {"source_url", "https://canvas.example.edu/courses/101/pages/schedule"}, {"excerpt", excerpt}};
}

// A null meaning leaves the key out, while an empty text keeps it; both must end without an
// exception.
Json candidate(const char* meaning, const char* version = "v3")
{
    Json evidence = Json::array();
    evidence.push_back(Json{{"source_url", "https://canvas.example.edu/courses/101/pages/schedule"}, {"version", version}});
    Json c{{"course_id", "101"}, {"evidence", evidence}};
    if (meaning)
        c["action_meaning_candidate"] = meaning;
    return c;
}

bool hasException(const Json& c, const JsonList& rows)
{
    return applyNoActivityThisWeekExceptions({c}, rows).front().contains("context_exceptions");
}

} // namespace

TEST(NoActivityExceptions, TheCalledOffActivityMustBeTheActionsWholeWord)
{
    const JsonList rows{sourceRow("Week 5: No lab this week. Quizzes continue.")};
    EXPECT_TRUE(hasException(candidate("Attend the weekly lab"), rows));
    EXPECT_TRUE(hasException(candidate("Attend LAB meetings"), rows));
    // Case is ignored, but the match runs on whole words: "laboratory" contains "lab" and still
    // does not match, nor does "labs" in the notice match "lab" in the action.
    EXPECT_FALSE(hasException(candidate("Attend laboratory meetings"), rows));
    EXPECT_FALSE(hasException(candidate("Attend lab"), {sourceRow("No labs this week")}));
    EXPECT_FALSE(hasException(candidate(nullptr), rows));
    EXPECT_FALSE(hasException(candidate(""), rows));

    const Json marked = applyNoActivityThisWeekExceptions({candidate("Attend lab")}, rows).front();
    // The full rows are stored as the reason, and the action loses its support in the same step.
    EXPECT_EQ(marked["context_exceptions"], Json(rows));
    EXPECT_FALSE(marked["action_supported"].get<bool>());
}

TEST(NoActivityExceptions, OnlyCitedOfficialSourcesOfTheCourseAtThatVersion)
{
    // In turn: a kind that is not accepted, another course, an empty version, and a version the
    // candidate does not cite.
    for (const Json& row : {sourceRow("No lab this week", "v3", "NATIVE_ASSIGNMENT"),
                            sourceRow("No lab this week", "v3", "OFFICIAL_SOURCE_TEXT", "202"),
                            sourceRow("No lab this week", ""), sourceRow("No lab this week", "v4")})
        EXPECT_FALSE(hasException(candidate("Attend lab"), {row})) << row.dump();
    EXPECT_FALSE(hasException(candidate("Attend lab", "v2"), {sourceRow("No lab this week")}));
    EXPECT_TRUE(hasException(candidate("Attend lab"), {sourceRow("No lab this week", "v3", "AUTOMATIC_OFFICIAL_SOURCE")}));

    // Neither side has a course: two empty texts are equal.
    Json row = sourceRow("No lab this week");
    row.erase("course_id");
    Json c = candidate("Attend lab");
    c.erase("course_id");
    EXPECT_TRUE(hasException(c, {row}));
}

TEST(NoActivityExceptions, EveryQualifyingRowIsListedInOrderAndOthersStayUnchanged)
{
    const JsonList rows{sourceRow("No quiz this week."), sourceRow("No lab this week!"), sourceRow("Lab as usual"),
                        sourceRow("Reminder: no LAB this week because of the holiday")};
    // The first row calls off a quiz and the third calls off nothing, so rows[1] and rows[3]
    // remain for the lab, in input order.
    const JsonList result = applyNoActivityThisWeekExceptions({candidate("Attend lab"), candidate("Read chapter 3")}, rows);
    ASSERT_EQ(result.size(), 2u);
    EXPECT_EQ(result[0]["context_exceptions"], Json(JsonList{rows[1], rows[3]}));
    // Equality with a newly built candidate proves that no key, such as action_supported, was
    // added.
    EXPECT_EQ(result[1], candidate("Read chapter 3"));
}
