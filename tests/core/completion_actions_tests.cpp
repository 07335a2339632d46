// Completion actions over hand-written documents, saved by the stand-in
// engine: the state shown at once, the save and reload, the undo bar and its
// eight seconds, an undo queued behind a running save, rollback when the
// engine fails, the refusals, and where a reopened task goes back.
#include "sync_fixture.h"

#include "support/reload_retry.h"

namespace fw::test {
namespace {

using namespace std::chrono_literals;

const char* const kGenerated = "2026-09-14T08:00:00Z";
// The stand-in keeps only its own student's completion records.
const char* const kOwner = "standin-demo-student";
const char* const kDueToday = "2026-09-14T15:00:00Z"; // 23:00 in Shanghai
const char* const kReadOnlyMessage = "只读浏览不修改完成状态。";
const char* const kNotSavedMessage = "未保存：任务可能已更新，请刷新后重试。";

Json task(int id, Json extra = Json::object())
{
    Json row{{"course_code", "MATH 221"},
             {"type", "assignment"},
             {"title", "Task " + std::to_string(id)},
             {"canvas_course_id", 101},
             {"canvas_assignment_id", id},
             {"completion_identity", "101:" + std::to_string(id)},
             {"completion_source_fingerprint", "fp-" + std::to_string(id)},
             {"due_at_utc", kDueToday},
             {"manual_completion_allowed", true},
             {"applicability", "applicable"}};
    row.update(extra);
    return row;
}

class CompletionActionTest : public SyncStoreTest {
protected:
    // Four tasks due today, in the day plan in this order, and one more task
    // for each refusal rule.
    std::unique_ptr<WhistleStore> storeWithTasks(const Json& extraItems = Json::array(), const Json& hidden = Json::object())
    {
        const Json later{{"due_at_utc", "2026-09-17T10:00:00Z"}};
        const Json items = Json::array({task(1), task(2), task(3), task(4),
                                        task(5, {{"manual_completion_allowed", false}, {"due_at_utc", later["due_at_utc"]}}),
                                        task(6, {{"manual_completion_allowed", "true"}, {"due_at_utc", later["due_at_utc"]}}),
                                        task(7, {{"completion_state", "verified_submitted"}})});
        Json allItems = items;
        for (const Json& item : extraItems)
            allItems.push_back(item);
        project.writeDocument(QStringLiteral("school_state.json"),
                              Json{{"generated_at_utc", kGenerated},
                                   {"completion_owner", kOwner},
                                   {"current_courses", Json::array({Json{{"course_code", "MATH 221"}, {"canvas_course_id", 101}}})},
                                   {"action_items", allItems}});
        project.writeDocument(QStringLiteral("daily_quests.json"),
                              Json{{"school_state_generated_at_utc", kGenerated},
                                   {"today_tasks", Json::array({task(1), task(2), task(3), task(4)})}});
        project.writeDocument(QStringLiteral("task_completion.json"),
                              Json{{"owner", kOwner}, {"records", Json::object()}, {"hidden_courses", hidden}});
        project.writeLog(QStringLiteral("scan_history.jsonl"),
                         {QByteArray(R"({"success": true, "scan_time": ")") + kGenerated + "\"}"});
        auto store = makeStore({QStringLiteral("Fernwhistle"), QStringLiteral("--test-refresh")});
        waitForIdle(*store);
        settle();
        EXPECT_EQ(titles(store->main()), (QStringList{QStringLiteral("Task 1"), QStringLiteral("Task 2"),
                                                      QStringLiteral("Task 3"), QStringLiteral("Task 4")}));
        return store;
    }

    static QStringList titles(const TaskList& list)
    {
        QStringList result;
        for (const TaskItem& entry : list)
            result.append(stringValue(entry.data, "title"));
        return result;
    }

    static Json current(const WhistleStore& store, int id)
    {
        const QString identity = QStringLiteral("101:%1").arg(id);
        for (const TaskItem& t : store.tasks()) {
            if (t.completionIdentity() == identity)
                return t.data;
        }
        ADD_FAILURE() << "no task " << id;
        return Json::object();
    }

    static QString state(const WhistleStore& store, int id) { return stringValue(current(store, id), "completion_state"); }

    Json record(int id) const
    {
        return objectValue(objectValue(project.readJson(QStringLiteral("data/task_completion.json")), "records"),
                           "101:" + std::to_string(id));
    }

    // Applies an action and records its answers.
    struct Outcome {
        std::optional<bool> result;
        int answers = 0;
    };
    std::shared_ptr<Outcome> act(WhistleStore& store, const Json& document, const char* action)
    {
        auto outcome = std::make_shared<Outcome>();
        store.applyCompletionAction(document, QString::fromUtf8(action), [outcome](bool ok) {
            outcome->result = ok;
            ++outcome->answers;
        });
        return outcome;
    }

