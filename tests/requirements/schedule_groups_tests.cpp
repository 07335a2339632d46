/*
 * Pins down how schedule entries and credit cutoffs that share a group are judged: which state a
 * group gets, what its record holds and which input makes the whole call fail. The helpers fill in
 * matching defaults, so a test varies a value or two and reads the outcome. Unclear times lead to
 * an unconfirmed state, while mixed courses or sources are errors.
 */
#include "requirements/analysis/schedule_groups.h"

#include <gtest/gtest.h>

using namespace fw;

namespace {

// The defaults put entries in the same group, day and course, so two calls differ just in what a
// test passes. A null end becomes JSON null.
Json entry(const char* id, const char* start, const char* end, int day = 4, const char* course = "101")
{
    Json e{{"id", id}, {"course_id", course}, {"year", 2025}, {"month", 3}, {"day", day}, {"start_time", start},
           {"end_time", end ? Json(end) : Json(nullptr)}, {"alternative_group", "exam"}};
    return e;
}

// Gives an empty string when the call failed or returned no record, so value() is not read on an
// error and the caller's comparison fails visibly.
std::string alternativeState(const JsonList& entries)
{
    const auto records = scheduleAlternatives(entries);
    EXPECT_TRUE(records.ok());
    return records.ok() && !records.value().empty() ? records.value().front()["state"].get<std::string>() : "";
}

Json cutoff(const char* id, const char* role, const char* utcStart, const char* context = "Project policy")
{
    return Json{{"id", id}, {"course_id", "101"}, {"role", role}, {"source_url", "https://lms.example.edu/p"},
                {"context_quote", context}, {"utc_start", utcStart ? Json(utcStart) : Json(nullptr)},
                {"window_group", "project"}};
}

} // namespace

TEST(ScheduleAlternatives, StatesFromDaysAndSpans)
{
    // On one day, different spans conflict and equal spans agree. Missing end times, or days 4 and
    // 5, leave the group unconfirmed, and two courses in one group are an error, not a state.
    EXPECT_EQ(alternativeState({entry("a", "09:00", "10:30"), entry("b", "14:00", "15:30")}), "CONFLICTING_PERIODS");
    EXPECT_EQ(alternativeState({entry("a", "09:00", "10:30"), entry("b", "09:00", "10:30")}), "CONSISTENT_PERIODS");
    EXPECT_EQ(alternativeState({entry("a", "09:00", nullptr), entry("b", "09:00", nullptr)}), "UNCONFIRMED_PERIODS");
    EXPECT_EQ(alternativeState({entry("a", "09:00", "10:30"), entry("b", "09:00", "10:30", 5)}), "UNCONFIRMED_PERIODS");
    EXPECT_FALSE(scheduleAlternatives({entry("a", "09:00", "10:30"), entry("b", "09:00", "10:30", 4, "202")}).ok());
    EXPECT_TRUE(scheduleAlternatives({}).value().empty());

    const JsonList records = scheduleAlternatives({entry("a", "09:00", "10:30"), entry("b", "14:00", "15:30")}).value();
    EXPECT_EQ(records.front(), Json::parse(R"({"id":"exam","state":"CONFLICTING_PERIODS","entity_state":"UNCONFIRMED",
        "chosen_period":null,"projection_ids":["a","b"],"formal_task_permission":false})"));
}

TEST(ScheduleAlternatives, RecordsComeInFirstAppearanceOrder)
{
    // Neither sorted nor reversed: ordering by name would give alpha, beta, mid, zeta and fail.
    const std::vector<const char*> groups{"zeta", "alpha", "mid", "beta"};
    JsonList entries;
    for (const char* group : groups) {
        Json e = entry(group, "09:00", "10:00");
        e["alternative_group"] = group;
        e["window_group"] = "";
        entries.push_back(e);
    }
    entries.push_back(entry("ungrouped", "09:00", "10:00"));
    // An empty name means no group, so five entries give four records. A group of one entry still
    // gets its record.
    entries.back()["alternative_group"] = "";
    const JsonList records = scheduleAlternatives(entries).value();
    ASSERT_EQ(records.size(), groups.size());
    for (std::size_t i = 0; i < groups.size(); ++i)
        EXPECT_EQ(records[i]["id"], groups[i]);
}

TEST(ScheduleCreditWindows, OrderOfTheCutoffs)
{
    const auto state = [](const char* full, const char* reduced) {
        // The SOURCE_DUE_DATE entry shares the window group but has no time; it must neither break
        // the window nor alter its state.
        const auto windows = scheduleCreditWindows({cutoff("f", "FULL_CREDIT_CUTOFF", full),
                                                    cutoff("r", "REDUCED_CREDIT_CUTOFF", reduced),
                                                    cutoff("d", "SOURCE_DUE_DATE", nullptr)});
        EXPECT_TRUE(windows.ok());
        return windows.value().front()["state"].get<std::string>();
    };
    // The reduced cutoff must come strictly after the full one: three days later gives a window,
    // while equal, reversed or missing times leave the order unconfirmed.
    EXPECT_EQ(state("2025-03-04T04:59:00Z", "2025-03-07T04:59:00Z"), "SOURCE_CREDIT_WINDOW");
    EXPECT_EQ(state("2025-03-04T04:59:00Z", "2025-03-04T04:59:00Z"), "UNCONFIRMED_WINDOW_ORDER");
    EXPECT_EQ(state("2025-03-07T04:59:00Z", "2025-03-04T04:59:00Z"), "UNCONFIRMED_WINDOW_ORDER");
    EXPECT_EQ(state(nullptr, "2025-03-04T04:59:00Z"), "UNCONFIRMED_WINDOW_ORDER");

    const JsonList window = scheduleCreditWindows({cutoff("f", "FULL_CREDIT_CUTOFF", nullptr),
                                                   cutoff("r", "REDUCED_CREDIT_CUTOFF", nullptr)}).value();
    EXPECT_EQ(window.front(), Json::parse(R"({"id":"project","state":"UNCONFIRMED_WINDOW_ORDER",
        "start_after_projection":"f","end_projection":"r","bounds_precision":"MINUTE",
        "start_relation":"AFTER_FULL_CREDIT_CUTOFF","personal_state":"UNKNOWN","formal_task_permission":false})"));
}

TEST(ScheduleCreditWindows, MalformedWindowsFailTheProjection)
{
    // The test above accepts this pair without times, so each failure below comes from what is
    // altered.
    const Json full = cutoff("f", "FULL_CREDIT_CUTOFF", nullptr);
    const Json reduced = cutoff("r", "REDUCED_CREDIT_CUTOFF", nullptr);
    EXPECT_FALSE(scheduleCreditWindows({full, full, reduced}).ok());
    EXPECT_FALSE(scheduleCreditWindows({reduced}).ok());
    EXPECT_FALSE(scheduleCreditWindows({full, cutoff("r", "REDUCED_CREDIT_CUTOFF", nullptr, "Other passage")}).ok());
    Json otherSource = reduced;
    otherSource["source_url"] = "https://lms.example.edu/q";
    EXPECT_FALSE(scheduleCreditWindows({full, otherSource}).ok());
    // Both quotes are empty and therefore equal, so this fails for lack of a quote, not for a
    // mismatch.
    EXPECT_FALSE(scheduleCreditWindows({cutoff("f", "FULL_CREDIT_CUTOFF", nullptr, ""),
                                        cutoff("r", "REDUCED_CREDIT_CUTOFF", nullptr, "")}).ok());
}
