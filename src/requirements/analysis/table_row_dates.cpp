/*
 * Finds one numbered row in a saved page's pipe-delimited tables and turns its date cells into
 * records. The page is split into cells, each row is paired with the latest header line above it,
 * and the header names decide which cells are dates and in what role. Problems with the row or
 * table fail the whole call, while a cell that cannot be read only yields an "UNKNOWN" record. For
 * a header "| # | Open | Due |" and a row "| 3 | Oct 1 | Oct 8, 11:59 pm ET |", the second record
 * has month 10, day 8, local time 23:59, zone ET and a null year.
 */
#include "table_row_dates.h"

#include "core/regex_search.h"
#include "source_vocabularies.h"

#include <map>
#include <optional>
#include <set>

namespace fw {
namespace {

// Keys are lower case because headers are lowered before the lookup. "close" and "closes" share a
// role, so a table with both columns is refused as having a duplicate.
const std::map<QString, QString>& tableDateHeaderRoles()
{
    static const std::map<QString, QString> roles{
        {QStringLiteral("open"), QStringLiteral("SOURCE_OPEN_DATE")},
        {QStringLiteral("close"), QStringLiteral("SOURCE_CLOSE_DATE")},
        {QStringLiteral("closes"), QStringLiteral("SOURCE_CLOSE_DATE")},
        {QStringLiteral("due"), QStringLiteral("SOURCE_DUE_DATE")},
        {QStringLiteral("date"), QStringLiteral("SOURCE_EVENT_DATE")},
    };
    return roles;
}

// Groups are month name, day and an optional year beginning with 20. The closing word boundary
// means that "Oct 5th" does not match and its cell stays unread.
const QString& monthDatePattern()
{
    static const QString pattern = QStringLiteral("(?i)\\b(") + keyAlternation(sourceMonthNumbers())
        + QStringLiteral(")\\.?\\s+(\\d{1,2})(?:,?\\s+(20\\d\\d))?\\b");
    return pattern;
}

const QString clockTimePattern = QStringLiteral("(?i)\\b(\\d{1,2}):(\\d{2})\\s*(am|pm)\\b");
const QString bareClockPattern = QStringLiteral("\\d+:\\d+");
const QString zoneWordPattern = QStringLiteral("\\b(EDT|EST|ET|UTC|GMT)\\b");

QString trimmedOfSpacesAndTabs(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

// The cells of each line that begins with "|": the pieces between the bars,
// trimmed, without the empty piece before the leading bar.
std::vector<QStringList> tableLines(const QString& text)
{
    std::vector<QStringList> lines;
    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString& line : normalised.split(QLatin1Char('\n'))) {
        const QString trimmed = trimmedOfSpacesAndTabs(line);
        if (!trimmed.startsWith(QLatin1Char('|')))
            continue;
        QStringList cells;
        const QStringList pieces = trimmed.split(QLatin1Char('|'));
        for (qsizetype i = 1; i < pieces.size(); ++i)
            cells.append(trimmedOfSpacesAndTabs(pieces[i]));
        lines.push_back(cells);
    }
    return lines;
}

// Only a first cell of "#", "number" or "no." marks a header; other tables' headings are treated
// as ordinary rows.
bool isHeaderLine(const QStringList& cells)
{
    const QString first = cells.isEmpty() ? QString() : cells.front().toLower();
    return first == QStringLiteral("#") || first == QStringLiteral("number") || first == QStringLiteral("no.");
}

} // namespace

Json tableColumnDateRecord(const QString& role, const QString& column, const QString& rowLabel, const QString& cell)
{
    Json record{{"role", role.toStdString()},   {"column", column.toStdString()},
                {"row_label", rowLabel.toStdString()}, {"raw", cell.toStdString()},
                {"state", "UNKNOWN"},          {"year", nullptr},
                {"local_time", nullptr},       {"timezone", "UNKNOWN"},
                {"absolute_deadline", nullptr}, {"formal_task_permission", false}};
    // A copy taken before any component is filled in. Every refusal below returns it, so an unread
    // record has no month or day key and keeps the raw cell text.
    const Json unread = record;

    const std::vector<RegexMatch> dates = regexMatches(monthDatePattern(), cell);
    const std::vector<RegexMatch> clocks = regexMatches(clockTimePattern, cell);
    // Two dates, as in "Oct 5 - Oct 9", or two clock times leave no single reading to choose. A
    // date with no clock is fine.
    if (dates.size() != 1 || clocks.size() > 1)
        return unread;
    const auto month = sourceMonthNumbers().find(matchGroupText(cell, dates.front(), 1).toLower());
    const auto day = asciiDecimal(matchGroupText(cell, dates.front(), 2));
    const auto year = asciiDecimal(matchGroupText(cell, dates.front(), 3));
    if (month == sourceMonthNumbers().end() || !day || *day < 1 || *day > maximumDaysInMonth(month->second))
        return unread;
    // February 29 is refused only when the cell gives a year that is not a leap year, such as
    // 2026. Without a year it stands, since the cell does not settle the matter.
    if (month->second == 2 && *day == 29 && year && !isGregorianLeapYear(*year))
        return unread;

    if (clocks.empty()) {
        // A time without am or pm is not read, and not ignored either.
        if (matchesPattern(bareClockPattern, cell))
            return unread;
    } else {
        const auto hour = asciiDecimal(matchGroupText(cell, clocks.front(), 1));
        const auto minute = asciiDecimal(matchGroupText(cell, clocks.front(), 2));
        if (!hour || !minute || *hour < 1 || *hour > 12 || *minute > 59)
            return unread;
        // Twelve wraps to 0 before pm adds 12, so 12:05 am becomes 00:05 and 12:05 pm stays 12:05.
        const bool pm = matchGroupText(cell, clocks.front(), 3).toLower() == QStringLiteral("pm");
        record["local_time"] = QStringLiteral("%1:%2")
                                   .arg(*hour % 12 + (pm ? 12 : 0), 2, 10, QLatin1Char('0'))
                                   .arg(*minute, 2, 10, QLatin1Char('0'))
                                   .toStdString();
    }

    std::set<QString> zones;
    for (const RegexMatch& match : regexMatches(zoneWordPattern, cell))
        zones.insert(matchGroupText(cell, match, 1));
    // Repeats of one zone collapse in the set. Two different zones leave the zone "UNKNOWN", but
    // the date and time are still recorded.
    if (zones.size() == 1)
        record["timezone"] = zones.begin()->toStdString();

    record["month"] = month->second;
    record["day"] = *day;
    if (year)
        record["year"] = *year;
    record["state"] = "SOURCE_LOCAL_COMPONENTS";
    return record;
}

ReadResult<JsonList> tableRowDateRecords(const QString& savedText, const QString& excerpt, const QString& rowLabel)
{
    // Digits only, which also lets the label go into the row pattern below without escaping.
    if (rowLabel.isEmpty() || !matchesWholeText(QStringLiteral("[0-9]+"), rowLabel))
        return corruptFileReadError();
    // The selection must really cover the row it names.
    if (!matchesPattern(QStringLiteral("(?m)^\\s*\\|\\s*") + rowLabel + QStringLiteral("\\s*\\|"), excerpt))
        return corruptFileReadError();

    // A header stays in force until the next header line replaces it, and rows above the first
    // header are ignored. Labels are compared as text, so "3" does not find a row "03".
    std::optional<QStringList> header;
    std::vector<std::pair<QStringList, QStringList>> found; // (header, row)
    for (const QStringList& cells : tableLines(savedText)) {
        if (isHeaderLine(cells)) {
            header = cells;
            continue;
        }
        if (header && !cells.isEmpty() && cells.front() == rowLabel)
            found.emplace_back(*header, cells);
    }
    // The whole page is scanned before this test, so a second row with the same label is noticed
    // instead of the first one winning.
    if (found.size() != 1)
        return corruptFileReadError();
    const auto& [headerCells, row] = found.front();
    // This makes every header position a valid index into the row. Extra cells at the end of the
    // row are allowed and ignored.
    if (row.size() < headerCells.size())
        return corruptFileReadError();

    std::vector<std::pair<qsizetype, QString>> dateColumns;
    std::set<QString> roles;
    for (qsizetype i = 0; i < headerCells.size(); ++i) {
        const auto role = tableDateHeaderRoles().find(headerCells[i].toLower());
        if (role == tableDateHeaderRoles().end())
            continue;
        // Insertion fails for a role already seen, since two columns of one role would give
        // competing dates.
        if (!roles.insert(role->second).second)
            return corruptFileReadError();
        dateColumns.emplace_back(i, role->second);
    }
    if (dateColumns.empty())
        return corruptFileReadError();

    JsonList records;
    for (const auto& [position, role] : dateColumns) {
        const QString& cell = row[position];
        // Ties each cell to the selected excerpt as well as to the page. An empty cell passes,
        // because any text contains the empty string, and becomes an "UNKNOWN" record.
        if (!excerpt.contains(cell))
            return corruptFileReadError();
        records.push_back(tableColumnDateRecord(role, headerCells[position], rowLabel, cell));
    }
    return records;
}

} // namespace fw
