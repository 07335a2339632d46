// A change the engine detected carries no time of its own; the Activity
// page shows it at the time it was first seen, and a later sync (which
// stamps its whole document anew) does not move it. Both languages.
#include "support/driven_window.h"
#include "support/reload_retry.h"

#include <QAccessibleActionInterface>
#include <QTest>

#include <chrono>

namespace fw::test {
namespace {

class ActivityTimes : public DrivenWindowTest, public ::testing::WithParamInterface<UILanguage> {
protected:
    // The time shown on the row of the syllabus change the demo school detects.
    QString syllabusChangeTime()
    {
        for (QQuickItem* row : findShownWithPrefix(QStringLiteral("activityRow-"))) {
            if (visibleText(row).contains(QStringLiteral("教学大纲新增了迟交政策")))
                return row->property("time").toString();
        }
        throw DrivenFailure("no row shows the syllabus change");
    }
};

TEST_P(ActivityTimes, AnUntimedChangeKeepsTheTimeItWasFirstSeen)
{
    useStoreScenario();
    openSyncedWindow(GetParam());
    window->resize(1000, 800);
    click("sidebarRow-activity");
    waitUntil([&] { return isShown("activityPage"); }, "the Activity page");
    const QString first = syllabusChangeTime();
    ASSERT_FALSE(first.isEmpty());

    // Twenty minutes on, the automatic sync runs: the engine stamps its
    // document with the new time.
    const QString generation = store->generation();
    useStoreScenario(Json{{"now", clock.now().addSecs(20 * 60).toUTC().toString(Qt::ISODate).toStdString()}});
    clock.advance(std::chrono::minutes(20));
    waitUntil([&] {
        fireArmedReloadRetry(clock);
        return !store->hasSyncProcess() && !store->loading() && store->generation() != generation;
    }, "the automatic sync's new documents");
    settle();
    EXPECT_EQ(syllabusChangeTime(), first);
}

// A row opens its task only when the store still lists one; a row without
// a task is no stop on the keyboard's way through the page.
TEST_P(ActivityTimes, RowsWithoutATaskAreNotButtons)
{
    openSyncedWindow(GetParam());
    window->resize(1000, 800);
    click("sidebarRow-activity");
    waitUntil([&] { return isShown("activityPage"); }, "the Activity page");
    int withTask = 0;
    QQuickItem* plain = nullptr;
    for (QQuickItem* row : findShownWithPrefix(QStringLiteral("activityRow-"))) {
        const bool opens = visibleText(row).contains(GetParam() == UILanguage::Chinese ? QStringLiteral("查看任务详情")
                                                                                      : QStringLiteral("View task details"));
        if (opens)
            ++withTask;
        else if (!plain)
            plain = row;
        EXPECT_EQ(row->activeFocusOnTab(), opens) << visibleText(row).toStdString();
    }
    EXPECT_GT(withTask, 0);
    ASSERT_TRUE(plain);
    // A row that opens nothing takes neither the mouse (it is not enabled)
    // nor a screen reader's press.
    EXPECT_FALSE(plain->isEnabled());
    accessibleAction(plain, QAccessibleActionInterface::pressAction());
    QTest::qWait(300);
    EXPECT_FALSE(isShown("taskDetailSheet"));
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, ActivityTimes, ::testing::Values(UILanguage::Chinese, UILanguage::English),
                         [](const auto& info) { return info.param == UILanguage::Chinese ? "Chinese" : "English"; });

} // namespace
} // namespace fw::test
