#include "support/page_and_sheet_walk.h"

#include "app/help/fernwhistle_help.h"
#include "app/product/fernwhistle_beta_summary.h"
#include "ui/main/views/main_view.h"
#include "ui/main/views/today_page_model.h"

#include <QTest>

namespace fw::test {

QQuickWindow* PageAndSheetWalkTest::waitForWindow(const std::function<QQuickWindow*()>& get, const QString& what)
{
    if (!QTest::qWaitFor([&] { return get() && get()->isVisible(); }, 60000))
        throw DrivenFailure("waited a minute in vain for " + what.toStdString());
    return get();
}

void PageAndSheetWalkTest::sheetStop(const WalkChecks& checks, QQuickItem* opener, const QString& inside,
                                     const QString& name, const std::function<bool()>& ready)
{
    click(opener);
    waitUntil([&] { return isShown(inside) && (!ready || ready()); }, name);
    settle();
    const WalkStop stop{WalkStop::Kind::Sheet, name, inside, window};
    checks.shown(stop);
    pressKey(Qt::Key_Escape);
    waitUntil([&] { return !isShown(inside); }, name + QStringLiteral(" closed"));
    if (checks.sheetClosed)
        checks.sheetClosed(stop);
}

void PageAndSheetWalkTest::walkEveryPageAndSheet(UILanguage language, const WalkChecks& checks)
{
    // 09:30 in Shanghai: Monday's lecture is still to come.
    clock.setNow(QDateTime(QDate(2026, 9, 14), QTime(1, 30), QTimeZone::utc()));
    openSyncedWindow(language, Json{{"timetable", true}});
    for (const char* page : {"today", "courses", "schedule", "activity", "settings"}) {
        click(QStringLiteral("sidebarRow-") + QLatin1String(page));
        settle();
        checks.shown({WalkStop::Kind::Page, QLatin1String(page), {}, window});
    }

    click(QStringLiteral("sidebarRow-activity"));
    const QString linksToTask = language == UILanguage::Chinese ? QStringLiteral("查看任务详情")
                                                                : QStringLiteral("View task details");
    QQuickItem* row = nullptr;
    for (QQuickItem* candidate : findShownWithPrefix(QStringLiteral("activityRow-"))) {
        if (!row && visibleText(candidate).contains(linksToTask))
            row = candidate;
    }
    if (!row)
        throw DrivenFailure("no feed row links to a task");
    sheetStop(checks, row, QStringLiteral("taskDetailSheet"), QStringLiteral("task-detail"));

    click(QStringLiteral("sidebarRow-today"));
    waitUntil([&] { return isShown(QStringLiteral("fusion-next-class")); }, QStringLiteral("the next class"));
    sheetStop(checks, find(QStringLiteral("fusion-next-class")), QStringLiteral("classSessionSheet"),
              QStringLiteral("class-session"));
    sheetStop(checks, find(QStringLiteral("fusion-customize-layout")), QStringLiteral("fusion-layout-editor"),
              QStringLiteral("today-layout"));
    parts.mainView->todayPage()->setDetailed(true);
    waitUntil([&] { return isShown(QStringLiteral("fusion-exam-0")); }, QStringLiteral("the first assessment row"));
    checks.shown({WalkStop::Kind::ChangedPage, QStringLiteral("today-detailed"), {}, window});
    sheetStop(checks, find(QStringLiteral("fusion-exam-0")), QStringLiteral("fusion-assessment-sheet"),
              QStringLiteral("assessment"));

    click(QStringLiteral("sidebarRow-settings"));
    sheetStop(checks, find(QStringLiteral("headerSyncStatusLabel")), QStringLiteral("syncDetailsTitle"),
              QStringLiteral("sync-details"));
    click(findIn(find(QStringLiteral("sourcesGroup")), QStringLiteral("disclosureToggle")));
    waitUntil([&] { return isShown(QStringLiteral("coverageReportLauncher")); }, QStringLiteral("the report launcher"));
    checks.shown({WalkStop::Kind::ChangedPage, QStringLiteral("settings-sources-open"), {}, window});
    // The sheet reads the saved report after it opens.
    sheetStop(checks, find(QStringLiteral("coverageReportLauncher")), QStringLiteral("coverageReportSheet"),
              QStringLiteral("coverage-report"), [&] { return isShown(QStringLiteral("coverageReportSummary")); });

    click(QStringLiteral("sidebarHelpButton"));
    QQuickWindow* guide = waitForWindow([] { return FernwhistleHelp::shared().window(); }, QStringLiteral("the guide"));
    settle();
    checks.shown({WalkStop::Kind::Window, QStringLiteral("guide"), {}, guide});
    click(find(QStringLiteral("helpBetaSummaryButton"), guide));
    QQuickWindow* summary =
        waitForWindow([] { return FernwhistleBetaSummary::shared().window(); }, QStringLiteral("the usage summary"));
    settle();
    checks.shown({WalkStop::Kind::Window, QStringLiteral("usage-summary"), {}, summary});
    summary->close();
    guide->close();
}

} // namespace fw::test
