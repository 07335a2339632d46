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

// A row opens its task only when the store still lists one: that row is a
// button the mouse, the keyboard and a screen reader's press all open. A
// row without a task is no button at all: no stop for Tab, no button and
// no press offered to a screen reader, and a click opens nothing.
TEST_P(ActivityTimes, OnlyRowsWithATaskAreButtons)
{
    openSyncedWindow(GetParam());
    window->resize(1000, 800);
    click("sidebarRow-activity");
    waitUntil([&] { return isShown("activityPage"); }, "the Activity page");
    QQuickItem* opening = nullptr;
    QQuickItem* plain = nullptr;
    for (QQuickItem* row : findShownWithPrefix(QStringLiteral("activityRow-"))) {
        const bool opens = visibleText(row).contains(GetParam() == UILanguage::Chinese ? QStringLiteral("查看任务详情")
                                                                                      : QStringLiteral("View task details"));
        if (opens && !opening)
            opening = row;
        else if (!opens && !plain)
            plain = row;
        EXPECT_EQ(row->activeFocusOnTab(), opens) << visibleText(row).toStdString();
    }
    ASSERT_TRUE(opening);
    ASSERT_TRUE(plain);

    QAccessibleInterface* face = accessible(plain);
    ASSERT_NE(face, nullptr);
    EXPECT_NE(face->role(), QAccessible::Button);
    const QStringList actions = face->actionInterface() ? face->actionInterface()->actionNames() : QStringList();
    EXPECT_FALSE(actions.contains(QAccessibleActionInterface::pressAction())) << actions.join(u',').toStdString();
    click(plain);
    accessibleAction(plain, QAccessibleActionInterface::pressAction());
    QTest::qWait(300);
    EXPECT_FALSE(isShown("taskDetailSheet"));

    QAccessibleInterface* buttonFace = accessible(opening);
    ASSERT_NE(buttonFace, nullptr);
    EXPECT_EQ(buttonFace->role(), QAccessible::Button);
    const auto closeSheet = [&] {
        pressKey(Qt::Key_Escape);
        waitUntil([&] { return !isShown("taskDetailSheet"); }, "the task sheet closed");
    };
    click(opening);
    waitUntil([&] { return isShown("taskDetailSheet"); }, "the task sheet opened by a click");
    closeSheet();
    for (int presses = 0; !opening->hasActiveFocus() && presses < 200; ++presses)
        pressKey(Qt::Key_Tab);
    ASSERT_TRUE(opening->hasActiveFocus()) << "the row is never reached with Tab";
    pressKey(Qt::Key_Space);
    waitUntil([&] { return isShown("taskDetailSheet"); }, "the task sheet opened by Space");
    closeSheet();
    accessibleAction(opening, QAccessibleActionInterface::pressAction());
    waitUntil([&] { return isShown("taskDetailSheet"); }, "the task sheet opened by a screen reader's press");
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, ActivityTimes, ::testing::Values(UILanguage::Chinese, UILanguage::English),
                         [](const auto& info) { return info.param == UILanguage::Chinese ? "Chinese" : "English"; });

} // namespace
} // namespace fw::test
