// The student Today page's assessment overview as a new student reads it:
// the assessments in the order of their dates, whatever course they belong
// to, and each time range on one clock (no "2:00 PM–16:00" in English).
#include "support/driven_window.h"

#include "support/failing_browser_launcher.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRegularExpression>

namespace fw::test {
namespace {

class TodayExams : public DrivenWindowTest, public ::testing::WithParamInterface<UILanguage> {
protected:
    bool chinese() const { return GetParam() == UILanguage::Chinese; }

    // The overview's rows as the student reads them: day, title, course tag,
    // time line.
    QList<QStringList> examRows()
    {
        openSyncedWindow(GetParam());
        window->resize(1400, 1000);
        // The Detailed mode lays out every module, the overview among them.
        click(QStringLiteral("fusion-today-mode-detailed"));
        waitUntil([&] { return !findShownWithPrefix(QStringLiteral("fusion-exam-")).isEmpty(); },
                  QStringLiteral("the assessment overview's rows"));
        QList<QStringList> rows;
        for (QQuickItem* row : findShownWithPrefix(QStringLiteral("fusion-exam-")))
            rows << visibleText(row).split(u'\n');
        return rows;
    }
};

TEST_P(TodayExams, AssessmentsStandInTheOrderOfTheirDates)
{
    const QList<QStringList> rows = examRows();
    QStringList courses;
    QList<QDate> days;
    for (const QStringList& row : rows) {
        ASSERT_GE(row.size(), 4) << row.join(u'|').toStdString();
        courses << row[2];
        // Undated rows ("待定" / "Unconfirmed") say nothing about the order.
        const QDate day = chinese() ? QLocale(QLocale::Chinese).toDate(row[0], QStringLiteral("M月d日"))
                                    : QLocale(QLocale::English).toDate(row[0], QStringLiteral("MMM d"));
        if (day.isValid())
            days << day;
    }
    ASSERT_GE(days.size(), 3) << "the demo school has dated assessments";
    for (qsizetype i = 1; i < days.size(); ++i)
        EXPECT_LE(days[i - 1].dayOfYear(), days[i].dayOfYear())
            << "row " << i << " comes after a later day: " << courses.join(QStringLiteral(", ")).toStdString();
}

TEST_P(TodayExams, ATimeRangeKeepsOneClock)
{
    const QList<QStringList> rows = examRows();
    // A same-day range: both ends on the language's clock.
    const QRegularExpression range(chinese() ? QStringLiteral("· \\d{2}:\\d{2}–\\d{2}:\\d{2}$")
                                             : QStringLiteral("· \\d{1,2}:\\d{2} [AP]M–\\d{1,2}:\\d{2} [AP]M$"));
    int ranges = 0;
    for (const QStringList& row : rows) {
        const QString time = row.constLast();
        if (!time.contains(u'–'))
            continue;
        ++ranges;
        EXPECT_TRUE(range.match(time).hasMatch()) << time.toStdString();
    }
    EXPECT_GT(ranges, 0) << "the demo school has assessments with a start and an end";
}

// A final whose day is published and whose time is not shows that day in
// the day column, the day its own time line states ("6月18日 · 时间待公布"),
// not "待定" / "Unconfirmed".
TEST_P(TodayExams, AFinalWithAKnownDayShowsItsDay)
{
    const QList<QStringList> rows = examRows();
    const QRegularExpression announced(QStringLiteral("^(\\d+)月(\\d+)日 · 时间待公布$"));
    int finals = 0;
    for (const QStringList& row : rows) {
        const QRegularExpressionMatch match = announced.match(row.constLast());
        if (!match.hasMatch())
            continue;
        ++finals;
        // A leap year, so that any day the line can state exists.
        const QDate day(2000, match.captured(1).toInt(), match.captured(2).toInt());
        const QString expected = chinese() ? match.captured(1) + u'月' + match.captured(2) + u'日'
                                           : QLocale(QLocale::English).toString(day, QStringLiteral("MMM d"));
        EXPECT_EQ(row[0], expected) << row.join(u'|').toStdString();
    }
    EXPECT_GT(finals, 0) << "the demo school announces finals by day only";
}

// "查看官方来源" hands the record's official page to the browser; when the
// launcher ends in failure (xdg-open's status 3) the sheet says that no
// browser opened and offers the address, which its button copies.
TEST_P(TodayExams, AnOfficialSourceNoBrowserOpenedOffersItsAddress)
{
    examRows();
    QQuickItem* source = nullptr;
    // Found again by name each time: the page is rebuilt as a record opens.
    QStringList rows;
    for (QQuickItem* row : findShownWithPrefix(QStringLiteral("fusion-exam-")))
        rows << row->objectName();
    for (const QString& row : rows) {
        click(find(row));
        waitUntil([&] { return isShown(QStringLiteral("fusion-assessment-title")); }, QStringLiteral("the record"));
        if (isShown(QStringLiteral("fusion-assessment-source"))) {
            source = find(QStringLiteral("fusion-assessment-source"));
            break;
        }
        click(QStringLiteral("fusion-assessment-close"));
        waitUntil([&] { return !isShown(QStringLiteral("fusion-assessment-title")); }, QStringLiteral("the record to close"));
    }
    ASSERT_NE(source, nullptr) << "the demo school has an assessment with an official source";
    EXPECT_EQ(visibleText(source), chinese() ? QStringLiteral("查看官方来源") : QStringLiteral("View official source"));
    click(source);
    ASSERT_EQ(urlOpener.opened.size(), 1);
    const QUrl page = urlOpener.opened.front();
    settle();
    EXPECT_FALSE(isShown(QStringLiteral("fusion-assessment-unopened")));

    FailingBrowserLauncher launcher(urlOpener);
    click(find(QStringLiteral("fusion-assessment-source")));
    waitUntil([&] { return isShown(QStringLiteral("fusion-assessment-unopened-note")); }, QStringLiteral("the note"));
    EXPECT_EQ(visibleText(QStringLiteral("fusion-assessment-unopened-note")),
              chinese() ? QStringLiteral("没有打开浏览器。可以复制下面的地址，在浏览器中打开。")
                        : QStringLiteral("No browser opened. Copy the address below and open it in a browser."));
    EXPECT_EQ(visibleText(QStringLiteral("fusion-assessment-address")), page.toString(QUrl::FullyEncoded));
    QGuiApplication::clipboard()->clear();
    click(find(QStringLiteral("fusion-assessment-copy-address")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), page.toString(QUrl::FullyEncoded));

    // The note belongs to this showing of the record.
    click(QStringLiteral("fusion-assessment-close"));
    waitUntil([&] { return !isShown(QStringLiteral("fusion-assessment-title")); }, QStringLiteral("the record to close"));
    EXPECT_FALSE(isShown(QStringLiteral("fusion-assessment-unopened")));
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, TodayExams, ::testing::Values(UILanguage::Chinese, UILanguage::English),
                         [](const auto& info) { return info.param == UILanguage::Chinese ? "Chinese" : "English"; });

} // namespace
} // namespace fw::test
