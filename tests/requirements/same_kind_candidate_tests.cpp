/*
 * Checks when two candidate facts count as the same, and when they match as facts with no
 * supported action. The tests start from two equal candidates and change them, so a differing
 * answer can be traced to the changed field. Both comparisons look at occurrence labels, and the
 * first takes a flag that allows a label on one side alone.
 */
#include "requirements/analysis/same_kind_candidate.h"

#include <gtest/gtest.h>

#include <functional>

namespace fw {
namespace {

Json candidate()
{
    return Json{{"course_id", "221"},
                {"fact_type", "REQUIREMENT"},
                {"kind_candidate", "QUIZ"},
                {"scope", "ALL"},
                {"targets", {"A", "B"}},
                {"session", "Lecture 4"},
                {"action_role", ""},
                {"action_supported", false},
                {"source_period_candidates",
                 {{{"role", "SOURCE_EVENT_DATE"}, {"normalized", {{"year", 2024}, {"month", 3}, {"day", 5}}}},
                  {{"role", "SOURCE_DUE_DATE"}, {"normalized", {{"year", 2024}, {"month", 3}, {"day", 9}}}},
                  {{"role", "SOURCE_OPEN_DATE"}, {"normalized", {{"year", 2024}, {"month", "4"}, {"day", 1}}}}}}};
}

TEST(SameKindCandidateFact, FieldByField)
{
    // Three periods yield one key: the event date counts, written without leading zeros, while the
    // due date and the open date with its month as text do not.
    EXPECT_EQ(sourceDateKeys(candidate()), QSet<QString>{QStringLiteral("2024-3-5")});
    EXPECT_TRUE(isSameKindCandidateFact(candidate(), candidate(), false));
    struct Case {
        const char* name;
        std::function<void(Json& a, Json& b)> change;
        bool strict;   // one-sided occurrence labels not allowed
        bool lenient;  // allowed
    };
    // Targets compare without order but with repeats, so A, B, B differs from A, B. Missing dates
    // on one side are tolerated, a different date is not. UNKNOWN equals an empty session but not
    // Lecture 4, and two empty courses do not match although they are equal.
    const QList<Case> cases = {
        {"targets in another order", [](Json&, Json& b) { b["targets"] = {"B", "A"}; }, true, true},
        {"target repeated on one side", [](Json&, Json& b) { b["targets"] = {"A", "B", "B"}; }, false, false},
        {"no dates on one side", [](Json&, Json& b) { b.erase("source_period_candidates"); }, true, true},
        {"another date",
         [](Json&, Json& b) { b["source_period_candidates"][0]["normalized"]["day"] = 6; }, false, false},
        {"session unknown against empty",
         [](Json& a, Json& b) { a["session"] = "UNKNOWN"; b["session"] = ""; }, true, true},
        {"session unknown against known", [](Json&, Json& b) { b["session"] = "UNKNOWN"; }, false, false},
        {"empty course on both sides", [](Json& a, Json& b) { a["course_id"] = ""; b["course_id"] = ""; }, false, false},
        {"other kind", [](Json&, Json& b) { b["kind_candidate"] = "EXAM"; }, false, false},
        {"occurrence label on one side",
         [](Json& a, Json&) { a["display_identity"] = {{"occurrence_label", "Week 3"}}; }, false, true},
        {"occurrence labels differ",
         [](Json& a, Json& b) {
             a["display_identity"] = {{"occurrence_label", "Week 3"}};
             b["display_identity"] = {{"occurrence_label", "Week 4"}};
         },
         false, false},
        {"action label on one side", [](Json& a, Json&) { a["display_identity"] = {{"action_label", "Submit"}}; }, true, true},
        {"action labels differ",
         [](Json& a, Json& b) {
             a["display_identity"] = {{"action_label", "Submit"}};
             b["display_identity"] = {{"action_label", "Present"}};
         },
         false, false},
    };
    for (const Case& c : cases) {
        Json a = candidate();
        Json b = candidate();
        c.change(a, b);
        // The flag changes the answer in one case, the occurrence label on one side; labels that
        // differ fail either way.
        EXPECT_EQ(isSameKindCandidateFact(a, b, false), c.strict) << c.name;
        EXPECT_EQ(isSameKindCandidateFact(a, b, true), c.lenient) << c.name;
    }
}

TEST(SameUnsupportedActionFact, NoActionAndNoDirectRequirement)
{
    EXPECT_TRUE(isSameUnsupportedActionFact(candidate(), candidate()));
    Json absent = candidate();
    // A missing value is not read as false: the lack of support must be stated.
    absent.erase("action_supported");
    EXPECT_FALSE(isSameUnsupportedActionFact(candidate(), absent));
    Json supported = candidate();
    supported["action_supported"] = true;
    EXPECT_FALSE(isSameUnsupportedActionFact(supported, candidate()));
    Json direct = candidate();
    // A direct requirement row on one side rules out the match, although action_supported is still
    // false.
    direct["evidence"] = {{{"field", "requirement"}, {"relation_type", "DIRECT"}}};
    EXPECT_FALSE(isSameUnsupportedActionFact(candidate(), direct));
    Json labelled = candidate();
    // A label on one side is refused here, as in the strict comparison above.
    labelled["display_identity"] = {{"occurrence_label", "Week 3"}};
    EXPECT_FALSE(isSameUnsupportedActionFact(candidate(), labelled));
}

} // namespace
} // namespace fw
