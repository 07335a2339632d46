// Task status wording, badges, suggestion notes, source labels, the task
// card's lines and the Today-open usage flag.
#include "ui/main/task_wording.h"
#include "wording_fixture.h"

using namespace fw;
using namespace fw::test;

namespace {

// Checks how a task's JSON becomes the words and colours of its card, and when opening a task from
// Today is flagged for usage. Status text, badge, suggestion note and source label are tested
// first by themselves, then together through the card's texts, where the list's context and the
// completion state decide which lines appear. Times are offsets from the fixture's fixed now, so
// the limits can be hit to the second. The last two tests cover the usage flag, which a single
// failing condition turns off, and the reporter, which remembers visibility and the last sync
// between calls.
class TaskWording : public WordingTest {};

// Takes the JSON by value so that a braced literal or a copy of a shared record can be moved into
// the item.
TaskItem task(Json data)
{
    return TaskItem{std::move(data)};
}

// One row holds the same task with its expected text in both languages; the name only labels a
// failure.
struct StatusCase {
    const char* name;
    Json data;
    const char* chinese;
    const char* english;
};

TEST_F(TaskWording, StatusTextTakesTheFirstRuleThatApplies)
{
    // A Canvas submission without any completion_state. The "unrecognised state" row adds a state
    // to the same submission, and the submission then no longer decides the text.
    const Json submitted{{"canvas_submission", {{"canvas_status", "submitted"}}}};
    // Several rows match more than one rule and so fix the precedence. A calendar event without an
    // assignment id stays unverified even when marked user_completed; with an id, the state is
    // used. For a schedule requirement, elapsed_verified beats ignored, and ignored beats the
    // general requirement text. A verification that is not an object names no source, so the text
    // falls back to Canvas. For pending tasks an unrecognised external status reads like plain
    // pending.
    const std::vector<StatusCase> cases{
        {"unverified calendar event", {{"type", "calendar_event"}, {"completion_state", "user_completed"}},
         "日历事件 · 行动要求待核验", "Calendar event · required action unverified"},
        {"calendar event with an assignment", {{"type", "calendar_event"}, {"canvas_assignment_id", 5}, {"completion_state", "user_completed"}},
         "已完成", "Complete"},
        {"elapsed schedule requirement", {{"type", "official_schedule_requirement"}, {"official_requirement_state", "elapsed_verified"}, {"completion_state", "ignored"}},
         "日程截止已过 · 完成/逾期窗口待核验", "Schedule deadline passed · completion and late window unverified"},
        {"schedule requirement", {{"type", "official_schedule_requirement"}, {"completion_state", "pending"}},
         "日程要求 · 完成情况待核验", "Schedule requirement · completion unverified"},
        {"ignored schedule requirement", {{"type", "official_schedule_requirement"}, {"completion_state", "ignored"}},
         "已忽略", "Ignored"},
        {"verified submitted elsewhere", {{"completion_state", "verified_submitted"}, {"completion_verification", {{"source", "Gradescope"}}}},
         "Gradescope 已提交", "Gradescope submitted"},
        {"verified submitted without source", {{"completion_state", "verified_submitted"}, {"completion_verification", "x"}},
         "Canvas 已提交", "Canvas submitted"},
        {"pending not open", {{"completion_state", "pending"}, {"external_task_status", "not_open"}},
         "尚未开放", "Not open yet"},
        {"pending unknown external", {{"completion_state", "pending"}, {"external_task_status", "unknown"}},
         "状态待核验", "State unverified"},
        {"pending unrecognised external", {{"completion_state", "pending"}, {"external_task_status", "paused"}},
         "待处理 · 完成情况待核验", "Pending · completion unverified"},
        {"conflict", {{"completion_state", "completion_conflict"}}, "完成状态需要确认", "Completion needs review"},
        {"submitted without state", submitted, "Canvas 已提交 / 豁免", "Canvas submitted / excused"},
        {"unrecognised state", {{"completion_state", "weird"}, {"canvas_submission", {{"canvas_status", "submitted"}}}},
         "完成情况待核验", "Completion unverified"},
        {"empty", Json::object(), "完成情况待核验", "Completion unverified"},
    };
    for (const UILanguage language : allUILanguages) {
        LanguageScope scope(language);
        for (const StatusCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " / " + languageName(language));
            // The left side is a std::string, so the UTF-8 literals are compared by content and
            // not by pointer.
            EXPECT_EQ(taskStatusText(task(c.data)).toStdString(), language == UILanguage::Chinese ? c.chinese : c.english);
        }
    }
}

