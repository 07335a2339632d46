// A control's tooltip shows while the pointer rests on the control. When
// the control leaves the window under a still pointer (a hidden course's
// card leaves the list once the engine has recorded the change, which under
// load takes longer than the tooltip's delay), the tooltip closes with it
// instead of looking for a window to show in.
#include "support/driven_window.h"

#include <QElapsedTimer>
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

// Where the text of an open tooltip is drawn, or an empty rectangle.
QRectF tooltipText(QQuickWindow* window, const QString& text)
{
    QList<QQuickItem*> items{window->contentItem()};
    for (qsizetype i = 0; i < items.size(); ++i) {
        QQuickItem* item = items.at(i);
        items.append(item->childItems());
        if (item->inherits("QQuickText") && item->isVisible() && item->property("text").toString() == text) {
            bool inPopup = false;
            for (QQuickItem* at = item; at && !inPopup; at = at->parentItem())
                inPopup = at->inherits("QQuickPopupItem") && at->isVisible() && at->opacity() > 0;
            if (inPopup)
                return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        }
    }
    return {};
}

// Passing over a control opens no tooltip at once; resting on it does, below
// the control, not over it; a click closes it, and it stays closed while the
// pointer stays.
TEST_F(Tooltips, ATooltipWaitsForThePointerAndAClickClosesIt)
{
    openSyncedWindow(UILanguage::English, Json{{"timetable", true}});
    click(QStringLiteral("sidebarRow-schedule"));
    waitUntil([&] { return isShown(QStringLiteral("weekGrid")); }, QStringLiteral("the week grid"));
    QQuickItem* previous = find(QStringLiteral("previousWeekButton"));
    scrollIntoView(previous);
    QQuickTest::qWaitForPolish(window);
    const QString tip = QStringLiteral("Previous week");
    const QPoint centre = previous->mapToScene(QPointF(previous->width() / 2, previous->height() / 2)).toPoint();

    QElapsedTimer passing;
    passing.start();
    QTest::mouseMove(window, centre);
    QCoreApplication::processEvents();
    const bool openAtOnce = !tooltipText(window, tip).isEmpty();
    // Only a check made before a moment went by can tell a pointer passing over.
    if (passing.elapsed() < 300) {
        EXPECT_FALSE(openAtOnce) << "the tooltip opens the moment the pointer passes over its control";
    }

    waitUntil([&] { return !tooltipText(window, tip).isEmpty(); }, QStringLiteral("the tooltip"));
    const QRectF control = previous->mapRectToScene(QRectF(0, 0, previous->width(), previous->height()));
    EXPECT_FALSE(tooltipText(window, tip).intersects(control)) << "the tooltip covers its own control";

    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre);
    QCoreApplication::processEvents();
    EXPECT_TRUE(tooltipText(window, tip).isEmpty()) << "the tooltip stays open after a click";
    // Longer than the wait before a tooltip opens: it stays closed.
    QTest::qWait(1500);
    EXPECT_TRUE(tooltipText(window, tip).isEmpty()) << "the tooltip came back under a still pointer";
}

} // namespace
} // namespace fw::test
