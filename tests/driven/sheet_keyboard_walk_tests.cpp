// The sheets and windows a student opens from the main window, and the
// first-run screens, as a student without a mouse and a screen reader's
// user meet them, in both languages: a sheet opened from the keyboard takes
// the focus, Tab and Shift+Tab go round its controls without leaving it for
// the page behind, every stop is named, has a role and an action and shows
// a focus ring, no control is out of reach, and Escape closes the sheet and
// gives the focus back to the control that opened it. The windows (the
// guide, the usage summary) and the first-run screens are walked the same
// way as a whole. Sheets that need a fixture of their own (announcements,
// feedback, usage statistics, grade categories, the timetable review, the
// connection questions) are walked beside their other tests.
#include "support/driven_window.h"
#include "support/keyboard_walk.h"
#include "ui/main/views/main_view.h"
#include "ui/main/views/today_page_model.h"

#include "app/help/fernwhistle_help.h"
#include "app/product/fernwhistle_beta_summary.h"

#include <QTest>

namespace fw::test {
namespace {

class SheetWalk : public DrivenWindowTest, public ::testing::WithParamInterface<UILanguage> {
protected:
    bool chinese() const { return GetParam() == UILanguage::Chinese; }
    QString text(const char* zh, const char* en) const { return QString::fromUtf8(chinese() ? zh : en); }