// Only the English text is listed per row; the tone is checked with it because two badges may
// share a colour but not a meaning.
struct BadgeCase {
    const char* name;
    Json data;
    const char* english;
    Tone tone;
};

TEST_F(TaskWording, BadgeJudgesTheDueTimeAgainstNow)
{
    const QDateTime now = fixedNow();
    // Gives a task that has nothing but a due time, the given number of seconds from now, so that
    // no earlier rule can decide its badge.
    const auto due = [&](qint64 seconds) { return Json{{"due_at_utc", isoText(now.addSecs(seconds))}}; };
    // Limits are inclusive on the near side: 0 to 21600 seconds is urgent, up to 172800 is due
    // soon, one second more is upcoming, and -1 has passed. The rows before these show what
    // outranks the due time: a calendar event hides a due date conflict, a conflict hides the
    // external status, and an external status hides a deadline only 60 seconds away. An unreadable
    // due time leaves the choice to the type.
    const std::vector<BadgeCase> cases{
        {"calendar event", {{"type", "calendar_event"}, {"due_date_conflict", true}}, "Calendar event", Tone::Secondary},
        {"ignored", {{"completion_state", "ignored"}}, "Ignored", Tone::Secondary},
        {"not applicable", {{"completion_state", "not_applicable"}}, "Not applicable", Tone::Secondary},
        {"canvas submitted", {{"canvas_submission", {{"canvas_status", "excused"}}}}, "Canvas submitted / excused", Tone::Green},
        {"conflict", {{"due_date_conflict", true}, {"external_task_status", "open"}}, "Deadline needs review", Tone::Orange},
        {"external status", {{"external_task_status", "open"}, {"due_at_utc", isoText(now.addSecs(60))}}, "Completion unverified", Tone::Secondary},
        {"passed", due(-1), "Deadline passed", Tone::Red},
        {"due now", due(0), "Urgent", Tone::Red},
        {"exactly 6 h", due(6 * 3600), "Urgent", Tone::Red},
        {"6 h and 1 s", due(6 * 3600 + 1), "Due soon", Tone::Orange},
        {"exactly 48 h", due(48 * 3600), "Due soon", Tone::Orange},
        {"48 h and 1 s", due(48 * 3600 + 1), "Upcoming", Tone::Secondary},
        {"announcement", {{"type", "announcement_hidden_task"}, {"due_at_utc", "soon"}}, "Announcement task", Tone::Secondary},
        {"undated", Json::object(), "Unscheduled", Tone::Secondary},
    };
    LanguageScope language(UILanguage::English);
    for (const BadgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ToneText badge = taskStatusBadge(task(c.data));
        EXPECT_EQ(badge.text.toStdString(), c.english);
        EXPECT_EQ(badge.tone, c.tone);
    }
    // Opened while the English scope is still alive, so the inner scope must win. An hour ahead
    // lies well inside the six-hour limit.
    LanguageScope chinese(UILanguage::Chinese);
    EXPECT_EQ(taskStatusBadge(task(due(3600))).text, QStringLiteral("紧急"));
}

TEST_F(TaskWording, SuggestedNoteCountsCalendarDaysToTheDeadline)
{
    // Now: 17:00 on 14 September in Shanghai.
    const Json tomorrowEarly{{"due_at_utc", isoText(shanghai(2026, 9, 15, 0, 30))}};
    // Nearly seven hours ahead but on the same date, so the note speaks of today and not of a
    // number of days.
    const Json laterToday{{"due_at_utc", isoText(shanghai(2026, 9, 14, 23, 59))}};
    const Json yesterday{{"due_at_utc", isoText(shanghai(2026, 9, 13, 23, 59))}};
    const Json urgentAnnouncement{{"announcement_urgency", "as_soon_as_possible"}};
    // Has a due time two days ahead, yet its note says that no deadline is stated: a calendar
    // event's time is not taken as a deadline.
    const Json calendarEvent{{"type", "calendar_event"}, {"due_at_utc", isoText(shanghai(2026, 9, 16))}};
    {
        LanguageScope language(UILanguage::Chinese);
        EXPECT_EQ(suggestedTaskNote(task(tomorrowEarly)), QStringLiteral("距离截止还有 1 天"));
        EXPECT_EQ(suggestedTaskNote(task(laterToday)), QStringLiteral("来源建议今天处理，未声明必须今天完成"));
        EXPECT_EQ(suggestedTaskNote(task(yesterday)), QStringLiteral("截止已过，完成状态仍需核对"));
        EXPECT_EQ(suggestedTaskNote(task(urgentAnnouncement)), QStringLiteral("公告要求尽快处理，但未说明截止日期"));
        EXPECT_EQ(suggestedTaskNote(task(calendarEvent)), QStringLiteral("尚未说明截止日期"));
    }
    LanguageScope language(UILanguage::English);
    EXPECT_EQ(suggestedTaskNote(task(tomorrowEarly)), QStringLiteral("1 days until the deadline"));
    EXPECT_EQ(suggestedTaskNote(task(Json::object())), QStringLiteral("Deadline unspecified"));
}

