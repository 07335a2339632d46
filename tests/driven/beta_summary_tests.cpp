// The local seven-day beta record as a student lives it: a week of opening
// the program on the fake clock, switching pages and syncing, then the
// summary window the guide opens, its figures and its exported page. Both
// languages.
#include "support/driven_window.h"

#include <QRegularExpression>
#include <QTest>
#include <QtQuickTest/quicktest.h>
#include <QTemporaryDir>

#include "app/help/fernwhistle_help.h"
#include "app/product/fernwhistle_beta_summary.h"
#include "platform/serial_queue.h"
#include "product/beta_usage_store.h"
#include "ui/main/views/main_view.h"

#include <QAccessibleActionInterface>
#include <QDir>
#include <QFile>

namespace fw::test {
namespace {

const QTimeZone kShanghai("Asia/Shanghai");

class BetaSummary : public DrivenWindowTest, public ::testing::WithParamInterface<UILanguage> {
protected:
    bool chinese() const { return GetParam() == UILanguage::Chinese; }
    QString usageFile(const QString& name) const { return project.filePath(QStringLiteral("data/beta_telemetry/") + name); }

    // A day of use: the student opens Courses, then comes back to Today.
    // The summary as a student reaches it: the guide, then its summary button.
    QQuickWindow* openSummaryFromTheGuide()
    {
        click("sidebarHelpButton");
        waitUntil([] { return FernwhistleHelp::shared().window() && FernwhistleHelp::shared().window()->isVisible(); },
                  "the guide");
        click(find("helpBetaSummaryButton", FernwhistleHelp::shared().window()));
        waitUntil([] { return FernwhistleBetaSummary::shared().window() && FernwhistleBetaSummary::shared().window()->isVisible(); },
                  "the summary window");
        return FernwhistleBetaSummary::shared().window();
    }

