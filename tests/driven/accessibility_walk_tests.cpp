// Every page, sheet and window as a screen reader presents it, in both
// languages (accessibility_check.h: names, sheets named by their titles,
// one name per target, greyed-out controls announced as such, every text
// reachable), each course's hide button naming its course, and scroll bars
// reporting how far their view is scrolled. The surfaces are those the
// screenshot walk opens, opened the same way (page_and_sheet_walk.h), the
// ones with a setup of their own (first run, announcements, feedback,
// grade and timetable sheets, the open dialog) included. A window the
// student closed leaves nothing a screen reader takes for shown.
#include "support/accessibility_check.h"
#include "support/loopback_http_server.h"
#include "support/page_and_sheet_walk.h"

#include "app/help/fernwhistle_help.h"
#include "product/services/announcements/product_announcements.h"
#include "ui/main/views/product/product_announcement_window.h"

#include <QAccessible>
#include <QTest>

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

// The controls of a course's grades that every open course card has.
const QStringList kEveryCoursesControls = {
    QStringLiteral("gradePerformancePanel"), QStringLiteral("gradeExplanationToggle"), QStringLiteral("gradeSourceLink"),
    QStringLiteral("externalGradeVisit"),    QStringLiteral("confirmGradeCategories"),
};

// The visible controls below the item as a screen reader reaches them.
void collectControls(QQuickItem* item, QList<QQuickItem*>& into)
{
    if (!item->isVisible())
        return;
    if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(item)) {
        const QAccessible::Role role = face->role();
        if (role == QAccessible::Button || role == QAccessible::Link || role == QAccessible::CheckBox)
            into.append(item);
    }
    for (QQuickItem* child : item->childItems())
        collectControls(child, into);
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
    // Today, then each other day of the week as the date strip shows it
    // (a day lists its tasks, each with its details and source), then
    // back to today.
    void readTodayAndItsWeek()
    {
        read(QStringLiteral("page today"));
        click(findIn(find(QStringLiteral("fusion-dates")), QStringLiteral("disclosureToggle")));
        // The fake clock's day is Monday, the strip's first cell.
        for (int day = 1; day < 7; ++day) {
            click(QStringLiteral("weekStripDay-%1").arg(day));
            waitUntil([&] { return isShown(QStringLiteral("dayCoverage")); }, QStringLiteral("the day view"));
            settle();
            read(QStringLiteral("page today, day %1 of the week").arg(day));
        }
        click(QStringLiteral("weekStripDay-0"));
        waitUntil([&] { return !isShown(QStringLiteral("dayCoverage")); }, QStringLiteral("today again"));
        click(findIn(find(QStringLiteral("fusion-dates")), QStringLiteral("disclosureToggle")));
        settle();
    }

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
        // Inside each card, how its grades are calculated and what each
        // platform shows: the open explanation cites one syllabus for every
        // category, and every open card has its platforms' groups.
        for (int index = 0; index < cards.size(); ++index) {
            QQuickItem* card = findShownWithPrefix(QStringLiteral("courseCard-")).at(index);
            QList<QQuickItem*> toggles;
            for (QQuickItem* toggle : findAll(QStringLiteral("gradeExplanationToggle")))
                toggles.append(toggle);
            for (QQuickItem* group : findAll(QStringLiteral("externalGradeGroup")))
                toggles.append(findIn(group, QStringLiteral("disclosureToggle")));
            for (QQuickItem* toggle : std::as_const(toggles)) {
                if (toggle->isVisible() && card->isAncestorOf(toggle)
                    && accessible(toggle)->state().collapsed) {
                    click(toggle);
                    settle();
                }
            }
        }
        read(QStringLiteral("page courses, every card open"));
        // The controls every open card's grades have say their course: the
        // performance panel, the explanation and its source links, the
        // platforms' groups and links.
        for (QQuickItem* card : findShownWithPrefix(QStringLiteral("courseCard-"))) {
            const QString code = card->objectName().mid(QStringLiteral("courseCard-").size());
            QList<QQuickItem*> controls;
            for (QQuickItem* grades : findAll(QStringLiteral("courseGrades"))) {
                if (card->isAncestorOf(grades))
                    collectControls(grades, controls);
            }
            for (QQuickItem* control : std::as_const(controls)) {
                if (!kEveryCoursesControls.contains(control->objectName()))
                    continue;
                const QString name = accessible(control)->text(QAccessible::Name);
                if (!name.contains(code))
                    problems.append(QStringLiteral("page courses: \"") + name + QStringLiteral("\" in the grades of ")
                                    + code + QStringLiteral(" does not name its course"));
            }
        }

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
        else if (stop.kind == WalkStop::Kind::Page && stop.name == QStringLiteral("today"))
            readTodayAndItsWeek();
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

