// The first-value header of the internal build's Today page: the primary
// action's button opens the task's page only on the school's own Canvas,
// through the URL opener, and otherwise the task's detail. Between the card
// and the week's glance, the task source coverage of every course: the
// sources the sync found wanting, each with its official page, or, when the
// engine wrote no coverage at all, that the sources still await
// verification. In both languages at the smallest window, the coverage also
// wide.
#include "support/driven_window.h"

#include "core/academic_calendar.h"
#include "ui/main/views/main_view.h"

#include <QAccessible>
#include <QSize>

namespace fw::test {
namespace {

class FirstValueHeader : public DrivenWindowTest, public ::testing::WithParamInterface<UILanguage> {
protected:
    FirstValueHeader() { studentFacing = false; }

    // The demo school's sync, then the window over a project whose Canvas
    // address is the given one.
    void openWithCanvas(const char* canvasBaseURL)
    {
        // A sync a minute before the window's clock, so Canvas items count
        // as freshly read.
        ASSERT_EQ(runStandIn(Json{{"now", "2026-09-14T08:59:00Z"}}).exitStatus, 0);
        Json config = project.readJson(QStringLiteral("config.json"));
        config["canvas_base_url"] = canvasBaseURL;
        project.writeConfig(config);
        openWindow(GetParam());
        window->resize(700, 500);
    }
    const FirstValueSnapshot& snapshot() { return parts.mainView->firstValue()->snapshot(); }

