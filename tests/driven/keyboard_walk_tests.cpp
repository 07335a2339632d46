// Every control, as a student without a mouse and a screen reader's user
// meet it: on every page of both builds, in both languages, Tab visits the
// controls one after another and Shift+Tab visits them in the opposite
// order; each stop is a named element with a role that screen readers
// announce and shows a focus ring; no control a pointer can use is left out
// of the walk. The walk finds the controls in the window, so controls added
// later are checked the same way. Enter and Return press whatever button has the focus.
#include "support/driven_window.h"
#include "support/keyboard_walk.h"
#include "ui/main/views/main_view.h"
#include "ui/main/views/main_view_model.h"

#include "app/help/fernwhistle_help.h"

#include <QTest>

#include <algorithm>

namespace fw::test {
namespace {

struct WalkCase {
    UILanguage language;
    bool student;
};

class KeyboardWalk : public DrivenWindowTest, public ::testing::WithParamInterface<WalkCase> {
protected:
    KeyboardWalk() { studentFacing = GetParam().student; }

    // Walks the window from the page's sidebar row and checks every stop.
    void walkPage(const QString& key)
    {
        SCOPED_TRACE(key.toStdString());
        click(QStringLiteral("sidebarRow-") + key);
        waitUntil([&] { return isShown(key + QStringLiteral("Page")); }, key + QStringLiteral("Page"));
        settle();
        QQuickItem* start = window->activeFocusItem();
        ASSERT_EQ(start, find(QStringLiteral("sidebarRow-") + key)) << "a clicked row takes the keyboard focus";

        const QList<QQuickItem*> stops = checkKeyboardWalk(window);
        // The walk goes round the whole window: every page row is on it.
        for (const QString& row : parts.mainView->frame()->pageKeys())
            EXPECT_TRUE(stops.contains(find(QStringLiteral("sidebarRow-") + row))) << row.toStdString();
        for (QQuickItem* stop : stops)
            stopNames.insert(stop->objectName(), accessibleFacts(stop).name);
    }

    bool chinese() const { return GetParam().language == UILanguage::Chinese; }

