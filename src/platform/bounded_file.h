#pragma once

// The one way the program reads a file it did not write a moment ago:
// project documents and logs, the configuration, property lists, the
// language choice, and the pictures and PDFs handed to it. A damaged, huge
// or hostile file must never crash the program, hang it or change anything,
// so every read here
//  - opens without blocking (O_NONBLOCK) and, for a path inside the
//    program's own folders, without following a symbolic link at its end;
//  - accepts only a regular file, judged on the opened descriptor (fstat),
//    so a FIFO, device, socket or directory is refused before a byte is read;
//  - reads no more than the size allowed for that kind of file (the table
//    in bounded_file.cpp states every limit);
//  - refuses a text kind whose bytes are not valid UTF-8.
// JSON read this way is parsed with a nesting limit as well (see
// core/bounded_json.h). Callable from any thread.

#include "platform/read_error.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace fw {

// What a file is, which decides how much of it may be read.
enum class FileKind {
    ConfigDocument,      // project config.json
    ProjectDocument,     // project data/*.json, written by the engine or the app
    TaskHistory,         // data/academic_task_history.json, the largest document
    Log,                 // project logs/*.jsonl, read from their end
    SetupProgress,       // the first-run connection's progress document
    LanguageChoice,      // the saved interface language of a test home
    TodayLayout,         // the saved Today layout of a test home
    PropertyList,        // Info.plist, ProjectLocation.plist
    RequirementInput,    // requirement profiles, bindings, receipts and saved inputs
    GradeCSV,            // a grade export chosen by the student
    ScheduleFile,        // a timetable picture or PDF to import
    CourseMaterialPDF,   // a PDF whose text the engine asks for
    CoverageReport,      // data/coverage_diagnostics.json
    CoverageDetail,      // one file of data/coverage_diagnostics_details/
    ProductDeployment,   // a product service's deployment resource in the bundle
    TelemetryQueue,      // the usage statistics queue file
    AnnouncementMemory,  // the remembered announcements and their feed
    UsageRecord,         // the local beta usage record, beta_telemetry/state.json
    CourseContextReceipt, // a verified course context of an external platform
    ObservationProfile,  // the profile an isolated source observation is asked with
};

// What happens to a file larger than its kind allows.
enum class OversizePolicy {
    Refuse,
    // Append-only logs keep growing; only their newest lines matter, so the
    // read keeps the end of the file, starting after its first line feed.
    KeepWholeLastLines,
};

struct FileKindLimit {
    FileKind kind;
    qint64 largestSize;      // bytes
    OversizePolicy oversize;
    bool utf8Text;           // refuse bytes that are not valid UTF-8
    bool inProgramFolder;    // the path is the program's own: a final symbolic link is refused
};

const FileKindLimit& fileKindLimit(FileKind kind);

// Why a file was not read.
enum class FileRefusal {
    Missing,         // nothing at the path (or a folder on the way is missing)
    NotPermitted,    // the file exists but may not be opened
    NotRegularFile,  // FIFO, device, socket, directory, or a symbolic link where none may be
    TooLarge,        // more bytes than the kind allows
    NotUtf8,         // a text kind whose bytes are not valid UTF-8
    Unreadable,      // any other error while opening or reading
};

class BoundedRead {
public:
    static BoundedRead read(QByteArray bytes) { return BoundedRead(std::move(bytes), std::nullopt); }
    static BoundedRead refused(FileRefusal refusal) { return BoundedRead({}, refusal); }

    bool ok() const { return !m_refusal.has_value(); }
    explicit operator bool() const { return ok(); }
    // The file's bytes; empty after a refusal.
    const QByteArray& bytes() const& { return m_bytes; }
    QByteArray&& bytes() && { return std::move(m_bytes); }
    // Only meaningful after a refusal.
    FileRefusal refusal() const { return m_refusal.value_or(FileRefusal::Unreadable); }

private:
    BoundedRead(QByteArray bytes, std::optional<FileRefusal> refusal)
        : m_bytes(std::move(bytes)), m_refusal(refusal)
    {
    }

    QByteArray m_bytes;
    std::optional<FileRefusal> m_refusal;
};

// The file-read error a refusal is reported as where a caller reports
// errors: a file that is no regular file, too large or not UTF-8 is one that
// cannot be read as the expected document (the corrupt-file error).
ReadError readErrorFor(FileRefusal refusal);

// Reads the whole file at path (or, for a log, its newest whole lines) under
// the rules of its kind.
BoundedRead readBoundedFile(const QString& path, FileKind kind);

} // namespace fw
