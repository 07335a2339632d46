#pragma once

// The text of a timetable picture or PDF rebuilt into visual lines, for the
// engine's "--location-text" reader: the items of one row joined left to
// right, rows top to bottom, pages in order.

#include "core/json_document.h"
#include "platform/read_error.h"

#include <QString>

namespace fw {

// Lines of positioned text items (see schedule/positioned_text_item.h),
// joined with line feeds. Items without an integer "page" take no part.
QString locationTextLines(const JsonList& items);

// The timetable read with its text layer where usable, as lines. The
// reader's refusals and failures are returned as they are.
ReadResult<QString> readTimetableLocationText(const QString& path);

} // namespace fw
