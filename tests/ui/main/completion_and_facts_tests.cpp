// Completion controls per task state, the undo bar, and the external task
// fact lines.
#include "ui/main/completion_controls_model.h"
#include "ui/main/external_task_facts.h"
#include "ui/main/service_response_text.h"
#include "wording_fixture.h"

using namespace fw;
using namespace fw::test;

namespace {

// Checks which completion buttons a task row offers, what the undo bar says, and which fact lines
// an external task gets. Each test builds TaskItem values from Json and passes them straight to
// the model functions. completionControlsModel takes the task, the stored tasks, the identities
// being saved and an error, so no live store is needed. The fact lines are compared as whole
// lists, which makes their order and the absence of extra lines part of the check.
class CompletionControls : public WordingTest {};

TaskItem task(Json data)
{
    return TaskItem{std::move(data)};
}

// Builds a task with the identity c:1, the same one the store lists below hold. Keys in extra are
// applied last and replace the defaults, so a case can change the title or the identity.
Json listed(Json extra)
{
    Json data{{"completion_identity", "c:1"}, {"title", "Essay"}};
    data.update(extra);
    return data;
}

// Joins each button's text and action name, as in "Ignore/ignore", so one list comparison covers
// wording, action and order.
QStringList buttonTexts(const CompletionControlsModel& model)
{
    QStringList texts;
    for (const CompletionButton& button : model.buttons)
        texts.append(button.text + QLatin1Char('/') + completionActionName(button.action));
    return texts;
}

TEST_F(CompletionControls, OnlyListedTasksWithAChangeableStateShowControls)
{
    LanguageScope language(UILanguage::English);
    const QList<TaskItem> store{task(listed(Json::object()))};
    // The same error is passed in every call of this test, to show that a hidden row does not
    // report it either.
    const std::optional<QString> error = QStringLiteral("未保存：任务可能已更新，请刷新后重试。");
    // The first task has no completion identity, and the second has one that no stored task
    // carries. Either is enough to hide the row.
    EXPECT_FALSE(completionControlsModel(task({{"title", "x"}}), store, {}, error).visible);
    EXPECT_FALSE(completionControlsModel(task({{"completion_identity", "c:2"}}), store, {}, error).visible);
    // This task is in the store and allows manual completion, yet the verified state wins and
    // hides the controls.
    const auto verified = completionControlsModel(
        task(listed({{"completion_state", "verified_submitted"}, {"manual_completion_allowed", true}})), store, {}, error);
    EXPECT_FALSE(verified.visible);
    EXPECT_FALSE(verified.errorLine.has_value());
}

struct ControlsCase {
    const char* name;
    Json task;
    std::optional<QString> stateText;
    QStringList buttons;
};

TEST_F(CompletionControls, RowFollowsTheCompletionState)
{
    LanguageScope language(UILanguage::English);
    // An open task can be ignored, and manual_completion_allowed adds the complete button in
    // front. An excused Canvas submission keeps the row visible but leaves it without buttons,
    // which differs from a hidden row.
    const std::vector<ControlsCase> cases{
        {"open without manual completion", listed(Json::object()), std::nullopt, {"Ignore/ignore"}},
        {"open with manual completion", listed({{"manual_completion_allowed", true}}), std::nullopt,
         {"Mark complete/complete", "Ignore/ignore"}},
        {"unrecognised state counts as open", listed({{"completion_state", "weird"}}), std::nullopt, {"Ignore/ignore"}},
        {"ignored", listed({{"completion_state", "ignored"}}), QStringLiteral("Ignored · not marked complete"),
         {"Restore/reopen"}},
        {"user completed", listed({{"completion_state", "user_completed"}}), QStringLiteral("Complete · marked locally"),
         {"Reopen task/reopen"}},
        {"conflict", listed({{"completion_state", "completion_conflict"}}), std::nullopt,
         {"Keep complete/keep_completed", "Reopen/reopen"}},
        {"resolved by Canvas", listed({{"canvas_submission", {{"canvas_status", "excused"}}}}), std::nullopt, {}},
    };
    // Each case shares its identity with this plain stored task, which has no completion state of
    // its own. The row therefore has to follow the state of the task passed in.
    const QList<TaskItem> store{task(listed(Json::object()))};
    for (const ControlsCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CompletionControlsModel model = completionControlsModel(task(c.task), store, {}, std::nullopt);
        EXPECT_TRUE(model.visible);
        EXPECT_TRUE(model.enabled);
        EXPECT_EQ(model.stateText, c.stateText);
        EXPECT_EQ(buttonTexts(model), c.buttons);
        EXPECT_FALSE(model.errorLine.has_value());
    }
    // Ignore is the last button of an open task, so last() finds it whether or not a complete
    // button comes first.
    const auto ignore = completionControlsModel(task(listed(Json::object())), store, {}, std::nullopt).buttons.last();
    EXPECT_EQ(ignore.tooltip, QStringLiteral("Stop reminders; this does not mark the task submitted. Restore it in Settings."));
}

TEST_F(CompletionControls, SavingDisablesTheRowAndErrorsAreQuotedInEnglish)
{
    const QList<TaskItem> store{task(listed(Json::object()))};
    const std::optional<QString> readOnly = QStringLiteral("只读浏览不修改完成状态。");
    {
        LanguageScope language(UILanguage::Chinese);
        // The saving set contains this task's identity, so the row is disabled. The error is still
        // shown, and in Chinese it appears unchanged.
        const auto model = completionControlsModel(task(listed(Json::object())), store, {QStringLiteral("c:1")}, readOnly);
        EXPECT_FALSE(model.enabled);
        EXPECT_EQ(model.errorLine, QStringLiteral("只读浏览不修改完成状态。"));
    }
    LanguageScope language(UILanguage::English);
    // Another task, c:9, is being saved. That must not block this row.
    const auto model = completionControlsModel(task(listed(Json::object())), store, {QStringLiteral("c:9")}, readOnly);
    EXPECT_TRUE(model.enabled);
    EXPECT_EQ(model.errorLine, QStringLiteral("Service response (original text): 只读浏览不修改完成状态。"));
    // Text without Chinese characters needs no marking as original text and passes through as it
    // is.
    EXPECT_EQ(serviceResponseText(QStringLiteral("Network down")), QStringLiteral("Network down"));
}

TEST_F(CompletionControls, SnackbarShowsOnlyWithAToast)
{
    LanguageScope language(UILanguage::English);
    EXPECT_EQ(completionSnackbarTexts(std::nullopt), std::nullopt);
    const auto texts = completionSnackbarTexts(task(listed(Json::object())));
    ASSERT_TRUE(texts.has_value());
    EXPECT_EQ(texts->label, QStringLiteral("Marked complete"));
    EXPECT_EQ(texts->taskTitle, QStringLiteral("Essay"));
    EXPECT_EQ(texts->undoButton, QStringLiteral("Undo"));
}

TEST_F(CompletionControls, ExternalFactsShowOnlyWhatTheSourcesGive)
{
    // The day after the fixture's clock. It gets a full date, while the due time on 14 September
    // below is written with the word for today.
    const QDateTime tomorrow = shanghai(2026, 9, 15, 23, 59);
    // Several entries are meant to drop out. The Canvas source has the unreadable time "soon", the
    // second evidence entry has a lower-case timezone and the field due_at, and the third has no
    // values. Of the list "Sep 20 5pm", "x" just the first value is printed.
    const Json data{
        {"official_requirement_reason", "Listed on the official schedule"},
        {"due_date_conflict", true},
        {"due_date_sources", Json::array({{{"source", "Gradescope"}, {"due_at", isoText(tomorrow)}},
                                          {{"source", "Canvas"}, {"due_at", "soon"}}})},
        {"external_task_status", "not_open"},
        {"due_at_utc", isoText(shanghai(2026, 9, 14, 20))},
        {"external_progress", {{"completed", 3}, {"total", 5}}},
        {"external_close_at", isoText(shanghai(2026, 9, 12, 9, 30))},
        {"external_date_evidence",
         Json::array({{{"timezone", "UNKNOWN"}, {"field", "submitted_at"}, {"values", Json::array({"Sep 20 5pm", "x"})}},
                      {{"timezone", "unknown"}, {"field", "due_at"}, {"values", Json::array({"a"})}},
                      {{"timezone", "UNKNOWN"}, {"field", "open_at"}, {"values", Json::array()}},
                      {{"timezone", "UNKNOWN"}, {"field", "close_at"}, {"values", Json::array({"Oct 1"})}}})},
    };
    {
        LanguageScope language(UILanguage::Chinese);
        EXPECT_EQ(externalTaskFactLines(task(data)),
                  (QStringList{"Listed on the official schedule", "Gradescope：9月15日 23:59", "今天 20:00 截止",
                               "3 / 5 已完成", "关闭时间：9月12日 09:30", "页面时间：Sep 20 5pm · 时区待核验",
                               "页面关闭：Oct 1 · 时区待核验"}));
    }
    LanguageScope language(UILanguage::English);
    EXPECT_EQ(externalTaskFactLines(task(data)),
              (QStringList{"Listed on the official schedule", "Gradescope：Sep 15, 11:59 PM", "Today 8:00 PM due",
                           "3 / 5 complete", "Closes: Sep 12, 9:30 AM", "Page Time: Sep 20 5pm · time zone unverified",
                           "Page Close: Oct 1 · time zone unverified"}));

    // The copy takes the conditions away one group at a time. The source line goes with the
    // conflict, and progress without a total cannot be written. due_at_utc and
    // external_task_status are still set, yet neither gives a line here.
    Json quiet = data;
    quiet["due_date_conflict"] = false;
    quiet["type"] = "calendar_event";
    quiet["external_progress"] = {{"completed", 3}};
    quiet.erase("external_date_evidence");
    quiet.erase("external_close_at");
    EXPECT_EQ(externalTaskFactLines(task(quiet)), (QStringList{"Listed on the official schedule"}));
    EXPECT_TRUE(externalTaskFactLines(task(Json::object())).isEmpty());
    // Progress keeps its fraction instead of being rounded to whole items.
    EXPECT_EQ(externalTaskFactLines(task({{"external_progress", {{"completed", 2.5}, {"total", 4}}}})),
              (QStringList{"2.5 / 4 complete"}));
}

} // namespace
