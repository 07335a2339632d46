// Tab and Shift+Tab at the smallest window, on every page of both builds in
// both languages: every control the keyboard focus reaches shows whole,
// inside each scrolling view around it and inside the window, so a student
// without a mouse always sees where the focus is.
#include "support/driven_window.h"
#include "support/keyboard_walk.h"
#include "ui/main/views/main_view.h"
#include "ui/main/views/main_view_model.h"

#include <QTest>

namespace fw::test {
namespace {

struct ScrollCase {
    UILanguage language;
    bool student;
};

class FocusScroll : public DrivenWindowTest, public ::testing::WithParamInterface<ScrollCase> {
protected:
    FocusScroll() { studentFacing = GetParam().student; }

    static QRectF sceneRect(QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

    // The focused item lies inside the window and inside every flickable
    // around it; returns how far the outermost one is scrolled.
    qreal checkShown(QQuickItem* stop)
    {
        // Half a pixel for rounding of fractional layouts.
        const QRectF item = sceneRect(stop).adjusted(0.5, 0.5, -0.5, -0.5);
        EXPECT_TRUE(QRectF(QPointF(0, 0), window->size()).contains(item))
            << describeItem(stop).toStdString() << " lies outside the window";
        qreal scrolled = 0;
        for (QQuickItem* at = stop->parentItem(); at; at = at->parentItem()) {
            // The week grid moves its content sideways under its own bar.
            if (at->objectName() == QLatin1String("weekGridContent"))
                sideways = std::max(sideways, -at->x());
            if (!at->inherits("QQuickFlickable"))
                continue;
            EXPECT_TRUE(sceneRect(at).contains(item)) << describeItem(stop).toStdString()
                                                      << " is not wholly inside the visible part of its scrolling view";
            scrolled = at->property("contentY").toReal() + at->property("contentX").toReal();
            sideways = std::max(sideways, at->property("contentX").toReal());
        }
        return scrolled;
    }

    // Tab (Shift+Tab when not forward) round the window from the focused
    // item back to it, checking each stop; returns the deepest scroll seen.
    qreal walkChecking(const QString& key, bool forward)
    {
        QQuickItem* start = window->activeFocusItem();
        qreal deepest = 0;
        for (int press = 0; press < 600; ++press) {
            pressKey(forward ? Qt::Key_Tab : Qt::Key_Backtab, forward ? Qt::NoModifier : Qt::ShiftModifier);
            QQuickItem* stop = window->activeFocusItem();
            if (!stop)
                throw DrivenFailure("Tab leaves no item with the keyboard focus");
            if (stop == start)
                return deepest;
            const qreal scrolled = checkShown(stop);
            if (scrolled > deepest) {
                deepest = scrolled;
                saveScreenshot(QStringLiteral("focus-scroll-%1-%2-700x500").arg(key, forward ? "down" : "up"));
            }
        }
        throw DrivenFailure("the keyboard focus did not come back round");
    }

    // The farthest any view or the week grid was scrolled sideways to show
    // a stop.
    qreal sideways = 0;
};

TEST_P(FocusScroll, EveryStopShowsWholeAtTheSmallestWindow)
{
    // With a confirmed timetable the Schedule page holds the week grid,
    // which also scrolls sideways at this width.
    openSyncedWindow(GetParam().language, Json{{"timetable", true}});
    window->resize(700, 500);
    qreal deepest = 0;
    for (const QString& key : parts.mainView->frame()->pageKeys()) {
        SCOPED_TRACE(key.toStdString());
        click(QStringLiteral("sidebarRow-") + key);
        waitUntil([&] { return isShown(key + QStringLiteral("Page")); }, key + QStringLiteral("Page"));
        settle();
        deepest = std::max(deepest, walkChecking(key, true));
        walkChecking(key, false);
    }
    // The pages are longer than the window, and the week grid wider: the
    // walk had to scroll down and sideways.
    EXPECT_GT(deepest, 100);
    EXPECT_GT(sideways, 100);
}

INSTANTIATE_TEST_SUITE_P(BothBuildsAndLanguages, FocusScroll,
                         ::testing::Values(ScrollCase{UILanguage::Chinese, true}, ScrollCase{UILanguage::English, true},
                                           ScrollCase{UILanguage::Chinese, false}, ScrollCase{UILanguage::English, false}),
                         [](const auto& info) {
                             return std::string(info.param.student ? "Student" : "Internal")
                                 + (info.param.language == UILanguage::Chinese ? "Chinese" : "English");
                         });

} // namespace
} // namespace fw::test
