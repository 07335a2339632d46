#pragma once

// The date records of one named row of a table in saved official text.
// When a saved selection names a table row by its label, the row is found
// in the whole page (exactly once, under a numbered header), its date
// columns are picked by their headers (Open, Close, Closes, Due, Date), and
// each date cell is read into a record of the calendar components, the clock
// time and the zone word exactly as the cell states them, or "UNKNOWN". A
// record is never resolved to an instant and never borrows a year, time or
// zone from outside its cell. Pure.

#include "core/json_document.h"
#include "platform/read_error.h"

#include <QString>
#include <QStringList>

namespace fw {

// One record per date column of the row, in header order. Fails with the
// corrupt-file error (code 259) when the label is not a number, the excerpt
// does not hold the row (or one of its date cells), the row is missing or
// found twice, the row is shorter than its header, or the header has no
// date column or two of one role.
ReadResult<JsonList> tableRowDateRecords(const QString& savedText, const QString& excerpt, const QString& rowLabel);

// The record of one date cell; state "UNKNOWN" when the cell does not state
// one clear date.
Json tableColumnDateRecord(const QString& role, const QString& column, const QString& rowLabel, const QString& cell);

} // namespace fw
