#pragma once

// Reads a timetable picture or PDF into positioned text items (see
// positioned_text_item.h), entirely on this computer: a PDF page's own text
// layer where it is usable, text recognition otherwise, and the colour
// blocks of a weekly grid found in the page's pixels.
//
// Runs synchronously on the caller's thread and shares no state, so two
// reads may run at once on different threads. Needs no application object.

#include "core/json_document.h"
#include "platform/read_error.h"

#include <QString>

namespace fw {

enum class ScheduleReadMode {
    // A PDF page's text layer where it is usable, recognition otherwise.
    TextLayerWhereUsable = 0,
    // Every PDF page recognised from its rendering, text layer or not.
    RecogniseEveryPage = 1,
};

inline constexpr qint64 scheduleFileLargestSize = 39'999'999;
inline constexpr int scheduleFileMostPdfPages = 20;
inline constexpr int scheduleFileMinimumLayerCharacters = 21;

// Items of all pages in page order ("page" counts from 0; a picture is
// page 0). Refusals are "Schedule" errors: 1 file of 40,000,000 bytes or
// more, 2 PDF unreadable, locked or over 20 pages, 3 picture unreadable
// (also for a FIFO, device or folder in place of the file, refused without
// waiting on it). A missing file and a recogniser failure are passed on as
// they are. Pictures are always recognised.
ReadResult<JsonList> parseScheduleFile(const QString& path, ScheduleReadMode mode);

} // namespace fw