    bool waitFor(const std::shared_ptr<Outcome>& outcome)
    {
        const bool answered = waitUntil([&outcome] { return outcome->result.has_value(); });
        settle();
        return answered;
    }

    // For saves that run side by side: a load that met the other save's
    // write is retried half a second later on the store's clock, which
    // moves for that retry only, never while the engine saves.
    bool waitAdvancing(const std::shared_ptr<Outcome>& outcome)
    {
        const bool answered = waitUntil([&] {
            fireArmedReloadRetry(clock);
            return outcome->result.has_value();
        });
        settle();
        return answered;
    }
};

TEST_F(CompletionActionTest, CompletionShowsAtOnceThenIsSavedAndReloaded)
{
    auto store = storeWithTasks();
    const auto outcome = act(*store, task(3), "complete");
    // At once, before the engine has run.
    EXPECT_TRUE(store->completionSaving().contains(QStringLiteral("101:3")));
    EXPECT_EQ(state(*store, 3), QStringLiteral("user_completed"));
    EXPECT_EQ(stringValue(current(*store, 3), "completion_method"), QStringLiteral("手动标记"));
    EXPECT_EQ(stringValue(current(*store, 3), "completion_completed_at"), QStringLiteral("2026-09-14T09:00:00Z"));
    EXPECT_EQ(titles(store->main()), (QStringList{QStringLiteral("Task 1"), QStringLiteral("Task 2"), QStringLiteral("Task 4")}));
    ASSERT_TRUE(store->completionToast());
    EXPECT_EQ(store->completionToast()->completionIdentity(), QStringLiteral("101:3"));
    EXPECT_EQ(store->optimisticCompletions().at(QStringLiteral("101:3")), QStringLiteral("user_completed"));
    // A second tap while it is saved is refused.
    const auto second = act(*store, task(3), "complete");
    EXPECT_EQ(second->result, std::optional<bool>(false));

    ASSERT_TRUE(waitFor(outcome));
    EXPECT_TRUE(*outcome->result);
    EXPECT_EQ(outcome->answers, 1);
    EXPECT_TRUE(store->completionSaving().isEmpty());
    EXPECT_TRUE(store->optimisticCompletions().empty());
    EXPECT_FALSE(store->completionError());
    // The engine's record now carries the state, and the feed shows the mark.
    EXPECT_EQ(stringValue(record(3), "state"), QStringLiteral("user_completed"));
    EXPECT_EQ(state(*store, 3), QStringLiteral("user_completed"));
    EXPECT_FALSE(titles(store->main()).contains(QStringLiteral("Task 3")));
    ASSERT_FALSE(store->activities().isEmpty());
    EXPECT_EQ(store->activities().front().label, QStringLiteral("已手动标记完成"));
    EXPECT_EQ(store->activities().front().taskIdentity, QStringLiteral("101:3"));

    // The undo bar hides eight seconds after the completion.
    clock.advance(7999ms);
    EXPECT_TRUE(store->completionToast());
    clock.advance(1ms);
    EXPECT_FALSE(store->completionToast());
    std::optional<bool> undone;
    store->undoCompletion([&undone](bool ok) { undone = ok; });
    EXPECT_EQ(undone, std::optional<bool>(false));
}

TEST_F(CompletionActionTest, UndoWithinEightSecondsReopensWhereTheTaskStood)
{
    auto store = storeWithTasks();
    const auto completion = act(*store, task(3), "complete");
    ASSERT_TRUE(waitFor(completion));
    clock.advance(7s);
    ASSERT_TRUE(store->completionToast());

    auto undo = std::make_shared<Outcome>();
    store->undoCompletion([undo](bool ok) {
        undo->result = ok;
        ++undo->answers;
    });
    EXPECT_FALSE(store->completionToast());
    EXPECT_EQ(state(*store, 3), QStringLiteral("pending"));
    EXPECT_EQ(titles(store->main()), (QStringList{QStringLiteral("Task 1"), QStringLiteral("Task 2"),
                                                  QStringLiteral("Task 3"), QStringLiteral("Task 4")}));
    ASSERT_TRUE(waitFor(undo));
    EXPECT_TRUE(*undo->result);
    EXPECT_EQ(stringValue(record(3), "state"), QStringLiteral("pending"));
    EXPECT_EQ(intValue(record(3), "revision"), std::optional<std::int64_t>(2));
    EXPECT_TRUE(titles(store->main()).contains(QStringLiteral("Task 3")));
}

TEST_F(CompletionActionTest, UndoWhileSavingIsQueuedBehindTheCompletion)
{
    auto store = storeWithTasks();
    const auto completion = act(*store, task(3), "complete");
    bool undoAnswered = false;
    store->undoCompletion([&undoAnswered](bool) { undoAnswered = true; });
    // Shown at once, sent once the completion is saved.
    EXPECT_FALSE(store->completionToast());
    EXPECT_TRUE(store->queuedReopens().contains(QStringLiteral("101:3")));
    EXPECT_EQ(state(*store, 3), QStringLiteral("pending"));
    EXPECT_EQ(titles(store->main()).indexOf(QStringLiteral("Task 3")), 2);

    ASSERT_TRUE(waitFor(completion));
    // The completion's own handler answers for the reopen, once.
    EXPECT_TRUE(*completion->result);
    EXPECT_EQ(completion->answers, 1);
    EXPECT_FALSE(undoAnswered);
    EXPECT_TRUE(store->queuedReopens().isEmpty());
    EXPECT_EQ(stringValue(record(3), "state"), QStringLiteral("pending"));
    EXPECT_EQ(intValue(record(3), "revision"), std::optional<std::int64_t>(2));
    EXPECT_EQ(state(*store, 3), QStringLiteral("pending"));
}

TEST_F(CompletionActionTest, EngineFailureRollsBackAndDropsAQueuedUndo)
{
    auto store = storeWithTasks();
    useScenario(Json{{"completion_action", {{"exit_status", 1}}}});
    // What the task shows when the failure is reported, before the reload.
    QString stateAtFailure = QStringLiteral("not reported");
    QObject::connect(store.get(), &WhistleStore::completionErrorChanged, store.get(), [&] {
        if (store->completionError())
            stateAtFailure = state(*store, 3);
    });
    const auto completion = act(*store, task(3), "complete");
    store->undoCompletion();
    EXPECT_EQ(state(*store, 3), QStringLiteral("pending"));

    ASSERT_TRUE(waitFor(completion));
    EXPECT_FALSE(*completion->result);
    EXPECT_EQ(completion->answers, 1);
    EXPECT_EQ(store->completionError(), std::optional<QString>(QString::fromUtf8(kNotSavedMessage)));
    EXPECT_FALSE(store->completionToast());
    EXPECT_TRUE(store->queuedReopens().isEmpty());
    EXPECT_TRUE(store->completionSaving().isEmpty());
    EXPECT_TRUE(record(3).empty()); // no reopen was sent either
    EXPECT_EQ(stateAtFailure, QString());
    // Back to its state before the action, and back in today after the reload.
    EXPECT_EQ(state(*store, 3), QString());
    EXPECT_TRUE(titles(store->main()).contains(QStringLiteral("Task 3")));

    // A later action clears the message.
    clearScenario();
    const auto ignore = act(*store, task(4), "ignore");
    EXPECT_FALSE(store->completionError());
    ASSERT_TRUE(waitFor(ignore));
    EXPECT_TRUE(*ignore->result);
    EXPECT_EQ(state(*store, 4), QStringLiteral("ignored"));
}

TEST_F(CompletionActionTest, RefusalsByTaskStateAreSilent)
{
    auto store = storeWithTasks();
    const TaskList tasks = store->tasks();
    struct Case {
        const char* name;
        Json document;
        const char* action;
    };
    const Case cases[] = {
        {"complete_without_manual_marks", task(5, {{"manual_completion_allowed", false}}), "complete"},
        {"manual_marks_as_text", task(6, {{"manual_completion_allowed", "true"}}), "complete"},
        {"reopen_not_ignored", task(5, {{"manual_completion_allowed", false}}), "reopen"},
        {"verified_submission", task(7, {{"completion_state", "verified_submitted"}}), "ignore"},
        {"verified_completion", task(7, {{"completion_state", "verified_completed"}}), "reopen"},
        {"not_applicable", task(7, {{"completion_state", "not_applicable"}}), "complete"},
        {"no_identity", task(1, {{"completion_identity", ""}}), "complete"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto outcome = act(*store, c.document, c.action);
        EXPECT_EQ(outcome->result, std::optional<bool>(false));
        EXPECT_TRUE(store->completionSaving().isEmpty());
        EXPECT_FALSE(store->completionError());
        EXPECT_FALSE(store->completionToast());
        EXPECT_EQ(store->tasks(), tasks);
    }

    // Without manual marks a task may still be ignored, and reopened once ignored.
    const auto ignore = act(*store, task(5, {{"manual_completion_allowed", false}}), "ignore");
    EXPECT_TRUE(store->completionSaving().contains(QStringLiteral("101:5")));
    ASSERT_TRUE(waitFor(ignore));
    EXPECT_TRUE(*ignore->result);
    EXPECT_EQ(state(*store, 5), QStringLiteral("ignored"));
    const auto reopen = act(*store, current(*store, 5), "reopen");
    ASSERT_TRUE(waitFor(reopen));
    EXPECT_TRUE(*reopen->result);
    EXPECT_EQ(stringValue(record(5), "state"), QStringLiteral("pending"));
}

TEST_F(CompletionActionTest, ReadOnlyProjectRefusesWithItsMessage)
{
    auto store = storeWithTasks();
    writeSetUpConfig(Json{{"daily_writes_enabled", false}});
    const TaskList tasks = store->tasks();
    for (const char* action : {"complete", "ignore", "reopen"}) {
        SCOPED_TRACE(action);
        store->setCompletionError(std::nullopt);
        const auto outcome = act(*store, task(1), action);
        EXPECT_EQ(outcome->result, std::optional<bool>(false));
        ASSERT_TRUE(store->completionError());
        EXPECT_TRUE(store->completionError()->startsWith(QStringLiteral("只读浏览")));
        EXPECT_EQ(*store->completionError(), QString::fromUtf8(kReadOnlyMessage));
        EXPECT_TRUE(store->completionSaving().isEmpty());
        EXPECT_EQ(store->tasks(), tasks);
    }
}

TEST_F(CompletionActionTest, UndoBarFollowsTheLatestCompletion)
{
    auto store = storeWithTasks();
    const auto first = act(*store, task(1), "complete");
    clock.advance(3s);
    const auto second = act(*store, task(2), "complete");
    ASSERT_TRUE(store->completionToast());
    EXPECT_EQ(store->completionToast()->completionIdentity(), QStringLiteral("101:2"));
    clock.advance(5s); // the first completion's eight seconds
    ASSERT_TRUE(store->completionToast());
    EXPECT_EQ(store->completionToast()->completionIdentity(), QStringLiteral("101:2"));
    clock.advance(3s);
    EXPECT_FALSE(store->completionToast());
    ASSERT_TRUE(waitAdvancing(first));
    ASSERT_TRUE(waitAdvancing(second));

    // Reopening the task the bar shows closes the bar.
    const auto third = act(*store, task(4), "complete");
    ASSERT_TRUE(waitFor(third));
    ASSERT_TRUE(store->completionToast());
    const auto reopen = act(*store, current(*store, 4), "reopen");
    EXPECT_FALSE(store->completionToast());
    ASSERT_TRUE(waitFor(reopen));
    EXPECT_TRUE(*reopen->result);
}

TEST_F(CompletionActionTest, LocalStatesRewriteTheTaskAndItsPlanLists)
{
    // Task 8 belongs to a course the student hid: it is in no plan list.
    const Json hiddenTask = task(8, {{"canvas_course_id", 102}, {"completion_identity", "102:8"}});
    auto store = storeWithTasks(Json::array({hiddenTask}), Json{{"102", false}});

    const auto ignore = act(*store, task(2), "ignore");
    EXPECT_EQ(titles(store->main()), (QStringList{QStringLiteral("Task 1"), QStringLiteral("Task 3"), QStringLiteral("Task 4")}));
    EXPECT_EQ(state(*store, 2), QStringLiteral("ignored"));
    EXPECT_EQ(stringValue(current(*store, 2), "completion_method"), QString());
    EXPECT_EQ(stringValue(current(*store, 2), "completion_completed_at"), QString());
    EXPECT_FALSE(store->completionToast()); // only a completion offers an undo

    // Reopening a task of a hidden course rewrites its state only.
    const auto complete = act(*store, hiddenTask, "complete");
    store->undoCompletion();
    QString hiddenState;
    for (const TaskItem& t : store->tasks()) {
        if (t.completionIdentity() == QStringLiteral("102:8"))
            hiddenState = stringValue(t.data, "completion_state");
    }
    EXPECT_EQ(hiddenState, QStringLiteral("pending"));
    EXPECT_EQ(titles(store->main()), (QStringList{QStringLiteral("Task 1"), QStringLiteral("Task 3"), QStringLiteral("Task 4")}));
    EXPECT_TRUE(store->side().isEmpty());
    EXPECT_TRUE(store->upcoming().isEmpty());
    ASSERT_TRUE(waitAdvancing(ignore));
    ASSERT_TRUE(waitAdvancing(complete));
}

TEST_F(CompletionActionTest, StalePlacementAppendsTheReopenedTask)
{
    auto store = storeWithTasks();
    // Task 3 stood at index 2; today then shrinks to one entry.
    for (int id : {3, 1, 2}) {
        const auto outcome = act(*store, task(id), "complete");
        ASSERT_TRUE(waitFor(outcome));
    }
    ASSERT_EQ(titles(store->main()), QStringList{QStringLiteral("Task 4")});
    const auto reopen = act(*store, current(*store, 3), "reopen");
    EXPECT_EQ(titles(store->main()), (QStringList{QStringLiteral("Task 4"), QStringLiteral("Task 3")}));
    ASSERT_TRUE(waitFor(reopen));
}

} // namespace
} // namespace fw::test
