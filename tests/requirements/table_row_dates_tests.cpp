/*
 * Checks how one row of a pipe table, picked by the label in its first cell, becomes a list of
 * date records, one for each date column. The row tests pass a whole text, an excerpt and a label
 * to tableRowDateRecords, which either returns the records or fails with the corrupt-file code.
 * The cell tests go through cellRecord() to tableColumnDateRecord, which returns a record for
 * unreadable text too, with the state UNKNOWN.
 */
#include "requirements/analysis/table_row_dates.h"

#include <gtest/gtest.h>

using namespace fw;

namespace {

const QString labsTable = QStringLiteral("Lab schedule\n"
                                         "| # | Assignment | Open | Due |\n"
                                         "|---|---|---|---|\n"
                                         "| 3 | Lab 3 | Sep 1 | Sep 8, 2025 11:59 pm EDT |\n"
                                         "| 5 | Lab 5 | Sep 15 | Sep 22 |\n");

// Role, column and row label stay fixed, so differences between the records come from the cell
// text alone.
Json cellRecord(const char* cell)
{
    return tableColumnDateRecord(QStringLiteral("SOURCE_DUE_DATE"), QStringLiteral("Due"), QStringLiteral("3"),
                                 QString::fromUtf8(cell));
}

} // namespace

TEST(TableRowDates, ReadsEachDateColumnOfTheNamedRow)
{
    const auto records = tableRowDateRecords(labsTable, labsTable, QStringLiteral("3"));
    ASSERT_TRUE(records.ok());
    // The records follow column order, and the Assignment cell gives none. Sep 1 leaves year and
    // time null instead of borrowing them from the Due cell; 11:59 pm becomes 23:59. Even the
    // complete Due cell keeps absolute_deadline null.
    const JsonList expected{
        Json::parse(R"({"role":"SOURCE_OPEN_DATE","column":"Open","row_label":"3","raw":"Sep 1",
            "state":"SOURCE_LOCAL_COMPONENTS","month":9,"day":1,"year":null,"local_time":null,"timezone":"UNKNOWN",
            "absolute_deadline":null,"formal_task_permission":false})"),
        Json::parse(R"({"role":"SOURCE_DUE_DATE","column":"Due","row_label":"3","raw":"Sep 8, 2025 11:59 pm EDT",
            "state":"SOURCE_LOCAL_COMPONENTS","month":9,"day":8,"year":2025,"local_time":"23:59","timezone":"EDT",
            "absolute_deadline":null,"formal_task_permission":false})"),
    };
    EXPECT_EQ(records.value(), expected);
}

TEST(TableRowDates, WindowsLineBreaksSeparateLinesToo)
{
    QString crlf = labsTable;
    crlf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const auto records = tableRowDateRecords(crlf, crlf, QStringLiteral("3"));
    ASSERT_TRUE(records.ok());
    EXPECT_EQ(records.value(), tableRowDateRecords(labsTable, labsTable, QStringLiteral("3")).value());
}

TEST(TableRowDates, RefusesSelectionsThatDoNotProveOneRow)
{
    // Both tables have a row labelled 3, so the label alone cannot say which one is meant.
    const QString twoTables = labsTable + QStringLiteral("\n| No. | Quiz | Date |\n| 3 | Quiz 3 | Oct 1 |\n");
    const QString closeAndCloses = QStringLiteral("| # | Open | Close | Closes |\n| 3 | Sep 1 | Sep 2 | Sep 3 |\n");
    const QString noDateColumn = QStringLiteral("| # | Assignment | Points |\n| 3 | Lab 3 | 10 |\n");
    // The row has two cells under three headers, so nothing stands under Due.
    const QString shortRow = QStringLiteral("| # | Assignment | Due |\n| 3 | Lab 3 |\n");
    const QString noHeader = QStringLiteral("| 3 | Lab 3 | Sep 8 |\n");
    struct Case {
        QString text, excerpt, label;
    };
    // A label must equal the row's first cell exactly: 3 followed by a line break is refused
    // although trimming would make it match.
    const std::vector<Case> cases{
        {labsTable, labsTable, QStringLiteral("4")},
        {twoTables, twoTables, QStringLiteral("3")},
        {closeAndCloses, closeAndCloses, QStringLiteral("3")},
        {noDateColumn, noDateColumn, QStringLiteral("3")},
        {shortRow, shortRow, QStringLiteral("3")},
        {noHeader, noHeader, QStringLiteral("3")},
        {labsTable, labsTable, QStringLiteral("3a")},
        {labsTable, labsTable, QStringLiteral("3\n")},
        {labsTable, labsTable, QString()},
        // The excerpt must hold the row's line, and every date cell of it.
        {labsTable, QStringLiteral("| 5 | Lab 5 | Sep 15 | Sep 22 |"), QStringLiteral("3")},
        {labsTable, QStringLiteral("| 3 | Lab 3 | Sep 1 |"), QStringLiteral("3")},
    };
    for (const Case& c : cases) {
        const auto records = tableRowDateRecords(c.text, c.excerpt, c.label);
        ASSERT_FALSE(records.ok()) << c.label.toStdString() << " in " << c.text.toStdString();
        EXPECT_EQ(records.error().code, fileReadCorruptFileCode);
    }
}

TEST(TableRowDates, CellsThatDoNotStateOneClearDateAreUnknown)
{
    // These fail for different reasons: two dates or two times, days that do not exist (2025 is no
    // leap year), 23:59 without am or pm, 13:00 with pm, and no date at all.
    for (const char* cell : {"Sep 8 or Sep 9", "Sep 31", "Feb 29, 2025", "Sep 8 23:59", "Sep 8 13:00 pm", "TBA", "",
                             "Sep 8 11:59 pm or 1:00 am"}) {
        const Json record = cellRecord(cell);
        EXPECT_EQ(record["state"], "UNKNOWN") << cell;
        // An unknown record has no month key at all, while year and local_time are present as
        // null.
        EXPECT_FALSE(record.contains("month")) << cell;
        EXPECT_TRUE(record["year"].is_null()) << cell;
        EXPECT_TRUE(record["local_time"].is_null()) << cell;
        EXPECT_EQ(record["timezone"], "UNKNOWN") << cell;
    }
}

TEST(TableRowDates, ClockTimesLeapDaysAndZoneWords)
{
    EXPECT_EQ(cellRecord("Feb 29, 2024")["day"], 29);
    // Without a year nothing rules out February 29, so the day is kept.
    EXPECT_EQ(cellRecord("Feb 29")["state"], "SOURCE_LOCAL_COMPONENTS");
    // Twelve is the special hour: 12:00 am becomes 00:00, while 12:30 pm stays 12:30.
    EXPECT_EQ(cellRecord("Sep 8 12:00 am")["local_time"], "00:00");
    EXPECT_EQ(cellRecord("Sep 8 12:30 pm")["local_time"], "12:30");
    // ET and EST are two different words, so the zone is left unknown, but the date still stands.
    // The same word twice, as with EDT below, counts as one zone.
    const Json twoZones = cellRecord("Sep 8 11:59 pm ET (EST)");
    EXPECT_EQ(twoZones["state"], "SOURCE_LOCAL_COMPONENTS");
    EXPECT_EQ(twoZones["timezone"], "UNKNOWN");
    EXPECT_EQ(cellRecord("Sep 8 11:59 pm EDT, i.e. EDT")["timezone"], "EDT");
    // Zone words are read as the page writes them: a lower-case word is not one.
    EXPECT_EQ(cellRecord("Sep 8 11:59 pm edt")["timezone"], "UNKNOWN");
}