    void useOn(const QDate& day, QTime time = QTime(10, 0))
    {
        clock.setNow(QDateTime(day, time, kShanghai));
        click("sidebarRow-courses");
        click("sidebarRow-today");
        settle();
    }
    void appendReceipt(const QString& id, const QDate& day, bool success)
    {
        QFile file(usageFile(QStringLiteral("sync-events.jsonl")));
        ASSERT_TRUE(file.open(QIODevice::Append));
        const Json receipt{{"id", id.toStdString()},
                           {"at", double(QDateTime(day, QTime(12, 0), kShanghai).toSecsSinceEpoch())},
                           {"kind", "fast"},
                           {"success", success}};
        file.write(QByteArray::fromStdString(receipt.dump()) + '\n');
    }
    static void settle()
    {
        betaUsageQueue().waitForIdle();
        DrivenWindowTest::settle();
        QCoreApplication::processEvents();
    }
    QStringList rowTexts(QQuickWindow* summary) const
    {
        QStringList rows;
        for (QQuickItem* row : findShownWithPrefix(QStringLiteral("betaSummaryRow-"), summary))
            rows.append(visibleText(row).replace(QLatin1Char('\n'), QStringLiteral(" = ")));
        return rows;
    }
};

TEST_P(BetaSummary, AWeekOfUseGivesTheSevenDaySummary)
{
    // A sync a minute before the window's clock, so its Canvas items count
    // as current and the Today page has a primary action.
    openSyncedWindow(GetParam(), Json{{"now", "2026-09-14T08:59:00Z"}});
    settle();
    // The first Today page the student opens with reliable information
    // starts the window, for a profile that existed before this run.
    waitUntil([&] { return QFile::exists(usageFile(QStringLiteral("state.json"))); }, "the usage record");
    const QDate first(2026, 9, 14);
    // The first day a few minutes after the sync, while it is current.
    useOn(first, QTime(17, 5));
    for (int day = 1; day < 7; ++day)
        useOn(first.addDays(day));
    appendReceipt(QStringLiteral("6F1C0C4E-9A43-4A8B-9E0B-1D2C3B4A5F60"), first.addDays(2), true);
    appendReceipt(QStringLiteral("6F1C0C4E-9A43-4A8B-9E0B-1D2C3B4A5F61"), first.addDays(3), false);
    appendReceipt(QStringLiteral("6F1C0C4E-9A43-4A8B-9E0B-1D2C3B4A5F61"), first.addDays(3), false);
    // After the seventh day nothing counts any more.
    useOn(first.addDays(7));
    clock.setNow(QDateTime(first.addDays(6), QTime(20, 0), kShanghai));

    QQuickWindow* summary = openSummaryFromTheGuide();
    settle();
    EXPECT_EQ(summary->title(), chinese() ? QStringLiteral("7 天 Beta 使用摘要") : QStringLiteral("7-day Beta usage summary"));

    // Every day counted once, whatever else happened that day; the demo
    // school's Mathmatize sign-in expired, one problem for the student.
    const QStringList expected = chinese()
        ? QStringList{QStringLiteral("测试进度 = 第 7 / 7 天"), QStringLiteral("已使用 = 7 / 7 天"),
                      QStringLiteral("Today 打开 = 7 次"), QStringLiteral("打开当前重点 = 0 次"),
                      QStringLiteral("打开官方来源 = 0 次"), QStringLiteral("同步成功 = 1 次"),
                      QStringLiteral("同步失败 = 1 次"), QStringLiteral("需要本人处理来源 = 1 次"),
                      QStringLiteral("首次获得可靠信息 = 不适用 · 已有配置")}
        : QStringList{QStringLiteral("Test progress = Day 7 / 7"), QStringLiteral("Active days = 7 / 7 days"),
                      QStringLiteral("Today opens = 7 times"), QStringLiteral("Primary action opens = 0 times"),
                      QStringLiteral("Official source opens = 0 times"), QStringLiteral("Successful syncs = 1 times"),
                      QStringLiteral("Failed syncs = 1 times"), QStringLiteral("Source attention incidents = 1 times"),
                      QStringLiteral("Time to first reliable information = N/A · existing profile")};
    waitUntil([&] { return rowTexts(summary) == expected; },
              QStringLiteral("the week's figures, shown: ") + rowTexts(summary).join(QStringLiteral("; ")));
    const QString participant = visibleText(find("betaSummaryParticipant", summary));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^(参与者：|Participant: )FW-BETA-[A-F0-9]{12}$")).match(participant).hasMatch())
        << participant.toStdString();
    EXPECT_TRUE(windowText(summary).contains(chinese() ? QStringLiteral("开始：2026-09-14   结束：2026-09-20")
                                                       : QStringLiteral("Started: 2026-09-14   Ends: 2026-09-20")));

    // The summary with its figures as a keyboard reaches it: the export
    // button on the walk, named and ringed.
    walkWindow(summary);

    // The export writes the page the student can send.
    QTemporaryDir target;
    QString proposed;
    parts.mainView->betaUsage()->chooseSaveFile = [&](const SaveFileRequest& request, FileChooserAnswer answer) {
        proposed = request.proposedName;
        answer(target.filePath(request.proposedName));
    };
    click(find("betaExportButton", summary));
    const QString exported = chinese() ? QStringLiteral("已导出本地 HTML。由你自行发送，不会自动上传。")
                                       : QStringLiteral("Local HTML exported. You decide whether to share it; nothing is "
                                                        "uploaded automatically.");
    waitUntil([&] { return isShown("betaExportMessage", summary) && visibleText(find("betaExportMessage", summary)) == exported; },
              "the export message");
    EXPECT_EQ(QStringLiteral("Fernwhistle_Beta_Summary_") + participant.section(QLatin1Char(' '), -1).section(QChar(0xFF1A), -1)
                  + QStringLiteral(".html"),
              proposed);
    QFile page(target.filePath(proposed));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    EXPECT_TRUE(html.contains(chinese() ? QStringLiteral("<tr><th>已使用</th><td>7 / 7 天</td></tr>")
                                        : QStringLiteral("<tr><th>Active days</th><td>7 / 7 days</td></tr>")))
        << html.toStdString();
    EXPECT_EQ(page.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

    // Where the desktop has no save dialog of its own, the summary window
    // shows the save sheet, with the proposed name, and saves where the
    // student typed, also when a screen reader presses Save.
    parts.mainView->betaUsage()->chooseSaveFile = {};
    click(find("betaExportButton", summary));
    waitUntil([&] { return isShown("saveFileSheet", summary); }, "the save sheet over the summary");
    EXPECT_FALSE(isShown("saveFileSheet")) << "the main window shows the sheet as well";
    EXPECT_EQ(visibleText(find("saveFileTitle", summary)),
              chinese() ? QStringLiteral("导出 7 天使用摘要") : QStringLiteral("Export 7-day usage summary"));
    EXPECT_EQ(find("saveFileName", summary)->property("text").toString(), proposed);
    const QString typed = target.filePath(QStringLiteral("typed summary.html"));
    pressKey(Qt::Key_A, Qt::ControlModifier, summary);
    typeText(typed, summary);
    accessible(find("saveFileSave", summary))->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    waitUntil([&] { return QFile::exists(typed) && !parts.mainView->betaUsage()->exporting(); }, "the page typed");
    QFile typedPage(typed);
    ASSERT_TRUE(typedPage.open(QIODevice::ReadOnly));
    EXPECT_TRUE(typedPage.readAll().startsWith("<!doctype html><html lang=\""));
    EXPECT_FALSE(isShown("saveFileSheet", summary));
}

// A figure reads as the row of its label: on the label's first line and,
// in a wide window, near it rather than a window's width away; in the
// smallest window the two never meet.
TEST_P(BetaSummary, EachFigureStandsOnItsLabelsRow)
{
    openSyncedWindow(GetParam());
    settle();
    QQuickWindow* summary = openSummaryFromTheGuide();
    const auto scene = [](QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
    for (const QSize size : {QSize(1400, 1000), summary->minimumSize()}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        summary->resize(size);
        waitUntil([&] { return summary->size() == size; }, "the resized summary");
        settle();
        ASSERT_TRUE(QQuickTest::qWaitForPolish(summary));
        const QList<QQuickItem*> rows = findShownWithPrefix(QStringLiteral("betaSummaryRow-"), summary);
        ASSERT_EQ(rows.size(), 9);
        for (QQuickItem* row : rows) {
            // The row's two texts, its label first.
            ASSERT_EQ(row->childItems().size(), 2);
            const QRectF label = scene(row->childItems().at(0));
            const QRectF value = scene(row->childItems().at(1));
            const std::string shown = visibleText(row).toStdString();
            EXPECT_NEAR(value.top(), label.top(), 1.0) << shown << ": the figure is off its label's line";
            EXPECT_LE(label.right(), value.left()) << shown << ": the label runs into the figure";
            EXPECT_LE(value.right() - label.left(), 600.0) << shown << ": the figure stands far from its label";
        }
    }
}

// Escape closes the summary as it closes the guide, feedback and
// announcement windows; while the save sheet is open over it, Escape
// closes only the sheet.
TEST_P(BetaSummary, EscapeClosesTheSummaryOnceNoSheetIsOpenOverIt)
{
    // A first day of use starts the record, which the export needs.
    openSyncedWindow(GetParam(), Json{{"now", "2026-09-14T08:59:00Z"}});
    settle();
    waitUntil([&] { return QFile::exists(usageFile(QStringLiteral("state.json"))); }, "the usage record");
    useOn(QDate(2026, 9, 14), QTime(17, 5));
    QQuickWindow* summary = openSummaryFromTheGuide();
    summary->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(summary, 60000));
    settle();

    parts.mainView->betaUsage()->chooseSaveFile = {};
    QQuickItem* exportButton = find("betaExportButton", summary);
    waitUntil([&] { return exportButton->isEnabled(); }, "the export button enabled");
    click(exportButton);
    waitUntil([&] { return isShown("saveFileSheet", summary); }, "the save sheet over the summary");
    pressKey(Qt::Key_Escape, Qt::NoModifier, summary);
    waitUntil([&] { return !isShown("saveFileSheet", summary); }, "the save sheet closed by Escape");
    settle();
    EXPECT_TRUE(summary->isVisible()) << "Escape on the sheet closed the summary too";

    pressKey(Qt::Key_Escape, Qt::NoModifier, summary);
    waitUntil([&] { return !summary->isVisible(); }, "the summary closed by Escape");
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, BetaSummary, ::testing::Values(UILanguage::Chinese, UILanguage::English),
                         [](const auto& info) { return info.param == UILanguage::Chinese ? "Chinese" : "English"; });

} // namespace
} // namespace fw::test
