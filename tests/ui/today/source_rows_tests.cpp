// The source rows of the coverage document and the freshness tests the
// focus model trusts a source by.

#include "ui/main/wording_fixture.h"
#include "core/task_item.h"
#include "core/academic_sources.h"

#include <gtest/gtest.h>

namespace fw::test {
namespace {

using SourceRowsTest = WordingTest;

// Returns an optional because that is what isDateWithin accepts. A negative number gives a moment
// ahead of now.
std::optional<QDateTime> secondsBefore(qint64 seconds)
{
    return fixedNow().addSecs(-seconds);
}

// A stamp slightly ahead is accepted, which leaves room for clocks that differ. Both limits belong
// to the window: 60 seconds ahead and 600 behind pass, 61 and 601 do not. A missing date is never
// within.
TEST_F(SourceRowsTest, DateWithinAllowsSixtySecondsAheadAndTheWholeWindowBehind)
{
    const QDateTime now = fixedNow();
    EXPECT_TRUE(isDateWithin(secondsBefore(-60), now, 600));
    EXPECT_FALSE(isDateWithin(secondsBefore(-61), now, 600));
    EXPECT_TRUE(isDateWithin(secondsBefore(600), now, 600));
    EXPECT_FALSE(isDateWithin(secondsBefore(601), now, 600));
    EXPECT_FALSE(isDateWithin(std::nullopt, now, 600));
}

TEST_F(SourceRowsTest, GapsFollowCoverageStateAndExternalCheckAge)
{
    const QDateTime now = fixedNow();
    const Json internal = {{"task_relevant", true}, {"task_state", "covered"}};
    // For an internal source the answer turns on the flag: the same covered row needs a check when
    // it is false and none when it is true.
    EXPECT_TRUE(needsTaskSourceCheck(internal, false, now));
    EXPECT_FALSE(needsTaskSourceCheck(internal, true, now));

    // An external source must also have been checked recently itself, so the flag is not enough.
    // The limit lies between the 44 and 46 minutes tried below.
    Json external = {{"task_relevant", true}, {"task_state", "covered_by_fallback"}, {"external", true}};
    EXPECT_TRUE(needsTaskSourceCheck(external, true, now)) << "never checked";
    external["last_checked_at"] = isoText(now.addSecs(-44 * 60));
    EXPECT_FALSE(needsTaskSourceCheck(external, true, now));
    external["last_checked_at"] = isoText(now.addSecs(-46 * 60));
    EXPECT_TRUE(needsTaskSourceCheck(external, true, now));

    // A blocked state needs a check even with the flag set.
    EXPECT_TRUE(needsTaskSourceCheck({{"task_relevant", true}, {"task_state", "authentication_required"}}, true, now));
    EXPECT_FALSE(needsTaskSourceCheck({{"task_relevant", false}, {"task_state", "failed"}}, false, now));
    // The text "true" is not the boolean, so this row counts as not relevant and its failed state
    // is ignored.
    EXPECT_FALSE(needsTaskSourceCheck({{"task_relevant", "true"}, {"task_state", "failed"}}, false, now));
}

TEST_F(SourceRowsTest, RowsAreTaggedWithTheirCourseAndLoseKeysTheCourseLacks)
{
    // The course overrides what a row says about itself. The first row gains id 7 and its code.
    // The second loses its own 99, because its course has no id, and its "X" becomes "PHY";
    // keeping the 99 would tie the row to a course it is not listed under.
    const Json coverage = {{"courses",
                            {{{"course_id", 7}, {"course_code", "MAT101"}, {"academic_sources", {{{"source", "a"}}}}},
                             {{"course_code", "PHY"},
                              {"academic_sources", {{{"source", "b"}, {"course_id", 99}, {"course_code", "X"}}}}}}}};
    const JsonList rows = allAcademicSources(coverage);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["course_id"], 7);
    EXPECT_EQ(rows[0]["course_code"], "MAT101");
    EXPECT_FALSE(rows[1].contains("course_id"));
    EXPECT_EQ(rows[1]["course_code"], "PHY");
    // A courses value of the wrong type gives no rows instead of an error.
    EXPECT_TRUE(allAcademicSources({{"courses", "none"}}).empty());
}

TEST_F(SourceRowsTest, OfficialEvidenceNeedsHttpsTheCoursePathAndTheSchoolsCanvasHost)
{
    const QString host = QStringLiteral("canvas.school.edu");
    // The kind and text stay the same, so the cases differ by url alone.
    auto evidence = [](const char* url) {
        return Json{{"kind", "official_course_requirement"}, {"text", "Read chapter 2"}, {"source_url", url}};
    };
    // The path must hold the course id followed by a slash. That keeps 1234 from passing as 123,
    // and it also turns away the bare course page. Capitals are accepted in the host but not in
    // the scheme.
    struct Case {
        const char* url;
        bool official;
    } cases[] = {
        {"https://canvas.school.edu/courses/123/pages/syllabus", true},
        {"https://CANVAS.school.edu/courses/123/", true},
        {"http://canvas.school.edu/courses/123/pages/syllabus", false},
        {"https://canvas.school.edu/courses/1234/pages/syllabus", false},
        {"https://canvas.school.edu/courses/123", false},
        {"https://elsewhere.example/courses/123/pages/syllabus", false},
        {"HTTPS://canvas.school.edu/courses/123/pages/syllabus", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isOfficialRequirementEvidence(evidence(c.url), 123, host), c.official) << c.url;
    // The first url passed above, so each refusal from here on comes from the one thing changed:
    // no course, no host or no text.
    EXPECT_FALSE(isOfficialRequirementEvidence(evidence(cases[0].url), std::nullopt, host));
    EXPECT_FALSE(isOfficialRequirementEvidence(evidence(cases[0].url), 123, QString())) << "no configured host";
    Json noText = evidence(cases[0].url);
    noText["text"] = "";
    EXPECT_FALSE(isOfficialRequirementEvidence(noText, 123, host));
    // The configured address is reduced to its host in small letters, the form the evidence test
    // is given.
    EXPECT_EQ(configuredCanvasHost({{"canvas_base_url", "https://Canvas.School.edu"}}), host);
}

TEST_F(SourceRowsTest, ResolvedForTodayCountsConflictsAndSubmissions)
{
    // The two tests answer differently for a completion conflict: isTaskResolved says yes,
    // TaskItem::isResolved says no. One cannot replace the other.
    EXPECT_TRUE(isTaskResolved({{"completion_state", "completion_conflict"}}));
    const TaskItem conflict{{{"completion_state", "completion_conflict"}}};
    EXPECT_FALSE(conflict.isResolved());
    // The Canvas submission can settle a task whose own state is still pending.
    EXPECT_TRUE(isTaskResolved({{"completion_state", "pending"}, {"canvas_submission", {{"canvas_status", "excused"}}}}));
    EXPECT_FALSE(isTaskResolved({{"completion_state", "pending"}}));
}

TEST_F(SourceRowsTest, BlockedSourcesMatterOnlyWithinEightDaysOrAsIndependentFeeds)
{
    const AcademicCalendar calendar(QTimeZone("Asia/Shanghai"));
    const QDateTime now = fixedNow(); // Monday 14 September in Shanghai
    // The connection is blocked, but the one date mentioned is four days past, so it does not
    // count as due soon.
    Json row = {{"task_relevant", true}, {"connection_state", "expired"}, {"mentioned_due_dates", {"2026-09-10"}}};
    EXPECT_FALSE(isBlockedSourceDueSoon(row, now, calendar));
    // Today is the first of the eight days, so the 14th to the 21st are inside and the 22nd is
    // not. Text that is no date is passed over and does not make the row match.
    row["mentioned_due_dates"] = {"2026-09-22", "not a day"};
    EXPECT_FALSE(isBlockedSourceDueSoon(row, now, calendar));
    row["mentioned_due_dates"] = {"2026-09-21"};
    EXPECT_TRUE(isBlockedSourceDueSoon(row, now, calendar));
    row["mentioned_due_dates"] = Json::array();
    // An independent feed counts while blocked even with no dates at all.
    row["task_requirement_scope"] = "independent_feed";
    EXPECT_TRUE(isBlockedSourceDueSoon(row, now, calendar));
    row["connection_state"] = "connected";
    EXPECT_FALSE(isBlockedSourceDueSoon(row, now, calendar));
    // A task state can block the source by itself, although the connection is now fine.
    row["task_state"] = "consent_required";
    row["course_id"] = 5;
    EXPECT_TRUE(matchesBlockedCourseSource(row, 5, now, calendar));
    EXPECT_FALSE(matchesBlockedCourseSource(row, 6, now, calendar));
    // Without a course id the row is not filtered by course, so the row of course 5 matches.
    EXPECT_TRUE(matchesBlockedCourseSource(row, std::nullopt, now, calendar));
}

// 23:59 at +08:00 is 15:59 UTC, so two different texts agree. The source name is matched with its
// capital: "canvas" fails even with identical due text.
TEST_F(SourceRowsTest, CanvasDueDateAgreementComparesMoments)
{
    const Json task = {{"due_at_utc", "2026-09-15T15:59:00Z"}};
    EXPECT_TRUE(agreesWithCanvasDueDate({{"source", "Canvas"}, {"due_at", "2026-09-15T23:59:00+08:00"}}, task));
    EXPECT_FALSE(agreesWithCanvasDueDate({{"source", "canvas"}, {"due_at", "2026-09-15T15:59:00Z"}}, task));
    EXPECT_FALSE(agreesWithCanvasDueDate({{"source", "Canvas"}, {"due_at", "2026-09-16T15:59:00Z"}}, task));
}

TEST_F(SourceRowsTest, FreshCoveredSourcesNeedACompleteInventoryAndARecentCheck)
{
    const QDateTime now = fixedNow();
    // 2700 seconds is 45 minutes, and the limit itself still counts as fresh; one second more does
    // not.
    Json row = {{"task_state", "covered"}, {"task_inventory_complete", true},
                {"last_checked_at", isoText(now.addSecs(-2700))}};
    EXPECT_TRUE(isFreshCoveredSource(row, now));
    row["last_checked_at"] = isoText(now.addSecs(-2701));
    EXPECT_FALSE(isFreshCoveredSource(row, now));
    // Made fresh again, so that the refusal below can come from the inventory flag alone, which
    // must be a boolean and not text.
    row["last_checked_at"] = isoText(now);
    row["task_inventory_complete"] = "true";
    EXPECT_FALSE(isFreshCoveredSource(row, now));
    // 129600 seconds is 36 hours, still accepted. The course ids must agree, and a document
    // without one fails when id 3 is asked for but passes when no id is asked for.
    const Json course = {{"course_id", 3}, {"source_discovery_at", isoText(now.addSecs(-129600))}};
    EXPECT_TRUE(hasRecentOfficialDiscovery(course, 3, now));
    EXPECT_FALSE(hasRecentOfficialDiscovery(course, 4, now));
    EXPECT_FALSE(hasRecentOfficialDiscovery({{"source_discovery_at", isoText(now)}}, 3, now));
    EXPECT_TRUE(hasRecentOfficialDiscovery({{"source_discovery_at", isoText(now)}}, std::nullopt, now));
}

} // namespace
} // namespace fw::test
