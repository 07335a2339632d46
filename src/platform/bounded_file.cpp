#include "platform/bounded_file.h"

#include "platform/native_path.h"

#include <QByteArrayView>
#include <QFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fw {
namespace {

constexpr qint64 KiB = 1024;
constexpr qint64 MiB = 1024 * KiB;

// Every limit in one place. The engine's largest document in a heavy
// semester is about 5 MB; the 24,000,000-byte bound is the one the task
// history has always had, and no other document comes near it.
constexpr std::array<FileKindLimit, 20> kLimits{{
    // kind                          largest size     oversize                                  UTF-8  own path
    {FileKind::ConfigDocument,       4 * MiB,         OversizePolicy::Refuse,                   true,  true},
    {FileKind::ProjectDocument,      24'000'000,      OversizePolicy::Refuse,                   true,  true},
    {FileKind::TaskHistory,          24'000'000,      OversizePolicy::Refuse,                   true,  true},
    {FileKind::Log,                  16 * MiB,        OversizePolicy::KeepWholeLastLines,       true,  true},
    {FileKind::SetupProgress,        1 * MiB,         OversizePolicy::Refuse,                   true,  true},
    {FileKind::LanguageChoice,       64 * KiB,        OversizePolicy::Refuse,                   true,  true},
    {FileKind::TodayLayout,          64 * KiB,        OversizePolicy::Refuse,                   true,  true},
    {FileKind::PropertyList,         1 * MiB,         OversizePolicy::Refuse,                   true,  true},
    {FileKind::RequirementInput,     24'000'000,      OversizePolicy::Refuse,                   true,  true},
    // Files the student or the engine points at may be reached through a
    // link of their own; they must still be regular files.
    {FileKind::GradeCSV,             2'000'000,       OversizePolicy::Refuse,                   false, false},
    {FileKind::ScheduleFile,         39'999'999,      OversizePolicy::Refuse,                   false, false},
    {FileKind::CourseMaterialPDF,    128 * MiB,       OversizePolicy::Refuse,                   false, false},
    // The technical coverage report is shown whole; the engine keeps it
    // to an excerpt, so anything larger is not a report it wrote.
    {FileKind::CoverageReport,       2'000'000,       OversizePolicy::Refuse,                   true,  true},
    {FileKind::CoverageDetail,       256'000,         OversizePolicy::Refuse,                   true,  true},
    // The product services' own files, at the sizes their formats allow.
    {FileKind::ProductDeployment,    64 * KiB,        OversizePolicy::Refuse,                   true,  true},
    {FileKind::TelemetryQueue,       300'000,         OversizePolicy::Refuse,                   true,  true},
    {FileKind::AnnouncementMemory,   400'000,         OversizePolicy::Refuse,                   true,  true},
    // The local usage record stays far below this; a larger one was not written by us.
    {FileKind::UsageRecord,          3'999'999,       OversizePolicy::Refuse,                   true,  true},
    // The browser writes receipts of at most 16,384 bytes and reads no larger one.
    {FileKind::CourseContextReceipt, 16'384,          OversizePolicy::Refuse,                   true,  true},
    // An observation profile has six short keys; a larger one is refused.
    {FileKind::ObservationProfile,   16'384,          OversizePolicy::Refuse,                   true,  true},
}};

constexpr bool tableIsInKindOrder()
{
    for (std::size_t i = 0; i < kLimits.size(); ++i)
        if (static_cast<std::size_t>(kLimits[i].kind) != i)
            return false;
    return true;
}
static_assert(tableIsInKindOrder(), "kLimits must list every FileKind once, in declaration order");

FileRefusal refusalForOpenError(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return FileRefusal::Missing;
    case EACCES:
    case EPERM:
        return FileRefusal::NotPermitted;
    case ELOOP:   // a symbolic link where the path must name the file itself
    case ENXIO:   // a socket
    case EISDIR:
        return FileRefusal::NotRegularFile;
    default:
        return FileRefusal::Unreadable;
    }
}

class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Reads from offset until the file ends or most bytes are read; nothing on a
// read error. Memory follows what the file holds, not what it may hold: the
// buffer starts at the size fstat reported and grows only for a file that
// is longer than it said.
std::optional<QByteArray> readAt(int fd, qint64 offset, qint64 most, qint64 expected)
{
    constexpr qint64 growth = 256 * 1024;
    QByteArray bytes;
    bytes.resize(std::clamp<qint64>(expected + 1, 1, most));
    qint64 filled = 0;
    while (filled < most) {
        if (filled == bytes.size())
            bytes.resize(std::min(most, filled + growth));
        const ssize_t got
            = ::pread(fd, bytes.data() + filled, static_cast<size_t>(bytes.size() - filled), offset + filled);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (got == 0)
            break; // the file ended (or shrank)
        filled += got;
    }
    bytes.truncate(filled);
    return bytes;
}

} // namespace

const FileKindLimit& fileKindLimit(FileKind kind)
{
    return kLimits[static_cast<std::size_t>(kind)];
}

ReadError readErrorFor(FileRefusal refusal)
{
    switch (refusal) {
    case FileRefusal::Missing:
        return ReadError::worded(fileReadErrorDomain, fileReadNoSuchFileCode, FileErrorWording::noSuchFile);
    case FileRefusal::NotPermitted:
        return noPermissionReadError();
    case FileRefusal::NotRegularFile:
    case FileRefusal::TooLarge:
    case FileRefusal::NotUtf8:
        return corruptFileReadError();
    case FileRefusal::Unreadable:
        break;
    }
    return ReadError::worded(fileReadErrorDomain, fileReadUnknownCode, FileErrorWording::unreadable);
}

BoundedRead readBoundedFile(const QString& path, FileKind kind)
{
    const FileKindLimit& limit = fileKindLimit(kind);
    if (path.isEmpty())
        return BoundedRead::refused(FileRefusal::Missing);
    const QByteArray native = nativePath(path);
    // O_NONBLOCK: opening a FIFO must not wait for a writer (the descriptor
    // is refused right after). O_NOCTTY: a terminal must not become ours.
    int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    if (limit.inProgramFolder)
        flags |= O_NOFOLLOW;
    const Descriptor fd(::open(native.constData(), flags));
    if (fd.get() < 0)
        return BoundedRead::refused(refusalForOpenError(errno));
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0)
        return BoundedRead::refused(FileRefusal::Unreadable);
    if (!S_ISREG(status.st_mode))
        return BoundedRead::refused(FileRefusal::NotRegularFile);

    qint64 offset = 0;
    bool dropFirstLine = false;
    if (status.st_size > limit.largestSize) {
        if (limit.oversize == OversizePolicy::Refuse)
            return BoundedRead::refused(FileRefusal::TooLarge);
        offset = status.st_size - limit.largestSize;
        dropFirstLine = true;
    }
    // One byte more than allowed tells a file that grew (or that reports no
    // size, as some kernel files do) from one that fits.
    auto bytes = readAt(fd.get(), offset, limit.largestSize + 1, status.st_size - offset);
    if (!bytes)
        return BoundedRead::refused(FileRefusal::Unreadable);
    if (bytes->size() > limit.largestSize) {
        if (limit.oversize == OversizePolicy::Refuse)
            return BoundedRead::refused(FileRefusal::TooLarge);
        bytes->truncate(limit.largestSize);
        dropFirstLine = true;
    }
    if (dropFirstLine) {
        // The kept part starts inside a line (perhaps inside a character):
        // that line is incomplete and is not read.
        const qsizetype lineEnd = bytes->indexOf('\n');
        bytes->remove(0, lineEnd < 0 ? bytes->size() : lineEnd + 1);
    }
    if (limit.utf8Text && !QByteArrayView(*bytes).isValidUtf8())
        return BoundedRead::refused(FileRefusal::NotUtf8);
    return BoundedRead::read(std::move(*bytes));
}

} // namespace fw
