#pragma once

// Every document from outside (a timetable picture or PDF, course material)
// is read in a child of this program, the same executable started again as
//     <program> --limited-reader <reader> <path>
// under an address-space, processor-time and real-time limit: a file that
// makes a PDF or picture library spin or swell takes the child down, never
// the window or the machine. The child prints its reader's result on
// standard output; a child that ends otherwise has no result.

#include "core/json_document.h"
#include "platform/limited_child.h"
#include "platform/read_error.h"
#include "schedule/schedule_file_reader.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace fw {

inline const QString limitedReaderOption = QStringLiteral("--limited-reader");

enum class LimitedReader {
    // What "--intelligence-text" prints.
    IntelligenceText,
    // What "--location-text" prints.
    LocationText,
    // A timetable's positioned text items for the import, in each mode.
    ScheduleTextLayerItems,
    ScheduleRecognisedItems,
    ScheduleTextLayerPagesRecognised,
};

// The reader of a timetable read in `mode`, and back.
LimitedReader scheduleReader(ScheduleReadMode mode);
ScheduleReadMode scheduleReadMode(LimitedReader reader);

QString limitedReaderName(LimitedReader reader);
std::optional<LimitedReader> limitedReaderNamed(const QString& name);

// The address space every reading child is held to, whatever the reader
// and however many cores the machine has. The program's own libraries take
// about 520 MB of it; a page of 2200 x 3000 pixels recognised with both
// language models brings it to about 810 MB, and the largest picture read
// (8000 x 6000) to about 1.4 GB. Pages recognised at once share what is
// left beside the document and its drawing (page_recognition.h): a machine
// of more cores reads faster, never holding more.
inline constexpr std::uint64_t readerAddressSpaceBytes = std::uint64_t(1536) * 1024 * 1024;

// The processor time each page of a document may take once it is open. A
// dense scanned page (a hundred printed rows, no text layer) takes about 10
// seconds of one core on a busy 8-core machine reading four at once, so 20
// on a machine half as fast; a student's laptop has taken nearly three
// times as long as that machine for lighter pages, and up to a minute for
// dense ones: a minute and a half leaves them room. A page with a text
// layer takes a fraction of a second. A page that never ends is stopped
// within its share, a document whose pages never end within its pages'.
inline constexpr int readerPageProcessorSeconds = 90;

// What a sound document never reaches on a slow machine: course material
// of up to 60 pages, each recognised from its picture, for the
// intelligence text; a timetable of up to 20 dense pages for the others.
// The processor time is the opening share and readerPageProcessorSeconds
// for each page of the largest document accepted. The address space is
// readerAddressSpaceBytes (none under the address sanitizer, which cannot
// start under any such limit).
ChildLimits limitedReaderLimits(LimitedReader reader);

// This process's own program file, to start the child from: the running
// executable itself, even when its file was replaced since it started.
QString runningProgram();

// The reader run in a child of `program`.
LimitedChildRun runLimitedReader(const QString& program, LimitedReader reader, const QString& path,
                                 const ChildLimits& limits);

// readScheduleFile run in a child of `program`: the same reading or the
// same error. A child stopped by its processor or real-time limit took too
// long, one stopped by its output limit (or out of memory once its file was
// open, which it says itself) read too much: neither is the file's fault,
// and each has its own refusal. A child that ended otherwise without a
// result (it crashed, or its file made the opening swell or spin) is the
// reader's refusal of an unreadable PDF or picture.
ReadResult<ScheduleFileReading> readScheduleFileInChild(const QString& program, const QString& path,
                                                        ScheduleReadMode mode, const ChildLimits& limits);

// What the child prints for a timetable read, and how it is read back:
// {"items": [...], "text_layer_pages": [...]} or {"error": {"domain",
// "code", "description", "chinese_description"}}. Nothing for bytes that
// are neither.
QByteArray scheduleReadOutput(const ReadResult<ScheduleFileReading>& result);
std::optional<ReadResult<ScheduleFileReading>> scheduleReadFromOutput(const QByteArray& output);

} // namespace fw