    static QQuickWindow* waitForWindow(const std::function<QQuickWindow*()>& get, const QString& what)
    {
        if (!QTest::qWaitFor([&] { return get() && get()->isVisible(); }, 60000))
            throw DrivenFailure("waited a minute in vain for " + what.toStdString());
        return get();
    }
};

TEST_P(SheetWalk, TaskDetailFromAFeedRow)
{
    openSyncedWindow(GetParam());
    click(QStringLiteral("sidebarRow-activity"));
    QQuickItem* row = nullptr;
    for (QQuickItem* candidate : findShownWithPrefix(QStringLiteral("activityRow-"))) {
        if (!row && visibleText(candidate).contains(text("查看任务详情", "View task details")))
            row = candidate;
    }
    ASSERT_NE(row, nullptr) << "no feed row links to a task";
    walkSheetFrom(row, QStringLiteral("taskDetailSheet"));
}

TEST_P(SheetWalk, ClassSessionFromTheNextClass)
{
    // 09:30 in Shanghai: Monday's lecture is still to come.
    clock.setNow(QDateTime(QDate(2026, 9, 14), QTime(1, 30), QTimeZone::utc()));
    openSyncedWindow(GetParam(), Json{{"timetable", true}});
    waitUntil([&] { return isShown(QStringLiteral("fusion-next-class")); }, QStringLiteral("the next class"));
    walkSheetFrom(find(QStringLiteral("fusion-next-class")), QStringLiteral("classSessionSheet"));
}

TEST_P(SheetWalk, AssessmentRecordAndTodayLayout)
{
    openSyncedWindow(GetParam());
    parts.mainView->todayPage()->setDetailed(true);
    waitUntil([&] { return isShown(QStringLiteral("fusion-exam-0")); }, QStringLiteral("the first assessment row"));
    walkSheetFrom(find(QStringLiteral("fusion-exam-0")), QStringLiteral("fusion-assessment-sheet"));
    walkSheetFrom(find(QStringLiteral("fusion-customize-layout")), QStringLiteral("fusion-layout-editor"));
}

TEST_P(SheetWalk, SyncDetailsAndCoverageReport)
{
    openSyncedWindow(GetParam());
    click(QStringLiteral("sidebarRow-settings"));
    walkSheetFrom(find(QStringLiteral("headerSyncStatusLabel")), QStringLiteral("syncDetailsTitle"));
    click(findIn(find(QStringLiteral("sourcesGroup")), QStringLiteral("disclosureToggle")));
    waitUntil([&] { return isShown(QStringLiteral("coverageReportLauncher")); }, QStringLiteral("the report launcher"));
    // The sheet reads the saved report after it opens.
    walkSheetFrom(find(QStringLiteral("coverageReportLauncher")), QStringLiteral("coverageReportSheet"),
                  nullptr, [&] { return isShown(QStringLiteral("coverageReportSummary")); });
}

TEST_P(SheetWalk, GuideAndUsageSummaryWindows)
{
    openSyncedWindow(GetParam());
    click(QStringLiteral("sidebarHelpButton"));
    QQuickWindow* guide = waitForWindow([] { return FernwhistleHelp::shared().window(); }, QStringLiteral("the guide"));
    {
        SCOPED_TRACE("guide");
        walkWindow(guide);
    }
    click(find(QStringLiteral("helpBetaSummaryButton"), guide));
    QQuickWindow* summary =
        waitForWindow([] { return FernwhistleBetaSummary::shared().window(); }, QStringLiteral("the usage summary"));
    {
        SCOPED_TRACE("usage summary");
        walkWindow(summary);
    }
}

TEST_P(SheetWalk, FirstLanguageChooserThenFirstRunForm)
{
    project.writeConfig({{"product_name", "Fernwhistle"}});
    openWindow(std::nullopt);
    ASSERT_TRUE(isShown(QStringLiteral("firstLanguageView")));
    {
        SCOPED_TRACE("first-language chooser");
        checkKeyboardWalk(window);
    }
    click(chinese() ? QStringLiteral("chooseChinese") : QStringLiteral("chooseEnglish"));
    waitUntil([&] { return isShown(QStringLiteral("firstRunScreen")); }, QStringLiteral("the first-run form"));
    settle();
    SCOPED_TRACE("first-run form");
    checkKeyboardWalk(window);
}

// The screenshot walk: every page and every sheet above, at the smallest
// window and a large one, each shot checked for text cut without an
// ellipsis and texts drawn over each other.
TEST_P(SheetWalk, EveryPageAndSheetReadsWholeAtBothSizes)
{
    clock.setNow(QDateTime(QDate(2026, 9, 14), QTime(1, 30), QTimeZone::utc()));
    openSyncedWindow(GetParam(), Json{{"timetable", true}});
    for (const char* page : {"today", "courses", "schedule", "activity", "settings"}) {
        click(QStringLiteral("sidebarRow-") + QLatin1String(page));
        settle();
        checkLayoutAndShoot(QStringLiteral("page-") + QLatin1String(page));
    }
    const auto shootSheet = [&](QQuickItem* opener, const QString& inside, const QString& name) {
        click(opener);
        waitUntil([&] { return isShown(inside); }, name);
        settle();
        checkLayoutAndShoot(QStringLiteral("sheet-") + name);
        pressKey(Qt::Key_Escape);
        waitUntil([&] { return !isShown(inside); }, name + QStringLiteral(" closed"));
    };

    click(QStringLiteral("sidebarRow-activity"));
    QQuickItem* row = nullptr;
    for (QQuickItem* candidate : findShownWithPrefix(QStringLiteral("activityRow-"))) {
        if (!row && visibleText(candidate).contains(text("查看任务详情", "View task details")))
            row = candidate;
    }
    ASSERT_NE(row, nullptr) << "no feed row links to a task";
    shootSheet(row, QStringLiteral("taskDetailSheet"), QStringLiteral("task-detail"));

    click(QStringLiteral("sidebarRow-today"));
    waitUntil([&] { return isShown(QStringLiteral("fusion-next-class")); }, QStringLiteral("the next class"));
    shootSheet(find(QStringLiteral("fusion-next-class")), QStringLiteral("classSessionSheet"),
               QStringLiteral("class-session"));
    shootSheet(find(QStringLiteral("fusion-customize-layout")), QStringLiteral("fusion-layout-editor"),
               QStringLiteral("today-layout"));
    parts.mainView->todayPage()->setDetailed(true);
    waitUntil([&] { return isShown(QStringLiteral("fusion-exam-0")); }, QStringLiteral("the first assessment row"));
    shootSheet(find(QStringLiteral("fusion-exam-0")), QStringLiteral("fusion-assessment-sheet"),
               QStringLiteral("assessment"));

    click(QStringLiteral("sidebarRow-settings"));
    shootSheet(find(QStringLiteral("headerSyncStatusLabel")), QStringLiteral("syncDetailsTitle"),
               QStringLiteral("sync-details"));
    click(findIn(find(QStringLiteral("sourcesGroup")), QStringLiteral("disclosureToggle")));
    waitUntil([&] { return isShown(QStringLiteral("coverageReportLauncher")); }, QStringLiteral("the report launcher"));
    click(QStringLiteral("coverageReportLauncher"));
    waitUntil([&] { return isShown(QStringLiteral("coverageReportSummary")); }, QStringLiteral("the coverage report"));
    checkLayoutAndShoot(QStringLiteral("sheet-coverage-report"));
    pressKey(Qt::Key_Escape);

    click(QStringLiteral("sidebarHelpButton"));
    QQuickWindow* guide = waitForWindow([] { return FernwhistleHelp::shared().window(); }, QStringLiteral("the guide"));
    checkLayoutAndShoot(QStringLiteral("window-guide"), guide);
    click(find(QStringLiteral("helpBetaSummaryButton"), guide));
    QQuickWindow* summary =
        waitForWindow([] { return FernwhistleBetaSummary::shared().window(); }, QStringLiteral("the usage summary"));
    checkLayoutAndShoot(QStringLiteral("window-usage-summary"), summary);
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, SheetWalk, ::testing::Values(UILanguage::Chinese, UILanguage::English),
                         [](const auto& info) { return info.param == UILanguage::Chinese ? "Chinese" : "English"; });

} // namespace
} // namespace fw::test