TEST_F(TaskWording, SourceLabelAndCanvasLink)
{
    LanguageScope language(UILanguage::English);
    // The calendar event type wins over any source labels.
    EXPECT_EQ(taskSourceLabel(task({{"type", "calendar_event"}, {"source_labels", Json::array({"A"})}})),
              QStringLiteral("Canvas · calendar event"));
    EXPECT_EQ(taskSourceLabel(task({{"source_labels", Json::array({"Canvas", "Gradescope"})}, {"type", "quiz"}})),
              QStringLiteral("Canvas · Gradescope"));
    // One entry that is not a string discards the whole label list, and the label comes from the
    // type instead.
    EXPECT_EQ(taskSourceLabel(task({{"source_labels", Json::array({"Canvas", 3})}, {"type", "quiz"}})),
              QStringLiteral("Canvas · Quiz"));
    EXPECT_EQ(taskSourceLabel(task({{"type", "announcement_hidden_task"}})), QStringLiteral("Course announcement"));
    // The assignment id outweighs the type, which alone would give "Personal task" as below.
    EXPECT_EQ(taskSourceLabel(task({{"canvas_assignment_id", 12}, {"type", "planner_note"}})),
              QStringLiteral("Canvas · Assignment"));
    // With both sources listed, the syllabus is named rather than Canvas.
    EXPECT_EQ(taskSourceLabel(task({{"sources", Json::array({"canvas", "syllabus"})}})), QStringLiteral("Course syllabus"));
    EXPECT_EQ(taskSourceLabel(task({{"type", "planner_note"}})), QStringLiteral("Personal task"));
    EXPECT_EQ(taskSourceLabel(task(Json::object())), QStringLiteral("Course requirement"));
    {
        LanguageScope chinese(UILanguage::Chinese);
        EXPECT_EQ(taskSourceLabel(task({{"source_labels", Json::array({"Canvas", "Gradescope"})}})),
                  QStringLiteral("Canvas · Gradescope"));
        EXPECT_EQ(taskSourceLabel(task(Json::object())), QStringLiteral("课程要求"));
    }

    // Both http and https are accepted here, while the usage flag tested further down refuses
    // http. Other schemes and plain text give no link.
    EXPECT_TRUE(canvasURL(Json{{"canvas_url", "https://canvas.example.edu/courses/1/assignments/2"}}));
    EXPECT_TRUE(canvasURL(Json{{"canvas_url", "http://canvas.example.edu/courses/1"}}));
    EXPECT_FALSE(canvasURL(Json{{"canvas_url", "ftp://canvas.example.edu/x"}}));
    EXPECT_FALSE(canvasURL(Json{{"canvas_url", "not a url"}}));
    EXPECT_FALSE(canvasURL(Json{{"canvas_url", "file:///etc/passwd"}}));
}

