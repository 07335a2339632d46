// The student Today page's assessment overview as a new student reads it:
// the assessments in the order of their dates, whatever course they belong
// to, and each time range on one clock (no "2:00 PM–16:00" in English).
#include "support/driven_window.h"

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

INSTANTIATE_TEST_SUITE_P(BothLanguages, TodayExams, ::testing::Values(UILanguage::Chinese, UILanguage::English),
                         [](const auto& info) { return info.param == UILanguage::Chinese ? "Chinese" : "English"; });

} // namespace
} // namespace fw::test
