// Completion choices on the Today cards, as a student uses them: "mark
// complete" shows the undo bar and the engine writes the mark, undo takes it
// back, "ignore" moves the task out of Today into Settings (whose "Restore"
// reopens it), and a save the
// engine refuses shows its message on the card acted on only. Both languages.
#include "support/driven_window.h"

namespace fw::test {
namespace {

class TodayCompletion : public DrivenWindowTest, public ::testing::WithParamInterface<UILanguage> {
protected:
    // The task cards of the internal build's Today focus list; the student
    // build shows the student Today page instead.
    TodayCompletion() { studentFacing = false; }

    bool chinese() const { return GetParam() == UILanguage::Chinese; }
    QString text(const char* zh, const char* en) const { return QString::fromUtf8(chinese() ? zh : en); }

    static QString identityOf(QQuickItem* card) { return card->objectName().mid(QStringLiteral("taskCard-").size()); }

    // The first Today card that offers the choice.
    QQuickItem* cardOffering(const QString& action) const
    {
        for (QQuickItem* card : findShownWithPrefix(QStringLiteral("taskCard-"))) {
            try {
                findIn(card, QStringLiteral("completion-") + action);
                return card;
            } catch (const DrivenFailure&) {
            }
        }
        throw DrivenFailure("no Today card offers " + action.toStdString());
    }

    // The store's copy of the task, as the card was built from it.
    Json storeTask(const QString& identity) const
    {
        for (const TaskItem& task : store->tasks()) {
            if (task.completionIdentity() == identity)
                return task.data;
        }
        return Json::object();
    }

    // The engine's record of the student's mark.
    Json markOf(const QString& identity) const
    {
        const Json document = project.readJson(QStringLiteral("data/task_completion.json"));
        return objectValue(objectValue(document, "records"), identity.toStdString());
    }

    // The mark's engine run has ended and the documents were read again.
    void waitForSave(const QString& identity)
    {
        waitUntil([&] { return !store->completionSaving().contains(identity) && !store->loading(); },
                  "the completion of " + identity + " to be saved");
        settle();
    }
};

TEST_P(TodayCompletion, MarkCompleteShowsTheUndoBarAndUndoReopens)
{
    useStoreScenario();
    openSyncedWindow(GetParam());
    QQuickItem* card = cardOffering(QStringLiteral("complete"));
    const QString identity = identityOf(card);
    const QString title = stringValue(storeTask(identity), "title");
    const QString fingerprint = stringValue(storeTask(identity), "completion_source_fingerprint");
    ASSERT_FALSE(fingerprint.isEmpty());
    EXPECT_EQ(visibleText(findIn(card, "completion-complete")), text("✓ 标记完成", "✓ Mark complete"));

    click(findIn(card, "completion-complete"));
    waitUntil([&] { return isShown("completionSnackbar"); }, "the undo bar");
    const QString bar = visibleText("completionSnackbar");
    EXPECT_TRUE(bar.contains(text("已标记完成", "Marked complete"))) << bar.toStdString();
    EXPECT_TRUE(bar.contains(title)) << bar.toStdString();
    EXPECT_TRUE(bar.contains(text("撤销", "Undo"))) << bar.toStdString();
    waitForSave(identity);

    // The engine received the card's own fingerprint and wrote the mark.
    const JsonList requests = loggedRequests(QStringLiteral("completion-action"));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(stringValue(requests.front(), "identity"), identity);
    EXPECT_EQ(stringValue(requests.front(), "action"), "complete");
    EXPECT_EQ(stringValue(requests.front(), "fingerprint"), fingerprint);
    EXPECT_EQ(stringValue(markOf(identity), "state"), "user_completed");
    EXPECT_FALSE(isShown("completionError"));

    // After the reload the task reads as marked, in the completed-today group.
    if (!isShown("taskCard-" + identity))
        click(findIn(find("completedToday"), "disclosureToggle"));
    const QString marked = visibleText("taskCard-" + identity);
    EXPECT_TRUE(marked.contains(text("已完成 · 手动标记", "Complete · marked locally"))) << marked.toStdString();

    click("completionUndo");
    waitUntil([&] { return !isShown("completionSnackbar"); }, "the undo bar to close");
    waitForSave(identity);
    EXPECT_EQ(stringValue(markOf(identity), "state"), "pending");
    ASSERT_EQ(loggedRequests(QStringLiteral("completion-action")).size(), 2u);
    EXPECT_EQ(stringValue(loggedRequests(QStringLiteral("completion-action")).back(), "action"), "reopen");
    // Open again, it offers "mark complete" once more.
    findIn(find("taskCard-" + identity), "completion-complete");
}

TEST_P(TodayCompletion, IgnoreMovesTheTaskToSettings)
{
    useStoreScenario();
    openSyncedWindow(GetParam());
    QQuickItem* card = cardOffering(QStringLiteral("ignore"));
    const QString identity = identityOf(card);
    const QString title = stringValue(storeTask(identity), "title");

    click(findIn(card, "completion-ignore"));
    waitForSave(identity);
    EXPECT_EQ(stringValue(markOf(identity), "state"), "ignored");
    EXPECT_FALSE(isShown("completionSnackbar")); // only a completion can be undone from the bar
    EXPECT_FALSE(isShown("taskCard-" + identity));

    click("sidebarRow-settings");
    click(findIn(find("hiddenItemsGroup"), "disclosureToggle"));
    waitUntil([&] { return isShown("ignoredTask-" + identity); }, "the ignored task in Settings");
    const QString row = visibleText("ignoredTask-" + identity);
    EXPECT_TRUE(row.contains(title)) << row.toStdString();
    EXPECT_TRUE(row.contains(text("恢复显示", "Restore"))) << row.toStdString();

    // "Restore" there reopens it: the engine records it as pending again.
    click(findIn(find("ignoredTask-" + identity), "completion-reopen"));
    waitForSave(identity);
    EXPECT_EQ(stringValue(markOf(identity), "state"), "pending");
    EXPECT_FALSE(isShown("ignoredTask-" + identity));
}

TEST_P(TodayCompletion, ARefusedSaveShowsItsMessageOnThatCardOnly)
{
    useStoreScenario({{"completion_action", {{"exit_status", 1}}}});
    openSyncedWindow(GetParam());
    QQuickItem* card = cardOffering(QStringLiteral("complete"));
    const QString identity = identityOf(card);

    click(findIn(card, "completion-complete"));
    waitForSave(identity);
    const QString message = chinese() ? QStringLiteral("未保存：任务可能已更新，请刷新后重试。")
                                      : QStringLiteral("Service response (original text): 未保存：任务可能已更新，请刷新后重试。");
    EXPECT_FALSE(isShown("completionSnackbar"));
    EXPECT_EQ(visibleText(findIn(find("taskCard-" + identity), "completionError")), message);
    // The task is open again and no other card carries the message.
    findIn(find("taskCard-" + identity), "completion-complete");
    const QList<QQuickItem*> errors = findShownWithPrefix(QStringLiteral("completionError"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(find("taskCard-" + identity)->isAncestorOf(errors.front()));
    EXPECT_TRUE(markOf(identity).empty());
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, TodayCompletion, ::testing::Values(UILanguage::Chinese, UILanguage::English),
                         [](const auto& info) { return info.param == UILanguage::Chinese ? "Chinese" : "English"; });

} // namespace
} // namespace fw::test