TEST_F(TaskWording, CardHeaderSuggestionAndCompletionLines)
{
    LanguageScope language(UILanguage::English);
    // Due at noon tomorrow, 19 hours from now: inside the 48-hour limit, hence orange, and one
    // calendar day away.
    const Json suggested{{"course_code", "COMP301-02"},
                         {"title", "Essay"},
                         {"today_section", "suggested"},
                         {"priority_reason", "Worth 20%"},
                         {"due_at_utc", isoText(shanghai(2026, 9, 15, 12))},
                         {"applicability", "unknown"},
                         {"canvas_url", "http://canvas.example.edu/a"}};
    // The empty context leaves the task's own today_section in charge, so this is a suggested
    // card. The last argument brings the focus note.
    const TaskCardTexts card = taskCardTexts(task(suggested), QString(), true);
    EXPECT_EQ(card.courseCode, QStringLiteral("COMP301-02")) << "a cut code names another course";
    // A suggested, open card shows the note in the colour of its due time.
    EXPECT_EQ(card.badge, (ToneText{QStringLiteral("1 days until the deadline"), Tone::Orange}));
    EXPECT_EQ(card.deadline, QStringLiteral("Tomorrow · 12:00 PM"));
    EXPECT_EQ(card.deadlineTone, Tone::Orange);
    EXPECT_EQ(card.focusNote, QStringLiteral("Current focus · same item as above"));
    EXPECT_EQ(card.suggestionHeading, QStringLiteral("Start early"));
    EXPECT_EQ(card.suggestionNote, QStringLiteral("1 days until the deadline"));
    // The reason gives way to the suggestion note; the same task in the upcoming context below
    // shows it again.
    EXPECT_EQ(card.priorityReason, std::nullopt);
    EXPECT_EQ(card.applicabilityBadge, QStringLiteral("Canvas applicability is incomplete · review required"));
    EXPECT_EQ(card.stateSourcesTitle, std::nullopt);
    EXPECT_EQ(card.viewTaskButton, QStringLiteral("View task"));

    // The list's own context wins over the task's section.
    const TaskCardTexts upcoming = taskCardTexts(task(suggested), QStringLiteral("upcoming"), false);
    EXPECT_EQ(upcoming.badge.text, QStringLiteral("Due soon"));
    EXPECT_EQ(upcoming.priorityReason, QStringLiteral("Worth 20%"));
    EXPECT_EQ(upcoming.focusNote, std::nullopt);

    // A copy, so the open task used above stays as it was. The ftp link is there to remove the
    // view button.
    Json resolved = suggested;
    resolved["completion_state"] = "user_completed";
    resolved["completion_method"] = "Upload";
    resolved["canvas_url"] = "ftp://x";
    // The context still says suggested, but a completed task gets neither the suggestion heading
    // nor the priority reason, and its badge returns to the status text.
    const TaskCardTexts done = taskCardTexts(task(resolved), QStringLiteral("suggested"), false);
    EXPECT_EQ(done.badge, (ToneText{QStringLiteral("Complete"), Tone::Green}));
    EXPECT_EQ(done.suggestionHeading, std::nullopt);
    EXPECT_EQ(done.priorityReason, std::nullopt);
    EXPECT_EQ(done.stateSourcesTitle, QStringLiteral("State and sources"));
    // No source labels, type or assignment id are set, so the source line uses the general course
    // requirement.
    EXPECT_EQ(done.stateSourcesLines,
              (QStringList{QStringLiteral("State: Complete"), QStringLiteral("Completion method: Upload"),
                           QStringLiteral("Source: Course requirement")}));
    EXPECT_EQ(done.localOnlyNote,
              QStringLiteral("Stored locally; does not confirm submission to Canvas or an external platform."));
    EXPECT_EQ(done.viewTaskButton, std::nullopt);

    // No course code is given, so the card holds an empty string there, while the notes it lacks
    // are absent optionals.
    const Json conflict{{"completion_state", "completion_conflict"},
                        {"completion_requirement_changed", true},
                        {"external_verification_required", true}};
    const TaskCardTexts disputed = taskCardTexts(task(conflict), QString(), false);
    EXPECT_TRUE(disputed.conflictNote.has_value());
    EXPECT_TRUE(disputed.requirementChanged.has_value());
    EXPECT_TRUE(disputed.externalVerification.has_value());
    EXPECT_EQ(disputed.courseCode, QString());
    EXPECT_EQ(disputed.applicabilityBadge, std::nullopt);
}

