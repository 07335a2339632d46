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
#include <optional>

namespace fw {

inline const QString limitedReaderOption = QStringLiteral("--limited-reader");

enum class LimitedReader {
    // What "--intelligence-text" prints.
    IntelligenceText,
    // What "--location-text" prints.
    LocationText,
    // A timetable's positioned text items for the import, in either mode.
    ScheduleTextLayerItems,
    ScheduleRecognisedItems,
};

QString limitedReaderName(LimitedReader reader);
std::optional<LimitedReader> limitedReaderNamed(const QString& name);

// What a sound document never reaches on a slow machine: course material
// of up to 60 pages, each recognised from its picture, for the
// intelligence text; a timetable of up to 20 for the others.
ChildLimits limitedReaderLimits(LimitedReader reader);

// This process's own program file, to start the child from: the running
// executable itself, even when its file was replaced since it started.
QString runningProgram();

// The reader run in a child of `program`.
LimitedChildRun runLimitedReader(const QString& program, LimitedReader reader, const QString& path,
                                 const ChildLimits& limits);

// parseScheduleFile run in a child of `program`: the same items or the same
// error, except that a child that ended without a result (a limit reached)
// is the reader's refusal of an unreadable PDF or picture.
ReadResult<JsonList> readScheduleFileInChild(const QString& program, const QString& path, ScheduleReadMode mode,
                                             const ChildLimits& limits);

// What the child prints for a timetable read, and how it is read back:
// {"items": [...]} or {"error": {"domain", "code", "description",
// "chinese_description"}}. Nothing for bytes that are neither.
QByteArray scheduleReadOutput(const ReadResult<JsonList>& result);
std::optional<ReadResult<JsonList>> scheduleReadFromOutput(const QByteArray& output);

} // namespace fw
