// A control's tooltip shows while the pointer rests on the control. When
// the control leaves the window under a still pointer (a hidden course's
// card leaves the list once the engine has recorded the change, which under
// load takes longer than the tooltip's delay), the tooltip closes with it
// instead of looking for a window to show in.
#include "support/driven_window.h"

#include <QTest>
#include <QtQuickTest/quicktest.h>

namespace fw::test {
namespace {

class Tooltips : public DrivenWindowTest {};

TEST_F(Tooltips, AnOpenTooltipClosesWhenItsControlLeavesTheWindow)
{
    openSyncedWindow(UILanguage::English);
    click(QStringLiteral("sidebarRow-courses"));
    waitUntil([&] { return isShown(QStringLiteral("coursesPage")); }, QStringLiteral("the Courses page"));
    QQuickItem* card = findShownWithPrefix(QStringLiteral("courseCard-")).constFirst();
    QQuickItem* hide = findIn(card, QStringLiteral("hideCourse"));
    scrollIntoView(hide);
    QQuickTest::qWaitForPolish(window);
    QTest::mouseMove(window, hide->mapToScene(QPointF(hide->width() / 2, hide->height() / 2)).toPoint());
    // The tooltip opens after its delay, in the window's overlay.
    waitUntil([&] { return visibleText(window->contentItem()).contains(QStringLiteral("Exclude this course")); },
              QStringLiteral("the hide button's tooltip"));

    // The list lets go of the card before deleting it, as a model update
    // does.
    QQuickItem* list = card->parentItem();
    card->setParentItem(nullptr);
    settle();
    EXPECT_FALSE(visibleText(window->contentItem()).contains(QStringLiteral("Exclude this course")));
    card->setParentItem(list);
}

} // namespace
} // namespace fw::test