// The guide, feedback and announcements windows, each opened and closed
// with Escape: the program keeps them for the next showing, and a screen
// reader's review must not land in one of them while it is gone.
class ClosedWindows : public DrivenWindowTest, public ::testing::WithParamInterface<UILanguage> {
protected:
    void SetUp() override
    {
        DrivenWindowTest::SetUp();
        const Json notice = {{"id", "notice1"}, {"kind", "notice"}, {"importance", "normal"},
                             {"title", {{"zh-Hans", "中文标题"}, {"en", "English title"}}},
                             {"body", {{"zh-Hans", "中文正文"}, {"en", "English body"}}},
                             {"published_at", "2026-09-10T00:00:00Z"}, {"expires_at", "2026-10-01T00:00:00Z"},
                             {"min_version", "0.0.1"}};
        const QByteArray feed = QByteArray::fromStdString(Json{{"schema", 1}, {"items", Json::array({notice})}}.dump());
        server.setHandler([feed](const HttpRequest&) { return HttpAnswer::of(200, feed); });
        AnnouncementDeployment deployment;
        deployment.source_url = server.url(QStringLiteral("/feed.json"));
        deployment.enabled = true;
        deployment.localFixture = true;
        announcements = std::make_unique<ProductAnnouncements>(
            deployment, project.filePath(QStringLiteral("data/product_announcements")), QStringLiteral("1.0.0"), 1,
            clock, [] { return 0.0; }, false);
        ProductAnnouncements::setCurrent(announcements.get());
    }

    void TearDown() override
    {
        DrivenWindowTest::TearDown();
        ProductAnnouncements::setCurrent(nullptr);
        announcements.reset();
    }

    // Reads the open window as a screen reader does, then closes it with
    // Escape and reads it again: what it reported shown while open must
    // all be gone.
    void openReadAndClose(QQuickWindow* other, const QString& name)
    {
        other->requestActivate();
        if (!QTest::qWaitForWindowActive(other, 60000))
            throw DrivenFailure(name.toStdString() + " never became active");
        settle();
        EXPECT_FALSE(showingInAccessibilityTree(other).isEmpty()) << name.toStdString() << " shows nothing while open";
        pressKey(Qt::Key_Escape, Qt::NoModifier, other);
        waitUntil([&] { return !other->isVisible(); }, name + QStringLiteral(" to close"));
        settle();
        const QStringList left = showingInAccessibilityTree(other);
        EXPECT_TRUE(left.isEmpty()) << name.toStdString() << " closed, yet " << left.size()
                                    << " of its nodes report showing:\n" << left.join(u'\n').toStdString();
    }

    LoopbackHttpServer server;
    std::unique_ptr<ProductAnnouncements> announcements;
};

TEST_P(ClosedWindows, LeaveNothingShowingToAScreenReader)
{
    openSyncedWindow(GetParam());
    announcements->checkNow(true);
    waitUntil([&] { return !announcements->checking(); }, "the announcement check");
    ASSERT_EQ(announcements->status(), QStringLiteral("ready"));

    click("sidebarHelpButton");
    waitUntil([] { return FernwhistleHelp::shared().window() && FernwhistleHelp::shared().window()->isVisible(); },
              "the guide");
    openReadAndClose(FernwhistleHelp::shared().window(), QStringLiteral("the guide"));

    openReadAndClose(openFeedback(), QStringLiteral("the feedback window"));

    click("sidebarRow-settings");
    click("announcementsSettingsButton");
    const auto announcementsWindow = [] { return ProductAnnouncementWindow::shared().window(); };
    waitUntil([&] { return announcementsWindow() && isShown("announcementCard-notice1", announcementsWindow()); },
              "the announcements window");
    openReadAndClose(announcementsWindow(), QStringLiteral("the announcements window"));

    // The main window, still open, still reads as shown.
    EXPECT_FALSE(showingInAccessibilityTree(window).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, ClosedWindows, ::testing::Values(UILanguage::Chinese, UILanguage::English),
                         [](const auto& info) { return info.param == UILanguage::Chinese ? "Chinese" : "English"; });

} // namespace
} // namespace fw::test
