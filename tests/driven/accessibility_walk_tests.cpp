// Every page, sheet and window as a screen reader presents it, in both
// languages (accessibility_check.h: names, sheets named by their titles,
// one name per target, greyed-out controls announced as such, every text
// reachable), each course's hide button naming its course, and scroll bars
// reporting how far their view is scrolled. The surfaces are those the
// screenshot walk opens, opened the same way (page_and_sheet_walk.h), the
// ones with a setup of their own (first run, announcements, feedback,
// grade and timetable sheets, the open dialog) included.
#include "support/accessibility_check.h"
#include "support/page_and_sheet_walk.h"

#include <QAccessible>

namespace fw::test {
namespace {

void collectScrollBars(QQuickItem* item, QList<QQuickItem*>& into)
{
    if (!item->isVisible())
        return;
    if (item->inherits("QQuickScrollBar"))
        into.append(item);
    for (QQuickItem* child : item->childItems())
        collectScrollBars(child, into);
}

template <typename Walk>
class ScreenReaderWalk : public PageAndSheetWalkTest, public ::testing::WithParamInterface<Walk> {
protected:
    // Reads the window as a screen reader does and records its problems
    // under the name of what was open.
    void read(const QString& where, QQuickWindow* in = nullptr)
    {
        QQuickWindow* target = in ? in : window;
        accessible(target->contentItem());
        QCoreApplication::processEvents();
        for (const QString& problem : accessibilityProblems(target))
            problems.append(where + QStringLiteral(": ") + problem);
    }

    // Reads the window the stop shows in.
    void read(const WalkStop& stop)
    {
        switch (stop.kind) {
        case WalkStop::Kind::Page:
        case WalkStop::Kind::ChangedPage: read(QStringLiteral("page ") + stop.name, stop.window); break;
        case WalkStop::Kind::Sheet: read(QStringLiteral("sheet ") + stop.name, stop.window); break;
        case WalkStop::Kind::Window: read(QStringLiteral("window ") + stop.name, stop.window); break;
        }
    }

    QStringList problems;
};

class AccessibilityWalk : public ScreenReaderWalk<UILanguage> {
protected:

    // Courses with every card open: upcoming classes, grades, disclosures;
    // then the page's scroll bar.
    void readCoursesOpen()
    {
        const QList<QQuickItem*> cards = findShownWithPrefix(QStringLiteral("courseCard-"));
        ASSERT_FALSE(cards.isEmpty());
        for (int index = 0; index < cards.size(); ++index) {
            QQuickItem* card = findShownWithPrefix(QStringLiteral("courseCard-")).at(index);
            const QString code = card->objectName().mid(QStringLiteral("courseCard-").size());
            // Each hide button names its course: six "隐藏此课程" say not which.
            const QString hideName = accessible(findIn(card, QStringLiteral("hideCourse")))->text(QAccessible::Name);
            if (!hideName.contains(code))
                problems.append(QStringLiteral("page courses: the hide button \"") + hideName
                                + QStringLiteral("\" does not name ") + code);
            click(findIn(card, QStringLiteral("courseToggle")));
            waitUntil([&] { return findShownWithPrefix(QStringLiteral("courseCard-")).at(index)->property("expanded").toBool(); },
                      code + QStringLiteral(" open"));
        }
        settle();
        read(QStringLiteral("page courses, every card open"));

        // The open page's scroll bar says how far down it is, and moves it.
        QList<QQuickItem*> bars;
        collectScrollBars(window->contentItem(), bars);
        QQuickItem* pageBar = nullptr;
        for (QQuickItem* bar : bars) {
            if (!pageBar && bar->property("size").toDouble() < 1 && bar->property("orientation").toInt() == Qt::Vertical)
                pageBar = bar;
        }
        ASSERT_NE(pageBar, nullptr) << "the open cards leave no scroll bar";
        pageBar->setProperty("position", 1 - pageBar->property("size").toDouble());
        QCoreApplication::processEvents();
        QAccessibleInterface* barFace = accessible(pageBar);
        ASSERT_TRUE(barFace && barFace->valueInterface());
        EXPECT_DOUBLE_EQ(barFace->valueInterface()->currentValue().toDouble(),
                         barFace->valueInterface()->maximumValue().toDouble());
        EXPECT_GT(barFace->valueInterface()->maximumValue().toDouble(), 0);
        barFace->valueInterface()->setCurrentValue(barFace->valueInterface()->minimumValue());
        QCoreApplication::processEvents();
        EXPECT_DOUBLE_EQ(pageBar->property("position").toDouble(), 0);
        EXPECT_DOUBLE_EQ(barFace->valueInterface()->currentValue().toDouble(), 0);
    }
};

TEST_P(AccessibilityWalk, EveryPageAndSheetReadsRightToAScreenReader)
{
    walkEveryPageAndSheet(GetParam(), {.shown = [&](const WalkStop& stop) {
        if (stop.kind == WalkStop::Kind::Page && stop.name == QStringLiteral("courses"))
            readCoursesOpen();
        else
            read(stop);
    }});

    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, AccessibilityWalk,
                         ::testing::Values(UILanguage::Chinese, UILanguage::English),
                         [](const auto& info) { return info.param == UILanguage::Chinese ? "Chinese" : "English"; });

class AccessibilityWalkOfItsOwn : public ScreenReaderWalk<SurfaceWalk> {};

TEST_P(AccessibilityWalkOfItsOwn, EverySurfaceReadsRightToAScreenReader)
{
    int stops = 0;
    walkSurfacesOf(GetParam(), {.shown = [&](const WalkStop& stop) {
        read(stop);
        ++stops;
    }});

    EXPECT_GT(stops, 0);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(EverySetup, AccessibilityWalkOfItsOwn, ::testing::ValuesIn(everySurfaceWalk()), surfaceWalkName);

} // namespace
} // namespace fw::test
