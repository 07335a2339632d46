/*
 * Checks that a clock time found only in a table's column header is returned when the spec's
 * quotes, row label and column indexes all agree with the saved text. savedText() and validSpec()
 * are built from the same header and row strings, so they match until a test changes one of them.
 * Each changed spec must then fail with the corrupt-file code, and so no clock is ever taken from
 * a table that is only partly proven.
 */
#include "requirements/analysis/table_column_clock.h"

#include <gtest/gtest.h>

#include <functional>

using namespace fw;

namespace {

// Header lines and row cells pair by position: index 1 is Date with Mar 12, and index 2 is the Due
// header with HW 2 due.
const std::string header = "- columnheader \"Week\"\n- columnheader \"Date\"\n- 'columnheader \"Due 11:59 PM EST\"'\n";
const std::string row = "- cell \"Week 3\":\n- cell \"Mar 12\"\n- cell \"HW 2 due\"\n";

Json validSpec()
{
    // The label is in lower case while the cell reads HW 2 due, so the item name matches in either
    // case; the row label does not, as the week 3 mutation shows.
    return Json{{"table_header_quote", header}, {"context_quote", row}, {"quote", "Mar 12"},
                {"table_row_label", "Week 3"}, {"date_column_index", 1}, {"clock_column_index", 2},
                {"label", "hw 2"}, {"column_clock_quote", "Due 11:59 PM EST"}};
}

QString savedText(int headerCopies = 1)
{
    std::string text = "Schedule\n";
    for (int i = 0; i < headerCopies; ++i)
        text += header + row;
    return QString::fromStdString(text);
}

} // namespace

TEST(TableColumnClock, ProvenTableGivesTheClockHeader)
{
    const auto clock = tableColumnClock(savedText(), validSpec());
    ASSERT_TRUE(clock.ok());
    EXPECT_EQ(clock.value(), QStringLiteral("Due 11:59 PM EST"));
}

TEST(TableColumnClock, EveryMismatchFails)
{
    const std::vector<std::pair<const char*, std::function<void(Json&)>>> mutations{
        {"date and clock index equal", [](Json& s) { s["clock_column_index"] = 1; }},
        {"negative index", [](Json& s) { s["date_column_index"] = -1; }},
        {"index past the cells", [](Json& s) { s["clock_column_index"] = 3; }},
        {"index as text", [](Json& s) { s["date_column_index"] = "1"; }},
        {"row label in another case", [](Json& s) { s["table_row_label"] = "week 3"; }},
        {"quote is not the date cell", [](Json& s) { s["quote"] = "Mar 13"; }},
        {"clock cell does not name the item", [](Json& s) { s["label"] = "HW 3"; }},
        {"empty label", [](Json& s) { s["label"] = ""; }},
        {"other clock header", [](Json& s) { s["column_clock_quote"] = "Due"; }},
        {"header with three lines, row with two", [](Json& s) { s["context_quote"] = "- cell \"Week 3\":\n- cell \"Mar 12\"\n"; }},
        {"context not in the text", [](Json& s) { s["context_quote"] = "- cell \"Week 4\"\n- cell \"Mar 12\"\n- cell \"HW 2 due\"\n"; }},
        {"empty header quote", [](Json& s) { s["table_header_quote"] = ""; }},
    };
    for (const auto& [what, change] : mutations) {
        // A fresh valid spec for each mutation keeps one change from hiding another.
        Json spec = validSpec();
        change(spec);
        const auto clock = tableColumnClock(savedText(), spec);
        ASSERT_FALSE(clock.ok()) << what;
        EXPECT_EQ(clock.error().code, fileReadCorruptFileCode) << what;
    }
    // Two identical copies of the table: the header occurs twice.
    EXPECT_FALSE(tableColumnClock(savedText(2), validSpec()).ok());
}