TEST_F(TaskWording, TodayOpenFlagNeedsATrustedFreshCanvasAssignment)
{
    const QDateTime now = fixedNow();
    // The baseline that passes every condition; the breakers below each spoil one thing in it.
    // "High" in mixed case is accepted, so the letter case of the confidence does not matter.
    const Json trusted{{"canvas_assignment_id", 12},
                       {"canvas_url", "https://canvas.example.edu/courses/1/assignments/12"},
                       {"title", "Essay"},
                       {"confidence", "High"},
                       {"task_actionable", true}};
    // 600 seconds is the greatest age that still passes; the breaker with 601 fails.
    const TodayOpenFacts fresh{QStringLiteral("READY"), now.addSecs(-600), false, false};
    EXPECT_TRUE(todayOpenUsageFlag(task(trusted), fresh));
    // An empty sync state is no obstacle, and a success up to 60 seconds in the future is
    // tolerated; 61 is not.
    EXPECT_TRUE(todayOpenUsageFlag(task(trusted), {QString(), now.addSecs(60), false, false}));

    // The change receives both the task and the facts, so one table can cover conditions on either
    // side. A row should alter a single condition, or its failure would not show which one was
    // responsible.
    struct Breaker {
        const char* name;
        std::function<void(Json&, TodayOpenFacts&)> change;
    };
    const std::vector<Breaker> breakers{
        {"sync error", [](Json&, TodayOpenFacts& f) { f.syncStateCode = QStringLiteral("ERROR"); }},
        {"offline", [](Json&, TodayOpenFacts& f) { f.syncStateCode = QStringLiteral("OFFLINE"); }},
        {"stale", [](Json&, TodayOpenFacts& f) { f.syncStateCode = QStringLiteral("STALE"); }},
        {"no last success", [](Json&, TodayOpenFacts& f) { f.lastSuccess.reset(); }},
        {"old sync", [&](Json&, TodayOpenFacts& f) { f.lastSuccess = now.addSecs(-601); }},
        {"sync from the future", [&](Json&, TodayOpenFacts& f) { f.lastSuccess = now.addSecs(61); }},
        {"no assignment", [](Json& t, TodayOpenFacts&) { t.erase("canvas_assignment_id"); }},
        {"http link", [](Json& t, TodayOpenFacts&) { t["canvas_url"] = "http://canvas.example.edu/a"; }},
        {"resolved", [](Json& t, TodayOpenFacts&) { t["completion_state"] = "ignored"; }},
        {"resolved by the Today model", [](Json&, TodayOpenFacts& f) { f.resolvedByTodayModel = true; }},
        {"hidden course", [](Json&, TodayOpenFacts& f) { f.courseHidden = true; }},
        {"not actionable", [](Json& t, TodayOpenFacts&) { t["task_actionable"] = false; }},
        {"medium confidence", [](Json& t, TodayOpenFacts&) { t["confidence"] = "MEDIUM"; }},
        {"needs confirmation", [](Json& t, TodayOpenFacts&) { t["needs_user_confirmation"] = true; }},
        {"due conflict", [](Json& t, TodayOpenFacts&) { t["due_date_conflict"] = true; }},
        {"external task", [](Json& t, TodayOpenFacts&) { t["external_task_id"] = "gs-1"; }},
        {"applicability unknown", [](Json& t, TodayOpenFacts&) { t["applicability"] = "unknown"; }},
        {"no title", [](Json& t, TodayOpenFacts&) { t.erase("title"); }},
    };
    for (const Breaker& breaker : breakers) {
        SCOPED_TRACE(breaker.name);
        // Fresh copies for each row, so that one change cannot carry over and make a later row
        // pass for the wrong reason.
        Json data = trusted;
        TodayOpenFacts facts = fresh;
        breaker.change(data, facts);
        EXPECT_FALSE(todayOpenUsageFlag(task(data), facts));
    }
    // A missing or non-boolean task_actionable passes.
    Json loose = trusted;
    // Only the boolean false blocks the flag; the string "no" does not count as one.
    loose["task_actionable"] = "no";
    EXPECT_TRUE(todayOpenUsageFlag(task(loose), fresh));

    EXPECT_TRUE(reportsTodayOpen(QStringLiteral("upcoming")));
    EXPECT_TRUE(reportsTodayOpen(QStringLiteral("today")));
    EXPECT_FALSE(reportsTodayOpen(QStringLiteral("completed")));
    // The empty context is not treated as Today.
    EXPECT_FALSE(reportsTodayOpen(QString()));
}

TEST_F(TaskWording, CardReportsAgainOnlyForANewSyncWhileVisible)
{
    const QDateTime first = fixedNow().addSecs(-30);
    const QDateTime second = fixedNow();
    // Keeps its state between the calls below, so their order is part of the test.
    TodayOpenReporter reporter;
    EXPECT_TRUE(reporter.appear(first));
    // This sync time was already reported by appear, so it gives no second report; a new time
    // gives exactly one.
    EXPECT_FALSE(reporter.lastSuccessChanged(first));
    EXPECT_TRUE(reporter.lastSuccessChanged(second));
    EXPECT_FALSE(reporter.lastSuccessChanged(second));
    reporter.disappear();
    // The value differs from the last one reported, but a card that is not visible reports
    // nothing.
    EXPECT_FALSE(reporter.lastSuccessChanged(first));
    // Appearing reports again even for a sync time that was reported before the card disappeared.
    EXPECT_TRUE(reporter.appear(first));
    // Losing the sync time counts as a change too while the card is visible.
    EXPECT_TRUE(reporter.lastSuccessChanged(std::nullopt));
}

} // namespace
