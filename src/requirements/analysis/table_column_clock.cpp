/*
 * Checks a deadline's quoted table header and row against the saved text and against each other,
 * then returns the header cell that states the clock. The checks run from the quotes themselves to
 * the cell counts, the column indexes and finally the cell contents, and the first failure ends
 * the call. The clock comes back as written, not parsed.
 */
#include "table_column_clock.h"

#include "core/regex_search.h"
#include "quote_search.h"

namespace fw {
namespace {

// Lines of the page's accessibility outline, as quoted.
const QString headerCellPattern = QStringLiteral("(?m)^\\s*- '?columnheader \"([^\"]+)\"'?\\s*$");
// A cell with empty quoted text does not match and is left out of the list, which would shift the
// columns after it.
const QString rowCellPattern = QStringLiteral("(?m)^\\s*- cell \"([^\"]+)\"(?::)?\\s*$");

QStringList cellTexts(const QString& pattern, const QString& quote)
{
    QStringList cells;
    for (const RegexMatch& match : regexMatches(pattern, quote))
        cells.append(matchGroupText(quote, match, 1));
    return cells;
}

} // namespace

ReadResult<QString> tableColumnClock(const QString& savedText, const Json& spec)
{
    const QString headerQuote = stringValue(spec, "table_header_quote");
    const QString contextQuote = stringValue(spec, "context_quote");
    const QString quote = stringValue(spec, "quote");
    const QStringList header = cellTexts(headerCellPattern, headerQuote);
    const QStringList row = cellTexts(rowCellPattern, contextQuote);

    // The header must occur exactly once, or the clock could belong to another table. The row
    // quote only has to occur.
    if (headerQuote.isEmpty() || splitOccurrenceCount(savedText, headerQuote) != 1)
        return corruptFileReadError();
    if (contextQuote.isEmpty() || !savedText.contains(contextQuote))
        return corruptFileReadError();
    if (header.size() != row.size())
        return corruptFileReadError();
    const auto dateIndex = strictIntValue(member(spec, "date_column_index"));
    const auto clockIndex = strictIntValue(member(spec, "clock_column_index"));
    if (!dateIndex || !clockIndex)
        return corruptFileReadError();
    // The two lists have equal length by now, so one bound serves both. Two different valid
    // indexes also prove that the row is not empty, which row.front() relies on.
    const auto inRange = [&](std::int64_t index) { return index >= 0 && index < row.size(); };
    if (!inRange(*dateIndex) || !inRange(*clockIndex) || *dateIndex == *clockIndex)
        return corruptFileReadError();
    const QString label = stringValue(spec, "label");
    if (row.front() != stringValue(spec, "table_row_label") || row[*dateIndex] != quote)
        return corruptFileReadError();
    // Every string contains the empty string, so an empty label has to be refused separately.
    if (label.isEmpty() || !row[*clockIndex].contains(label, Qt::CaseInsensitive))
        return corruptFileReadError();
    if (header[*clockIndex] != stringValue(spec, "column_clock_quote"))
        return corruptFileReadError();
    return header[*clockIndex];
}

} // namespace fw
