// The confirmed timetable as a student looks at it, over the demo school's
// confirmed timetable: the Schedule page's week grid stepped forward and
// back, a class block clicked to open its session sheet with the class's
// requirement rows and closed with Escape; and every other place that opens
// the same sheet: today's class card and timeline, "View requirements", the
// day view's classes, the student Today page's next class and a course's
// upcoming class (beside the course's unverified source rules). In both
// languages at the smallest window.
#include "support/driven_window.h"
#include "support/failing_browser_launcher.h"
#include "support/layout_check.h"

#include "app/help/fernwhistle_help.h"
#include "core/store/whistle_store.h"
#include "ui/main/views/main_view.h"

#include <QAccessible>
#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QJSValue>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>
#include <QWheelEvent>
#include <QtQuickTest/quicktest.h>
#include <functional>
#include <memory>
#include "core/store/week_loading.h"

namespace fw::test {
namespace {

const Json confirmedTimetable = Json{{"timetable", true}};

class TimetableViews : public DrivenWindowTest, public ::testing::WithParamInterface<UILanguage> {
protected:
    bool chinese() const { return GetParam() == UILanguage::Chinese; }
    QString tr(const char* zh, const char* en) const { return QString::fromUtf8(chinese() ? zh : en); }

    void openAtMinimumSize()
    {
        openSyncedWindow(GetParam(), confirmedTimetable);
        window->resize(700, 500);
    }
    void openSchedulePage()
    {
        click("sidebarRow-schedule");
        waitUntil([&] { return isShown(QStringLiteral("weekGrid")); }, QStringLiteral("the week grid"));
    }
    void expectWeek(const char* monday)
    {
        const QString label = QString::fromLatin1(monday) + tr(" 所在周", " · week");
        waitUntil([&] { return visibleText(QStringLiteral("weekLabel")) == label; }, label);
        // The grid shows that week once the store has laid it out.
        waitUntil(
            [&] {
                const auto& model = store->scheduleViewModel();
                return model && !model->days.isEmpty()
                    && calendarDayKey(model->days.constFirst(), AcademicCalendar::forClock(clock))
                    == QLatin1String(monday);
            },
            QStringLiteral("the grid of ") + QLatin1String(monday));
    }
    // The week of 14 September in the smallest window and a large one:
    // `check` runs at each size once the page is laid out.
    void atBothSizes(const std::function<void(QSize)>& check)
    {
        openAtMinimumSize();
        openSchedulePage();
        expectWeek("2026-09-14");
        for (const QSize size : {QSize(700, 500), QSize(1400, 1000)}) {
            SCOPED_TRACE(std::to_string(size.width()));
            window->resize(size);
            settle();
            ASSERT_TRUE(QQuickTest::qWaitForPolish(window));
            check(size);
        }
    }
    // The shown block whose title is the course code, in the order of the
    // grid (Monday's first).
    QList<QQuickItem*> blocksOf(const QString& code) const
    {
        QList<QQuickItem*> blocks;
        for (QQuickItem* block : findAll(QStringLiteral("timetableBlock"))) {
            if (block->isVisible() && visibleText(findIn(block, QStringLiteral("timetableBlockTitle"))) == code)
                blocks.append(block);
        }
        return blocks;
    }
    // Clicks an item once the page's layout has placed it where scrolling
    // brings it into the window (a page lays out on the next frame).
    void clickOnPage(const QString& name)
    {
        waitUntil(
            [&] {
                QQuickItem* item = find(name);
                scrollIntoView(item);
                const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
                return QRectF(0, 0, window->width(), window->height()).contains(centre);
            },
            name + QStringLiteral(" inside the window"));
        click(name);
    }
    void expectMath221Sheet()
    {
        waitUntil([&] { return isShown(QStringLiteral("classSessionSheet")); }, QStringLiteral("the session sheet"));
        const QString sheet = visibleText(QStringLiteral("classSessionSheet"));
        EXPECT_TRUE(sheet.contains(tr("课堂详情", "Class details"))) << sheet.toStdString();
        EXPECT_TRUE(sheet.contains(QStringLiteral("MATH 221"))) << sheet.toStdString();
        EXPECT_TRUE(sheet.contains(tr("讲课 · LEC0101", "Lecture · LEC0101"))) << sheet.toStdString();
        EXPECT_TRUE(sheet.contains(QStringLiteral("10:00–11:00 · BA 1130"))) << sheet.toStdString();
        // The requirement rows of the class: its in-class quiz and what to
        // bring, each with its provenance, and the sources.
        EXPECT_TRUE(sheet.contains(tr("这节课", "This class"))) << sheet.toStdString();
        EXPECT_TRUE(sheet.contains(QStringLiteral("课堂小测 Lecture quiz"))) << sheet.toStdString();
        EXPECT_TRUE(sheet.contains(tr("需要携带 / 软件", "Materials / software to bring"))) << sheet.toStdString();
        EXPECT_TRUE(sheet.contains(QStringLiteral("带计算器 Bring a calculator"))) << sheet.toStdString();
        EXPECT_TRUE(sheet.contains(tr("常设要求", "Standing requirement"))) << sheet.toStdString();
        EXPECT_TRUE(sheet.contains(tr("课堂 Quiz", "Class quiz"))) << sheet.toStdString();
        EXPECT_TRUE(sheet.contains(tr("来源", "Sources"))) << sheet.toStdString();
        EXPECT_TRUE(sheet.contains(QStringLiteral("课程大纲 Syllabus ↗"))) << sheet.toStdString();
    }
    void closeSheetWithEscape()
    {
        pressKey(Qt::Key_Escape);
        waitUntil([&] { return !isShown(QStringLiteral("classSessionSheet")); }, QStringLiteral("the sheet to close"));
        EXPECT_FALSE(store->selectedSession().has_value());
    }
};

TEST_P(TimetableViews, WeekGridStepsThroughWeeksAndABlockOpensItsClass)
{
    openAtMinimumSize();
    openSchedulePage();
    expectWeek("2026-09-14");
    // Friday's three-hour lab and the lecture inside it share the column.
    const QList<QQuickItem*> lab = blocksOf(QStringLiteral("CHM 135"));
    const QList<QQuickItem*> math = blocksOf(QStringLiteral("MATH 221"));
    ASSERT_EQ(math.size(), 4); // three lectures and a tutorial
    ASSERT_EQ(lab.size(), 3);
    QQuickItem* fridayLab = lab.last();
    QQuickItem* fridayLecture = math.last();
    EXPECT_EQ(fridayLab->width(), fridayLecture->width());
    EXPECT_LT(fridayLab->width(), math.first()->width() / 1.5) << "overlapping classes take half a column each";
    EXPECT_GT(fridayLecture->x(), fridayLab->x());
    EXPECT_TRUE(visibleText(fridayLab).contains(tr("时间冲突", "Time conflict")));
    saveScreenshot(QStringLiteral("week-grid"));

    click("nextWeekButton");
    expectWeek("2026-09-21");
    click("previousWeekButton");
    click("previousWeekButton");
    expectWeek("2026-09-07");
    click("thisWeekButton");
    expectWeek("2026-09-14");

    click(blocksOf(QStringLiteral("MATH 221")).first());
    expectMath221Sheet();
    saveScreenshot(QStringLiteral("class-session-sheet"));
    closeSheetWithEscape();

    // A screen reader hears which day each of the course's blocks is on,
    // and its press opens the class as a click does.
    QQuickItem* monday = blocksOf(QStringLiteral("MATH 221")).first();
    EXPECT_TRUE(accessible(monday)->text(QAccessible::Name).contains(tr("周一 10:00", "Mon 10:00")))
        << accessible(monday)->text(QAccessible::Name).toStdString();
    operate(monday, ControlInput::ScreenReaderPress);
    expectMath221Sheet();
    closeSheetWithEscape();
}

// A class block shows the rows that fit it whole: none is cut off at the
// block's bottom edge without an ellipsis, in the smallest window and a
// large one (the tooltip and the screen reader's name carry the rest).
TEST_P(TimetableViews, ClassBlocksShowOnlyRowsThatFitWhole)
{
    atBothSizes([&](QSize) {
        int rows = 0;
        for (QQuickItem* block : findAll(QStringLiteral("timetableBlock"))) {
            if (!block->isVisible())
                continue;
            const QRectF box = block->mapRectToScene(QRectF(0, 0, block->width(), block->height()));
            QList<QQuickItem*> items{block};
            for (qsizetype i = 0; i < items.size(); ++i) {
                QQuickItem* item = items.at(i);
                if (!item->isVisible() || item->opacity() <= 0)
                    continue;
                items.append(item->childItems());
                if (!item->inherits("QQuickText") || item->property("text").toString().isEmpty())
                    continue;
                ++rows;
                const QRectF row = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
                EXPECT_LE(row.bottom(), box.bottom() + 0.5)
                    << "\"" << item->property("text").toString().toStdString() << "\" is cut at the bottom of a "
                    << box.height() << " px block";
            }
        }
        EXPECT_GT(rows, 0) << "no class block shows any text";
    });
}

// The page's subtitle and the pills of the week's classes ("Preparation
// required") are fixed labels: they wrap or take their width, never
// shortened to "Preparation requir…", in the smallest window and a large
// one.
TEST_P(TimetableViews, TheSubtitleAndTheClassPillsShowWhole)
{
    atBothSizes([&](QSize size) {
        QStringList problems = layoutProblems(window);
        problems += shortenedTexts(find(QStringLiteral("headerSubtitle")));
        // The pills a block shows: a block leaves out, by opacity, the rows
        // it has no room for.
        const auto drawn = [](QQuickItem* item) {
            for (; item; item = item->parentItem()) {
                if (!item->isVisible() || item->opacity() <= 0)
                    return false;
            }
            return true;
        };
        QQuickItem* grid = find(QStringLiteral("weekGrid"));
        int preparation = 0;
        for (QQuickItem* pill : findAll(QStringLiteral("sessionPill"))) {
            if (!grid->isAncestorOf(pill) || !drawn(pill))
                continue;
            if (visibleText(pill).simplified() == tr("需准备", "Preparation required"))
                ++preparation;
            problems += shortenedTexts(pill);
        }
        EXPECT_GT(preparation, 0) << "no class of the week shows its preparation pill";
        EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
        saveScreenshot(QStringLiteral("schedule-labels-%1").arg(size.width()));
    });
}

// Classes that share their time stand side by side, each wide enough to
// show its course code whole, and the hour labels stay at the left edge
// while the days scroll sideways under them, at every window size.
TEST_P(TimetableViews, OverlappingClassesKeepTheirCodesAndTheHoursStayInPlace)
{
    openAtMinimumSize();
    openSchedulePage();
    expectWeek("2026-09-14");
    QQuickItem* grid = find(QStringLiteral("weekGrid"));
    for (const QSize size : {QSize(700, 500), QSize(800, 600), QSize(1400, 1000)}) {
        SCOPED_TRACE(std::to_string(size.width()));
        window->resize(size);
        settle();
        ASSERT_TRUE(QQuickTest::qWaitForPolish(window));
        int overlapping = 0;
        for (QQuickItem* block : findAll(QStringLiteral("timetableBlock"))) {
            if (!block->isVisible())
                continue;
            QQuickItem* title = findIn(block, QStringLiteral("timetableBlockTitle"));
            EXPECT_FALSE(title->property("truncated").toBool())
                << "\"" << title->property("text").toString().toStdString() << "\" is cut in a " << block->width()
                << " px block";
            if (visibleText(block).contains(tr("时间冲突", "Time conflict")))
                ++overlapping;
        }
        EXPECT_GE(overlapping, 2) << "the demo week's overlapping classes are gone";

        QObject* sideways = findAll(QStringLiteral("weekGridScrollBar")).value(0);
        ASSERT_NE(sideways, nullptr);
        const qreal barSize = sideways->property("size").toReal();
        if (barSize >= 1)
            continue;
        QList<QQuickItem*> hours = findAll(QStringLiteral("weekGridHourLabel"));
        ASSERT_FALSE(hours.isEmpty());
        const qreal axisX = grid->mapToScene(QPointF(0, 0)).x();
        QQuickItem* header = findAll(QStringLiteral("weekDayHeader")).constFirst();
        const qreal headerX = header->mapToScene(QPointF(0, 0)).x();
        sideways->setProperty("position", 1 - barSize);
        waitUntil([&] { return header->mapToScene(QPointF(0, 0)).x() < headerX - 1; },
                  QStringLiteral("the days to scroll sideways"));
        for (QQuickItem* hour : hours)
            EXPECT_DOUBLE_EQ(hour->mapToScene(QPointF(0, 0)).x(), axisX) << hour->property("text").toString().toStdString();
        // Nothing of the days shows through the axis.
        QQuickItem* axis = find(QStringLiteral("weekGridTimeAxis"));
        EXPECT_GT(axis->z(), find(QStringLiteral("weekGridContent"))->z());
        EXPECT_EQ(axis->property("color").value<QColor>().alpha(), 255);
        sideways->setProperty("position", 0.0);
    }
}

// The nearest flickable above the item that scrolls up and down: the page.
QQuickItem* pageScrollerAbove(QQuickItem* item)
{
    for (QQuickItem* up = item; up; up = up->parentItem()) {
        if (up->inherits("QQuickFlickable") && up->property("contentHeight").toReal() > up->height() + 1)
            return up;
    }
    return nullptr;
}

// One notch of a mouse wheel at a point of the window.
void turnWheel(QQuickWindow* window, QPointF at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWheelEvent event(at, window->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    // Real wheel events carry the time they happened; a flickable reads
    // turns that come at one and the same moment as one.
    static QElapsedTimer since;
    if (!since.isValid())
        since.start();
    event.setTimestamp(static_cast<ulong>(since.elapsed()) + 1);
    QCoreApplication::sendEvent(window, &event);
    QCoreApplication::processEvents();
}

// The wheel scrolls the Schedule page wherever the pointer rests over the
// week grid (the hour column, a day column, a class), and
// with Shift it moves the grid sideways where its columns are wider than
// the window.
TEST_P(TimetableViews, TheWheelScrollsThePageOverTheWholeGrid)
{
    openAtMinimumSize();
    openSchedulePage();
    expectWeek("2026-09-14");
    QQuickItem* grid = find(QStringLiteral("weekGrid"));
    QQuickItem* page = pageScrollerAbove(grid->parentItem());
    ASSERT_NE(page, nullptr) << "the Schedule page does not scroll at this size";
    QQuickItem* block = blocksOf(QStringLiteral("MATH 221")).value(0);
    ASSERT_NE(block, nullptr);

    const auto pointOver = [&](QQuickItem* item, qreal x, qreal y) { return item->mapToScene(QPointF(x, y)); };
    const struct {
        const char* where;
        std::function<QPointF()> point;
    } places[] = {
        {"the hour column", [&] { return QPointF(pointOver(grid, 20, 0).x(), pointOver(block, 0, block->height() / 2).y()); }},
        {"a day column", [&] {
             return QPointF(pointOver(grid, grid->width() / 2, 0).x(), pointOver(block, 0, block->height() + 4).y());
         }},
        {"a class", [&] { return pointOver(block, block->width() / 2, block->height() / 2); }},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.where);
        // Bring the spot into the window with the page's top above it.
        QMetaObject::invokeMethod(page, "cancelFlick");
        page->setProperty("contentY", 0.0);
        scrollIntoView(block);
        // The page takes a new turn of the wheel once the last has settled.
        waitUntil([&] { return !page->property("moving").toBool(); }, QStringLiteral("the page to settle"));
        QTest::qWait(300);
        const qreal before = page->property("contentY").toReal();
        const QPointF at = place.point();
        ASSERT_TRUE(QRectF(0, 0, window->width(), window->height()).contains(at));
        turnWheel(window, at);
        waitUntil([&] { return page->property("contentY").toReal() > before + 1; },
                  QStringLiteral("the page to scroll over ") + QLatin1String(place.where));
    }

    // Shift and the wheel move the grid sideways: the class moves left.
    QMetaObject::invokeMethod(page, "cancelFlick");
    scrollIntoView(block);
    const qreal left = block->mapToScene(QPointF(0, 0)).x();
    const qreal top = page->property("contentY").toReal();
    turnWheel(window, pointOver(block, block->width() / 2, block->height() / 2), Qt::ShiftModifier);
    waitUntil([&] { return block->mapToScene(QPointF(0, 0)).x() < left - 1; }, QStringLiteral("the grid to move sideways"));
    EXPECT_EQ(page->property("contentY").toReal(), top) << "Shift and the wheel moved the page up or down";
}

// A hidden course stays hidden in every week of the grid, the weeks the
// engine sends later included.
TEST_P(TimetableViews, AHiddenCourseStaysHiddenInEveryWeek)
{
    useStoreScenario();
    openAtMinimumSize();
    const QString code = QStringLiteral("CHM 135");
    click("sidebarRow-courses");
    click(findIn(find(QStringLiteral("courseCard-") + code), QStringLiteral("hideCourse")));
    waitUntil([&] { return !isShown(QStringLiteral("courseCard-") + code); }, QStringLiteral("the course to leave"));
    settle();
    waitUntil([&] { return !store->loading(); }, QStringLiteral("the reload after hiding"));

    openSchedulePage();
    expectWeek("2026-09-14");
    ASSERT_FALSE(blocksOf(QStringLiteral("MATH 221")).isEmpty());
    EXPECT_TRUE(blocksOf(code).isEmpty()) << "this week";
    for (const char* monday : {"2026-09-21", "2026-09-28", "2026-10-05"}) {
        SCOPED_TRACE(monday);
        click("nextWeekButton");
        expectWeek(monday);
        waitUntil([&] { return !store->weekLoading().weekLoading(); }, QStringLiteral("the week's sessions"));
        settle();
        EXPECT_FALSE(blocksOf(QStringLiteral("MATH 221")).isEmpty()) << "the week shows no classes at all";
        EXPECT_TRUE(blocksOf(code).isEmpty()) << "the hidden course is back";
    }
}

TEST_P(TimetableViews, TodaysClassCardOpensTheClassOnTheTodayPage)
{
    studentFacing = false;
    // 09:30 in Shanghai: the lecture at 10:00 is next.
    clock.setNow(QDateTime(QDate(2026, 9, 14), QTime(1, 30), QTimeZone::utc()));
    openAtMinimumSize();
    waitUntil([&] { return isShown(QStringLiteral("todayClassCard")); }, QStringLiteral("today's class card"));
    const QString card = visibleText(QStringLiteral("todayClassCard"));
    EXPECT_TRUE(card.contains(tr("下一节课", "Next class"))) << card.toStdString();
    EXPECT_TRUE(card.contains(tr("还有 30 分钟", "In 30 min"))) << card.toStdString();
    EXPECT_TRUE(card.contains(QStringLiteral("MATH 221"))) << card.toStdString();
    EXPECT_TRUE(card.contains(QStringLiteral("10:00–11:00"))) << card.toStdString();
    EXPECT_EQ(visibleText(QStringLiteral("todayClassesCount")),
              tr("3 节待上 / 进行中", "3 upcoming / ongoing classes"));
    EXPECT_EQ(findShownWithPrefix(QStringLiteral("todayTimelineClass")).size(), 2);
    saveScreenshot(QStringLiteral("today-classes"));

    // A click anywhere on the card opens its class.
    clickOnPage(QStringLiteral("todayClassCourse"));
    expectMath221Sheet();
    closeSheetWithEscape();

    // A later class of the timeline opens its own session.
    click(findShownWithPrefix(QStringLiteral("todayTimelineClass")).first());
    waitUntil([&] { return isShown(QStringLiteral("classSessionSheet")); }, QStringLiteral("the session sheet"));
    EXPECT_TRUE(visibleText(QStringLiteral("classSessionSheet")).contains(QStringLiteral("CHM 135")));
    click("classSessionDoneButton");
    waitUntil([&] { return !isShown(QStringLiteral("classSessionSheet")); }, QStringLiteral("the sheet to close"));

    // "View requirements" of a class due today opens that class.
    const QList<QQuickItem*> requirements = findShownWithPrefix(QStringLiteral("classRequirementRow"));
    ASSERT_FALSE(requirements.isEmpty()) << "MATH 221's lecture has its quiz today";
    click(requirements.first());
    waitUntil([&] { return isShown(QStringLiteral("classSessionSheet")); }, QStringLiteral("the session sheet"));
    closeSheetWithEscape();

    // Another day's classes in the day view open their sheets too.
    clickOnPage(QStringLiteral("weekStripDay-2"));
    waitUntil([&] { return isShown(QStringLiteral("dayClassRequirements")); }, QStringLiteral("Wednesday's classes"));
    clickOnPage(QStringLiteral("dayClassRequirements"));
    expectMath221Sheet();
    closeSheetWithEscape();
}

TEST_P(TimetableViews, TheStudentTodayPagesNextClassOpensItsSessionSheet)
{
    clock.setNow(QDateTime(QDate(2026, 9, 14), QTime(1, 30), QTimeZone::utc()));
    openAtMinimumSize();
    waitUntil([&] { return isShown(QStringLiteral("fusion-next-class")); }, QStringLiteral("the next class"));
    clickOnPage(QStringLiteral("fusion-next-class"));
    expectMath221Sheet();
    closeSheetWithEscape();
}

TEST_P(TimetableViews, ACoursesUpcomingClassOpensItsSheetAndItsUnmappedRulesCarryTheirCaveats)
{
    // 09:30 in Shanghai: Monday's MATH 221 lecture is still to come.
    clock.setNow(QDateTime(QDate(2026, 9, 14), QTime(1, 30), QTimeZone::utc()));
    openAtMinimumSize();
    click(QStringLiteral("sidebarRow-courses"));
    waitUntil([&] { return isShown(QStringLiteral("coursesPage")); }, QStringLiteral("the Courses page"));
    QQuickItem* card = find(QStringLiteral("courseCard-MATH 221"));
    click(findIn(card, QStringLiteral("courseToggle")));
    waitUntil([&] { return isShown(QStringLiteral("expandedCourse")); }, QStringLiteral("the expanded course"));

    QQuickItem* sources = find(QStringLiteral("unmappedSessionSources"));
    EXPECT_EQ(visibleText(sources),
              tr("来源说明 · 课次与完成待核验", "Source details · class occurrence and completion unverified"));
    click(findIn(sources, QStringLiteral("disclosureToggle")));
    waitUntil([&] { return visibleText(sources).contains(QStringLiteral("缺课补测 Missed lecture quizzes")); },
              QStringLiteral("the unmapped rule"));
    const QString rule = visibleText(sources);
    EXPECT_TRUE(rule.contains(tr("原文日期的时区、提交入口和个人完成情况待核验。",
                                 "The source date's time zone, submission entry, and personal completion are unverified.")))
        << rule.toStdString();
    EXPECT_TRUE(rule.contains(tr("查看来源 ↗", "View source ↗"))) << rule.toStdString();

    click(findShownWithPrefix(QStringLiteral("upcomingClass")).first());
    expectMath221Sheet();
    closeSheetWithEscape();
}

TEST_P(TimetableViews, TheSheetsSourceLinkAndHelpAndTodaysEndedClasses)
{
    // 17:00: Monday's classes have all ended. The internal build's header
    // needs a wider window than the smallest one; its classes are drawn at
    // the smallest size by the test above.
    studentFacing = false;
    openSyncedWindow(GetParam(), confirmedTimetable);
    window->resize(1100, 800);
    waitUntil([&] { return isShown(QStringLiteral("todayClassesEmpty")); }, QStringLiteral("today's empty state"));
    EXPECT_TRUE(visibleText(QStringLiteral("todayClassesEmpty")).contains(tr("今天课程已结束", "Today's classes have ended")));
    QQuickItem* ended = find(QStringLiteral("todayEndedClasses"));
    EXPECT_EQ(visibleText(findIn(ended, QStringLiteral("disclosureToggle"))),
              tr("已结束 · 3 节", "Ended · 3 classes"));
    click(findIn(ended, QStringLiteral("disclosureToggle")));
    waitUntil([&] { return !findShownWithPrefix(QStringLiteral("endedClassRow")).isEmpty(); }, QStringLiteral("the ended rows"));
    EXPECT_EQ(visibleText(findShownWithPrefix(QStringLiteral("endedClassRow")).first()),
              QStringLiteral("10:00  MATH 221 · BA 1130"));
    click(findShownWithPrefix(QStringLiteral("endedClassRow")).first());
    expectMath221Sheet();

    // The item's source opens in the browser; the help opens the guide.
    click(findShownWithPrefix(QStringLiteral("classSessionItemSource")).first());
    ASSERT_EQ(urlOpener.opened.size(), 1);
    EXPECT_EQ(urlOpener.opened.front().scheme(), QStringLiteral("https"));
    EXPECT_TRUE(urlOpener.opened.front().path().endsWith(QStringLiteral("/courses/41021/assignments/syllabus")))
        << urlOpener.opened.front().toString().toStdString();
    // Where no browser opens it, the sheet says so under the link and offers
    // the address to copy.
    {
        FailingBrowserLauncher launcher(urlOpener);
        QQuickItem* source = findShownWithPrefix(QStringLiteral("classSessionItemSource")).first();
        operate(source, ControlInput::Space);
        expectAddressOffered(source->parentItem()->parentItem(), source, urlOpener.opened.front(),
                             ControlInput::ScreenReaderPress);
    }
    click("classSessionHelpButton");
    waitUntil([] { return FernwhistleHelp::shared().window() && FernwhistleHelp::shared().window()->isVisible(); },
              QStringLiteral("the guide"));
    click("classSessionDoneButton");
    waitUntil([&] { return !isShown(QStringLiteral("classSessionSheet")); }, QStringLiteral("the sheet to close"));
    EXPECT_FALSE(store->selectedSession().has_value());
}

TEST_P(TimetableViews, AMeetingWithoutAKnownTimeOpensAsAnUnverifiedClass)
{
    openAtMinimumSize();
    // The student's timetable gains a meeting whose time is not known.
    Json schedule = store->personalSchedule();
    schedule["meetings"].push_back(Json{{"id", "untimed"}, {"course_code", "ENG 140"}, {"meeting_type", "seminar"},
                                        {"section", "LEC0101"}, {"confirmed_by_user", true}});
    store->setPersonalSchedule(schedule);
    openSchedulePage();
    waitUntil([&] { return isShown(QStringLiteral("untimedMeetingCard")); }, QStringLiteral("the untimed meeting"));
    click("untimedMeetingCard");
    waitUntil([&] { return isShown(QStringLiteral("classSessionSheet")); }, QStringLiteral("the session sheet"));
    EXPECT_EQ(stringValue(store->selectedSession()->data, "session_id"), QStringLiteral("unscheduled|untimed"));
    const QString sheet = visibleText(QStringLiteral("classSessionSheet"));
    EXPECT_TRUE(sheet.contains(QStringLiteral("ENG 140"))) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains(tr("按你确认的课表显示；课堂要求尚未核验，不代表没有准备事项。",
                                  "Based on your confirmed schedule. Class requirements are unverified; "
                                  "preparation may still be required.")))
        << sheet.toStdString();
    closeSheetWithEscape();
}

// A class's pills in a lane it shares with another class: the narrowest
// such block (two lanes in the narrowest day column) leaves a pill 53
// points for its label. The label shows its words whole, smaller where a
// word would not fit, never broken in two ("Prepara/tion r…"); with room,
// it keeps its own size.
TEST(SessionPillsInASharedLane, ShowTheirWordsWhole)
{
    struct Case {
        int width;
        bool keepsItsSize;
    };
    const QStringList labels{QStringLiteral("Preparation required"), QStringLiteral("Graded participation"),
                             QStringLiteral("Equipment required"), QStringLiteral("Pre-class quiz"),
                             QStringLiteral("Class quiz"), QStringLiteral("Arrangement updated"),
                             QStringLiteral("Canceled")};
    for (const Case& lane : {Case{57, false}, Case{140, true}}) {
        for (const QString& text : labels) {
            SCOPED_TRACE((QString::number(lane.width) + u' ' + text).toStdString());
            QQmlEngine engine;
            engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
            QQmlComponent component(&engine);
            component.setData(QStringLiteral("import QtQuick\nimport Fernwhistle.Main\n"
                                             "Window { width: %1; height: 200; visible: true\n"
                                             " SessionPills { width: parent.width; compact: true; narrow: true; "
                                             "labels: [\"%2\"] } }")
                                  .arg(lane.width)
                                  .arg(text)
                                  .toUtf8(),
                              QUrl(QStringLiteral("qrc:/session_pills_scene.qml")));
            std::unique_ptr<QObject> object(component.create());
            ASSERT_TRUE(object) << component.errorString().toStdString();
            auto* scene = qobject_cast<QQuickWindow*>(object.get());
            ASSERT_TRUE(QTest::qWaitForWindowExposed(scene));
            QQuickTest::qWaitForPolish(scene);
            QStringList problems = layoutProblems(scene) + shortenedTexts(scene->contentItem());
            EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
            QQuickItem* label = nullptr;
            QList<QQuickItem*> items{scene->contentItem()};
            for (qsizetype i = 0; i < items.size() && !label; ++i) {
                items.append(items.at(i)->childItems());
                if (items.at(i)->inherits("QQuickText") && items.at(i)->isVisible())
                    label = items.at(i);
            }
            ASSERT_TRUE(label);
            EXPECT_EQ(label->property("text").toString(), text);
            const int shownSize = label->property("fontInfo").value<QJSValue>().property("pixelSize").toInt();
            if (lane.keepsItsSize)
                EXPECT_EQ(shownSize, label->property("font").value<QFont>().pixelSize());
            else
                EXPECT_GE(shownSize, 7);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, TimetableViews,
                         ::testing::Values(UILanguage::Chinese, UILanguage::English));

} // namespace
} // namespace fw::test
