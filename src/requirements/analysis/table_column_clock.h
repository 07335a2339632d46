#pragma once

// A deadline clock stated in the heading of a table column ("Due 11:59 pm")
// rather than in the row. Before the clock is believed, the quoted header
// line and row must prove, against the saved official text, to be one table
// with the date cell and the clock cell where the deadline statement says, and the clock
// cell must name the statement's item. Pure.

#include "core/json_document.h"
#include "platform/read_error.h"

#include <QString>

namespace fw {

// The header text of the statement's clock column; the corrupt-file error (code
// 259, no detail) for any mismatch.
ReadResult<QString> tableColumnClock(const QString& savedText, const Json& statement);

} // namespace fw
