#pragma once

// Reads a timetable picture or PDF into positioned text items (see
// positioned_text_item.h), entirely on this computer: a PDF page's own text
// layer where it is usable, text recognition otherwise, and the colour
// blocks of a weekly grid found in the page's pixels.
//
// Runs on the caller's thread, the pages of a PDF recognised on threads of
// its own (page_recognition.h), and shares no state, so two reads may run
// at once on different threads. Needs no application object.

#include "core/json_document.h"
#include "core/schedule_file_reading.h"
#include "platform/read_error.h"

#include <QString>

namespace fw {

inline constexpr qint64 scheduleFileLargestSize = 39'999'999;
inline constexpr int scheduleFileMostPdfPages = 20;
inline constexpr int scheduleFileMinimumLayerCharacters = 21;
// The most pixels of a picture the reader recognises: a camera's largest
// frame (8000 x 6000) and an 8K screenshot fit, with the recogniser's own
// copies of it, in the memory the reading child may take. A larger picture
// is refused as unreadable before it is decoded.
inline constexpr qint64 scheduleImageMostPixels = 48'000'000;

// Items of all pages in page order ("page" counts from 0; a picture is
// page 0), and the pages with a usable text layer. Refusals are "Schedule"
// errors: 1 file of 40,000,000 bytes or more, 2 PDF unreadable, locked or
// over 20 pages, 3 picture unreadable or of more than
// scheduleImageMostPixels (also for a FIFO, device or folder in place of
// the file, refused without waiting on it). A missing file and a recogniser
// failure are passed on as they are. Pictures are always recognised.
ReadResult<ScheduleFileReading> readScheduleFile(const QString& path, ScheduleReadMode mode);

// The items alone.
ReadResult<JsonList> parseScheduleFile(const QString& path, ScheduleReadMode mode);

} // namespace fw
