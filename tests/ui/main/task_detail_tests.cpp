// The task detail sheet: which copy it shows, its state line, instruction
// blocks and rows.
#include "ui/main/task_detail_texts.h"
#include "wording_fixture.h"

using namespace fw;
using namespace fw::test;

namespace {

// Checks the texts of the task detail sheet from plain JSON tasks, measured against the fixture's
// fixed now. First comes the choice between several copies of one task, then the past-due rule,
// which also feeds the state line. After that come the official instruction blocks with their
// notes and links, and last the complete set of rows in both languages. Rows that do not apply are
// expected to be absent optionals or empty lists rather than placeholder text.
class TaskDetail : public WordingTest {};

// Takes the JSON by value so that a braced literal at the call can be moved straight into the
// item.
TaskItem task(Json data)
{
    return TaskItem{std::move(data)};
}

TEST_F(TaskDetail, ShowsTheFreshestCopyOfItsTask)
{
    // The first three copies share course code and external id and differ only in title, so the
    // title tells which copy was picked.
    const TaskItem fallback = task({{"course_code", "C"}, {"external_task_id", "e1"}, {"title", "old"}});
    const TaskItem selected = task({{"course_code", "C"}, {"external_task_id", "e1"}, {"title", "selected"}});
    const TaskItem listed = task({{"course_code", "C"}, {"external_task_id", "e1"}, {"title", "listed"}});
    const TaskItem other = task({{"course_code", "C"}, {"external_task_id", "e2"}, {"title", "other"}});
    // The copy in the list wins over the selected one, and the selected one over the fallback.
    EXPECT_EQ(stringValue(currentDetailTask(fallback, {other, listed}, selected).data, "title"), QStringLiteral("listed"));
    EXPECT_EQ(stringValue(currentDetailTask(fallback, {other}, selected).data, "title"), QStringLiteral("selected"));
    // The selected task has a different external id here, so it is passed over and the fallback is
    // shown.
    EXPECT_EQ(stringValue(currentDetailTask(fallback, {other}, other).data, "title"), QStringLiteral("old"));
    EXPECT_EQ(stringValue(currentDetailTask(fallback, {}, std::nullopt).data, "title"), QStringLiteral("old"));
}

TEST_F(TaskDetail, PastDueComesFromTheDueTimeOrTheLocalDay)
{
    // Now: 17:00 on 14 September in Shanghai.
    EXPECT_TRUE(detailPastDue(task({{"due_at_utc", isoText(shanghai(2026, 9, 13, 23, 59))}})));
    // Midnight on the 14th is 17 hours before now but on the same local day. An exact due time is
    // thus judged by its day, not by the instant.
    EXPECT_FALSE(detailPastDue(task({{"due_at_utc", isoText(shanghai(2026, 9, 14, 0, 0))}})));
    EXPECT_TRUE(detailPastDue(task({{"due_date_local", "2026-09-13"}})));
    EXPECT_FALSE(detailPastDue(task({{"due_date_local", "2026-09-14"}})));
    // A date that cannot be read never makes a task past due.
    EXPECT_FALSE(detailPastDue(task({{"due_date_local", "soon"}})));
    // A calendar event has no exact due time: its local day decides.
    EXPECT_TRUE(detailPastDue(task({{"type", "calendar_event"},
                                    {"due_at_utc", isoText(shanghai(2026, 9, 20))},
                                    {"due_date_local", "2026-09-13"}})));
    LanguageScope language(UILanguage::English);
    // The due day has passed and the source reports the work missing, which together give the
    // overdue wording. The next case is due tomorrow and has no state, so its completion is merely
    // unverified.
    EXPECT_EQ(taskDetailTexts(task({{"due_date_local", "2026-09-13"}, {"submission_state", "missing"}})).stateLine,
              QStringLiteral("State: Overdue · incomplete (source verified)"));
    EXPECT_EQ(taskDetailTexts(task({{"due_date_local", "2026-09-15"}})).stateLine,
              QStringLiteral("State: Completion unverified"));
}

TEST_F(TaskDetail, InstructionBlocksMarkHistoricalAndTruncatedRecords)
{
    const QDateTime now = fixedNow();
    // The age limit is one day, inclusive: 86400 seconds is still current, 86401 is historical.
    EXPECT_FALSE(isHistoricalInstruction(Json{{"stale", false}, {"observed_at", isoText(now.addSecs(-86400))}}));
    EXPECT_TRUE(isHistoricalInstruction(Json{{"stale", false}, {"observed_at", isoText(now.addSecs(-86401))}}));
    // A true stale flag decides by itself, even for a record observed this very moment.
    EXPECT_TRUE(isHistoricalInstruction(Json{{"stale", true}, {"observed_at", isoText(now)}}));
    // The string "true" is not the boolean, and without an observation time there is no age to
    // judge.
    EXPECT_FALSE(isHistoricalInstruction(Json{{"stale", "true"}}));

    LanguageScope language(UILanguage::English);
    // The first block holds values that must not count: a string for truncated, an empty
    // observation time and a plain http link. The second holds the proper counterparts, so each
    // note and link can be compared with and without its condition.
    const Json document{{"official_instructions",
                         Json::array({{{"text", "Bring a calculator"},
                                       {"truncated", "true"},
                                       {"observed_at", ""},
                                       {"source_url", "http://school.example.edu/exam"}},
                                      {{"text", "Read ch. 2"},
                                       {"truncated", true},
                                       {"stale", true},
                                       {"observed_at", "2026-09-01T08:00:00Z"},
                                       {"updated_at", "last week"},
                                       {"source_url", "https://school.example.edu/exam"}}})}};
    const QList<InstructionBlock> blocks = officialInstructionBlocks(document);
    ASSERT_EQ(blocks.size(), 2);
    EXPECT_EQ(blocks[0].truncatedNote, std::nullopt);
    EXPECT_EQ(blocks[0].historicalNote, std::nullopt);
    EXPECT_EQ(blocks[0].observation, QStringLiteral("Observation time unknown · does not confirm current verification"));
    EXPECT_EQ(blocks[0].linkURL, std::nullopt);
    EXPECT_EQ(blocks[1].truncatedNote, QStringLiteral("Instructions were truncated. Review the complete official source."));
    EXPECT_EQ(blocks[1].historicalNote, QStringLiteral("Historical instructions · source is stale. Review again."));
    // Recorded times are printed as they stand, not reformatted, which is why "last week" can
    // appear as the update time below.
    EXPECT_EQ(blocks[1].observation, QStringLiteral("Recorded observation: 2026-09-01T08:00:00Z"));
    EXPECT_EQ(blocks[1].updated, QStringLiteral("Source updated: last week"));
    EXPECT_EQ(blocks[1].linkLabel, QStringLiteral("View official instructions ↗"));
    // An empty array and a value that is not an array both give no blocks.
    EXPECT_TRUE(officialInstructionBlocks(Json{{"official_instructions", Json::array()}}).isEmpty());
    EXPECT_TRUE(officialInstructionBlocks(Json{{"official_instructions", "x"}}).isEmpty());
}

TEST_F(TaskDetail, RowsAppearUnderTheirConditions)
{
    // One record feeds both languages. Its second due change is an empty object, its last_seen_at
    // is not a timestamp, and its last evidence link has an upper-case scheme, to reach the
    // fallbacks checked below.
    const Json data{{"course_code", "MATH 101"},
                    {"title", "Essay"},
                    {"submitted_at", isoText(shanghai(2026, 9, 13, 21, 5))},
                    {"last_seen_at", "yesterday"},
                    {"due_changes", Json::array({{{"from", ""}, {"to", "Sep 20"}}, Json::object()})},
                    {"completion_state", "user_completed"},
                    {"canvas_url", "https://canvas.example.edu/a"},
                    {"academic_evidence",
                     Json::array({{{"text", "Listed in the syllabus"}, {"source_url", "https://s.example.edu/syl"}},
                                  {{"text", "Named"}, {"source_url", "https://s.example.edu/p"}, {"page_title", "Week 2"}},
                                  {{"text", "Insecure"}, {"source_url", "HTTPS://s.example.edu/p"}}})}};
    {
        LanguageScope language(UILanguage::Chinese);
        const TaskDetailTexts texts = taskDetailTexts(task(data));
        EXPECT_EQ(texts.submitted, QStringLiteral("提交时间：2026年9月13日 21:05"));
        // An empty "from" and a missing key read the same, as unstated. The empty change still
        // gets a line of its own instead of being dropped.
        EXPECT_EQ(texts.deadlineChanges, (QStringList{"未注明 → Sep 20", "未注明 → 未注明"}));
        EXPECT_EQ(texts.stateLine, QStringLiteral("状态：手动完成"));
    }
    LanguageScope language(UILanguage::English);
    const TaskDetailTexts texts = taskDetailTexts(task(data));
    EXPECT_EQ(texts.submitted, QStringLiteral("Submitted: Sep 13, 2026 · 9:05 PM"));
    EXPECT_EQ(texts.time, QStringLiteral("Deadline unspecified"));
    // "yesterday" cannot be read as a time, so the row is left out; the trusted task further down
    // has a real timestamp and gets it.
    EXPECT_EQ(texts.lastRecorded, std::nullopt);
    EXPECT_EQ(texts.deadlineHistoryTitle, QStringLiteral("Deadline change history"));
    EXPECT_EQ(texts.deadlineChanges, (QStringList{"Unspecified → Sep 20", "Unspecified → Unspecified"}));
    // A completion marked by the user brings the manual note and not the trusted one;
    // verified_completed below gives the reverse.
    EXPECT_TRUE(texts.manualMarkNote.has_value());
    EXPECT_FALSE(texts.trustedStateNote.has_value());
    EXPECT_EQ(texts.sourceLinkLabel, QStringLiteral("View source"));
    ASSERT_EQ(texts.evidence.size(), 3);
    EXPECT_EQ(texts.evidence[0].linkLabel, QStringLiteral("View evidence"));
    // The page title serves as the label when there is one; otherwise the general label is used,
    // as in the entry before.
    EXPECT_EQ(texts.evidence[1].linkLabel, QStringLiteral("Week 2"));
    // The evidence itself stays in the list; only its link is withheld.
    EXPECT_EQ(texts.evidence[2].linkURL, std::nullopt);
    EXPECT_EQ(texts.evidenceTitle, QStringLiteral("Why is this considered a task?"));

    // An empty evidence array removes the section title as well, and with no due_changes and no
    // canvas_url the history title and source link are absent too.
    const TaskDetailTexts trusted = taskDetailTexts(
        task({{"completion_state", "verified_completed"}, {"last_seen_at", isoText(shanghai(2026, 9, 14, 9))},
              {"academic_evidence", Json::array()}}));
    EXPECT_FALSE(trusted.manualMarkNote.has_value());
    EXPECT_TRUE(trusted.trustedStateNote.has_value());
    EXPECT_EQ(trusted.lastRecorded,
              QStringLiteral("Last recorded: Sep 14, 2026 · 9:00 AM · not a point-in-time historical snapshot"));
    EXPECT_FALSE(trusted.evidenceTitle.has_value());
    EXPECT_FALSE(trusted.deadlineHistoryTitle.has_value());
    EXPECT_FALSE(trusted.sourceLinkURL.has_value());
}

} // namespace