    bool chinese() const { return GetParam() == UILanguage::Chinese; }
    QString text(const char* zh, const char* en) const { return QString::fromUtf8(chinese() ? zh : en); }
    static QRectF sceneRect(QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

    // At the smallest and at a wide window: the notice stands below the card
    // and above the week's glance, and a reviewer gets its picture.
    void checkPlacementAndSave(const QString& name)
    {
        for (const QSize size : {QSize(700, 500), QSize(1400, 900)}) {
            window->resize(size);
            settle();
            QQuickItem* coverage = find(QStringLiteral("firstValueCoverage"));
            const QRectF card = sceneRect(find(QStringLiteral("firstValueCard")));
            const QRectF notice = sceneRect(coverage);
            const QRectF week = sceneRect(find(QStringLiteral("firstValueWeek")));
            EXPECT_GT(notice.height(), 0) << size.width();
            EXPECT_LE(card.bottom(), notice.top()) << size.width();
            EXPECT_LE(notice.bottom(), week.top()) << size.width();
            EXPECT_LE(notice.right(), window->width()) << "the notice fits the window at " << size.width();
            scrollIntoView(coverage);
            settle();
            saveScreenshot(QStringLiteral("%1-%2x%3").arg(name).arg(size.width()).arg(size.height()));
        }
    }
    QQuickItem* coverageToggle()
    {
        return findIn(findIn(find(QStringLiteral("firstValueCoverage")), QStringLiteral("coverageDisclosure")),
                      QStringLiteral("disclosureToggle"));
    }
};

TEST_P(FirstValueHeader, ThePrimaryTaskOpensOnTheSchoolsCanvas)
{
    openWithCanvas("https://canvas.demo-university.example");
    ASSERT_TRUE(snapshot().primary) << "the demo school has a primary action";
    ASSERT_EQ(snapshot().primary->kind, QStringLiteral("task"));
    const QString link = stringValue(snapshot().primary->item, "canvas_url");
    ASSERT_FALSE(link.isEmpty());
    EXPECT_TRUE(visibleText(QStringLiteral("firstValueTitle")).contains(stringValue(snapshot().primary->item, "title")));

    click(QStringLiteral("firstValuePrimary"));
    waitUntil([&] { return !urlOpener.opened.isEmpty(); }, QStringLiteral("the Canvas page opened"));
    EXPECT_EQ(urlOpener.opened, (QList<QUrl>{QUrl(link)}));
    EXPECT_FALSE(store->selectedTask().has_value());
}

TEST_P(FirstValueHeader, APrimaryTaskLinkOnAnotherHostOpensTheTaskDetailInstead)
{
    openWithCanvas("https://canvas.other-school.example");
    ASSERT_TRUE(snapshot().primary);
    click(QStringLiteral("firstValuePrimary"));
    waitUntil([&] { return parts.mainView->taskDetail()->isOpen(); }, QStringLiteral("the task detail sheet"));
    EXPECT_TRUE(urlOpener.opened.isEmpty());
    EXPECT_EQ(store->selectedTask()->data, snapshot().primary->item);
}

TEST_P(FirstValueHeader, UnderTheCardTheSourcesTheSyncFoundWantingOfferTheirOfficialPages)
{
    openWithCanvas("https://canvas.demo-university.example");
    QQuickItem* coverage = find(QStringLiteral("firstValueCoverage"));
    // The demo's Mathmatize sign-in has expired; every other source is read.
    EXPECT_EQ(visibleText(coverageToggle()),
              text("1 个重要来源需要确认 · 查看", "1 important source needs review · view"));
    EXPECT_FALSE(isShown(QStringLiteral("coverageVerifiedLine")));
    click(coverageToggle());
    waitUntil([&] { return visibleText(coverage).contains(QStringLiteral("STA 247")); }, QStringLiteral("the courses behind the notice"));
    EXPECT_EQ(visibleText(findIn(coverage, QStringLiteral("coverageCourse-0"))),
              QStringLiteral("STA 247\nMathmatize\n登录已过期，请重新连接\nMathmatize 课程页面"));
    EXPECT_THROW(findIn(coverage, QStringLiteral("coverageCourse-1")), DrivenFailure) << "other courses are verified";
    EXPECT_THROW(findIn(coverage, QStringLiteral("coverageExpiryNotice")), DrivenFailure) << "the coverage is fresh";
    checkPlacementAndSave(QStringLiteral("first-value-coverage"));

    click(findIn(findIn(coverage, QStringLiteral("coverageCourse-0")), QStringLiteral("officialFallbackLink")));
    waitUntil([&] { return !urlOpener.opened.isEmpty(); }, QStringLiteral("the official page to open"));
    EXPECT_EQ(urlOpener.opened, (QList<QUrl>{QUrl(QStringLiteral("https://www.mathmatize.com/courses/41502"))}));
    EXPECT_FALSE(store->selectedTask().has_value()) << "the link opens the page, not the task";
}

TEST_P(FirstValueHeader, WithoutACoverageDocumentTheSourcesAwaitVerification)
{
    ASSERT_EQ(runStandIn(Json{{"now", "2026-09-14T08:59:00Z"}}).exitStatus, 0);
    // An engine that wrote its sync status but no task source coverage.
    Json status = project.readJson(QStringLiteral("data/sync_status.json"));
    ASSERT_TRUE(status.contains("task_source_coverage"));
    status.erase("task_source_coverage");
    project.writeJson(QStringLiteral("data/sync_status.json"), status);
    openWindow(GetParam());
    window->resize(700, 500);

    QQuickItem* coverage = find(QStringLiteral("firstValueCoverage"));
    EXPECT_EQ(visibleText(coverageToggle()),
              text("任务来源等待核验 · 查看", "Task sources await verification · view"));
    EXPECT_FALSE(isShown(QStringLiteral("coverageVerifiedLine")));
    // The notice accompanies a card, not an empty list: no empty state.
    EXPECT_THROW(findIn(coverage, QStringLiteral("coverageEmptyState")), DrivenFailure);
    click(coverageToggle());
    waitUntil([&] { return isShown(QStringLiteral("coverageExpiryNotice")); }, QStringLiteral("the notice opened"));
    // Opened, it holds the expiry notice and nothing else: no course, no source.
    EXPECT_EQ(visibleText(findIn(coverage, QStringLiteral("coverageDisclosure"))),
              text("任务来源等待核验 · 查看\n最近核验已过期，等待同步更新。已知任务仍保留。",
                   "Task sources await verification · view\n"
                   "Verification has expired and awaits a fresh sync. Known tasks are retained."));
    checkPlacementAndSave(QStringLiteral("first-value-no-coverage"));
}

// The student opens the week's glance on today and chooses an action of
// another day: the date bar and the day view then show that action's day,
// and the header about today gives way to it. A choice answered by the
// header itself going away (the selection changes what the page shows)
// must still land on the day that was chosen, by mouse, keyboard and
// screen reader alike.
TEST_P(FirstValueHeader, AWeekRowChosenShowsItsOwnDayInPlaceOfToday)
{
    openWithCanvas("https://canvas.demo-university.example");
    window->resize(1000, 800);
    const AcademicCalendar calendar = AcademicCalendar::forClock(clock);
    const QList<FocusAction> week = snapshot().week;
    ASSERT_FALSE(week.isEmpty()) << "the demo school has actions left this week";
    const auto dayOf = [&](const QDateTime& moment) { return moment.toTimeZone(clock.timeZone()).date(); };
    const QDate monday = dayOf(clock.now()).addDays(1 - dayOf(clock.now()).dayOfWeek());
    QQuickItem* weekGlance = find(QStringLiteral("firstValueWeek"));

    enum class Way { Mouse, Keyboard, ScreenReader };
    for (const Way way : {Way::Mouse, Way::Keyboard, Way::ScreenReader}) {
        SCOPED_TRACE(static_cast<int>(way));
        const int row = static_cast<int>(way) % static_cast<int>(week.size());
        const QDate target = dayOf(week[row].when);
        // Back to today, where the header stands.
        const int today = static_cast<int>(monday.daysTo(dayOf(clock.now())));
        click(QStringLiteral("weekStripDay-%1").arg(today));
        waitUntil([&] { return isShown(QStringLiteral("firstValueWeek")); }, QStringLiteral("today's header"));
        weekGlance = find(QStringLiteral("firstValueWeek"));

        const QString rowName = QStringLiteral("firstValueWeekRow-%1").arg(row);
        if (!isShown(rowName))
            click(findIn(weekGlance, QStringLiteral("disclosureToggle")));
        waitUntil([&] { return isShown(rowName); }, QStringLiteral("the week's glance opened"));
        QQuickItem* choice = findIn(weekGlance, rowName);
        switch (way) {
        case Way::Mouse:
            click(choice);
            break;
        case Way::Keyboard:
            for (int presses = 0; !choice->hasActiveFocus() && presses < 200; ++presses)
                pressKey(Qt::Key_Tab);
            ASSERT_TRUE(choice->hasActiveFocus()) << "Tab never reaches the week's row";
            pressKey(Qt::Key_Space);
            break;
        case Way::ScreenReader:
            QAccessibleInterface* button = accessible(choice);
            ASSERT_NE(button, nullptr);
            ASSERT_NE(button->actionInterface(), nullptr);
            button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            break;
        }

        const QString shown = target.toString(Qt::ISODate);
        waitUntil([&] { return visibleText(QStringLiteral("dateField")) == shown; }, QStringLiteral("the chosen day ") + shown);
        settle();
        EXPECT_TRUE(calendar.isSameDay(store->selectedDate(), week[row].when));
        if (!calendar.isToday(week[row].when, clock.now())) {
            EXPECT_FALSE(isShown(QStringLiteral("firstValueCard"))) << "today's header over another day";
        }
        const QString selectedCell = accessible(find(QStringLiteral("weekStripDay-%1").arg(monday.daysTo(target))))
                                         ->text(QAccessible::Name);
        EXPECT_TRUE(selectedCell.endsWith(text(" 已选中", " selected"))) << selectedCell.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, FirstValueHeader, ::testing::Values(UILanguage::Chinese, UILanguage::English),
                         [](const auto& info) { return info.param == UILanguage::Chinese ? "Chinese" : "English"; });

} // namespace
} // namespace fw::test