    // The accessible name of each stop with an objectName, from the walks.
    QHash<QString, QString> stopNames;
};

TEST_P(KeyboardWalk, EveryPagesControlsAreReachedNamedAndInOrder)
{
    openSyncedWindow(GetParam().language);
    for (const QString& key : parts.mainView->frame()->pageKeys())
        walkPage(key);

    // The names the program gives where it gives them.
    const struct {
        const char* objectName;
        const char* chinese;
        const char* english;
    } named[] = {
        {"sidebarRow-today", "今日", "Today"},
        {"sidebarRow-settings", "设置", "Settings"},
        {"quickCheckButton", "刷新", "Refresh"},
        {"sidebarHelpButton", "Fernwhistle 使用手册", "Fernwhistle guide"},
    };
    for (const auto& expected : named) {
        const QString name = QString::fromUtf8(expected.objectName);
        if (!stopNames.contains(name)) {
            ADD_FAILURE() << name.toStdString() << " was not among the stops";
            continue;
        }
        EXPECT_EQ(stopNames.value(name), QString::fromUtf8(chinese() ? expected.chinese : expected.english));
    }
}

// Enter and Return press a focused button of every kind, as Space does: a
// card header, a whole feed row, a header tool button, a language toggle.
class ReturnKey : public DrivenWindowTest, public ::testing::WithParamInterface<Qt::Key> {
protected:
    // Tab until the item holds the keyboard focus, then the key.
    void tabAndPress(QQuickItem* item)
    {
        for (int presses = 0; !item->hasActiveFocus() && presses < 600; ++presses)
            pressKey(Qt::Key_Tab);
        ASSERT_TRUE(item->hasActiveFocus()) << describeItem(item).toStdString() << " is never reached with Tab";
        pressKey(GetParam(), GetParam() == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    }
};

TEST_P(ReturnKey, PressesTheFocusedButton)
{
    openSyncedWindow(UILanguage::Chinese);

    click(QStringLiteral("sidebarRow-courses"));
    const QList<QQuickItem*> cards = findShownWithPrefix(QStringLiteral("courseCard-"));
    ASSERT_FALSE(cards.isEmpty());
    tabAndPress(findIn(cards.front(), QStringLiteral("courseToggle")));
    waitUntil([&] { return isShown(QStringLiteral("expandedCourse")); }, QStringLiteral("the expanded course"));

    click(QStringLiteral("sidebarRow-activity"));
    QQuickItem* row = nullptr;
    for (QQuickItem* candidate : findShownWithPrefix(QStringLiteral("activityRow-"))) {
        if (!row && visibleText(candidate).contains(QStringLiteral("查看任务详情")))
            row = candidate;
    }
    ASSERT_NE(row, nullptr) << "no feed row links to a task";
    tabAndPress(row);
    waitUntil([&] { return isShown(QStringLiteral("taskDetailSheet")); }, QStringLiteral("the task detail sheet"));
    pressKey(Qt::Key_Escape);
    waitUntil([&] { return !isShown(QStringLiteral("taskDetailSheet")); }, QStringLiteral("the sheet to close"));

    delete FernwhistleHelp::shared().window();
    tabAndPress(find(QStringLiteral("sidebarHelpButton")));
    waitUntil([] { return FernwhistleHelp::shared().window() && FernwhistleHelp::shared().window()->isVisible(); },
              QStringLiteral("the guide"));
    FernwhistleHelp::shared().window()->close();
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    click(QStringLiteral("sidebarRow-settings"));
    tabAndPress(find(QStringLiteral("languageOption-1")));
    waitUntil([&] { return visibleText(QStringLiteral("sidebarRow-settings")) == QStringLiteral("Settings"); },
              QStringLiteral("the English interface"));
    EXPECT_EQ(languagePreference().current(), UILanguage::English);
    EXPECT_TRUE(find(QStringLiteral("languageOption-1"))->property("checked").toBool());
    EXPECT_FALSE(find(QStringLiteral("languageOption-0"))->property("checked").toBool());
}

TEST_F(DrivenWindowTest, AScreenReadersPressOnAFeedRowOpensItsTask)
{
    openSyncedWindow(UILanguage::English);
    click(QStringLiteral("sidebarRow-activity"));
    QQuickItem* row = nullptr;
    for (QQuickItem* candidate : findShownWithPrefix(QStringLiteral("activityRow-"))) {
        if (!row && visibleText(candidate).contains(QStringLiteral("View task details")))
            row = candidate;
    }
    ASSERT_NE(row, nullptr) << "no feed row links to a task";
    QAccessibleInterface* face = accessible(row);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::Button);
    // Named by what the row shows: its title, what happened and when.
    const QStringList spoken = face->text(QAccessible::Name).split(QStringLiteral(" · "));
    EXPECT_GE(spoken.size(), 3) << face->text(QAccessible::Name).toStdString();
    for (const QString& part : spoken)
        EXPECT_TRUE(visibleText(row).contains(part)) << part.toStdString();
    EXPECT_EQ(face->text(QAccessible::Description), QStringLiteral("View task details"));
    ASSERT_NE(face->actionInterface(), nullptr);
    face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    waitUntil([&] { return isShown(QStringLiteral("taskDetailSheet")); }, QStringLiteral("the task detail sheet"));
}

// The focus ring marks where the keyboard is, not what the pointer chose:
// a click leaves none, Tab and Shift+Tab draw one, on the focused control
// only.
TEST_F(DrivenWindowTest, TheFocusRingShowsForTheKeyboardOnly)
{
    openSyncedWindow(UILanguage::English);
    const auto shownRings = [&] {
        QList<QQuickItem*> shown;
        for (QQuickItem* ring : findAll(QStringLiteral("focusRing"))) {
            if (ring->isVisible())
                shown.append(ring);
        }
        return shown;
    };
    click(QStringLiteral("sidebarRow-courses"));
    QQuickItem* row = find(QStringLiteral("sidebarRow-courses"));
    ASSERT_EQ(window->activeFocusItem(), row) << "a clicked row takes the keyboard focus";
    EXPECT_TRUE(shownRings().isEmpty()) << "a click draws a focus ring";

    pressKey(Qt::Key_Tab);
    QList<QQuickItem*> rings = shownRings();
    ASSERT_EQ(rings.size(), 1);
    EXPECT_EQ(rings.front()->parentItem(), window->activeFocusItem());
    EXPECT_NE(window->activeFocusItem(), row);

    pressKey(Qt::Key_Backtab, Qt::ShiftModifier);
    rings = shownRings();
    ASSERT_EQ(rings.size(), 1);
    EXPECT_EQ(rings.front()->parentItem(), row);
}

INSTANTIATE_TEST_SUITE_P(ReturnAndEnter, ReturnKey, ::testing::Values(Qt::Key_Return, Qt::Key_Enter),
                         [](const auto& info) { return info.param == Qt::Key_Return ? "Return" : "Enter"; });

INSTANTIATE_TEST_SUITE_P(BothBuildsAndLanguages, KeyboardWalk,
                         ::testing::Values(WalkCase{UILanguage::Chinese, true}, WalkCase{UILanguage::English, true},
                                           WalkCase{UILanguage::Chinese, false}, WalkCase{UILanguage::English, false}),
                         [](const auto& info) {
                             return std::string(info.param.student ? "Student" : "Internal")
                                 + (info.param.language == UILanguage::Chinese ? "Chinese" : "English");
                         });

} // namespace
} // namespace fw::test
