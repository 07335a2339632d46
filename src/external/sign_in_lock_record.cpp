/*
 * Stores one small JSON object in a file the caller has already opened, and reads it back. All
 * three operations work on the descriptor and refuse anything that is not a regular file; none of
 * them opens, locks or closes it. Writing replaces the old content and syncs it, clearing
 * truncates to nothing, and reading treats an empty file as no record.
 */
#include "sign_in_lock_record.h"

#include "core/json_document.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace fw {
namespace {

// A record is two short texts; anything longer was not written here.
constexpr off_t kRecordLimit = 4096;
constexpr qsizetype kTextLimit = 512;

bool isRegularFile(int fd)
{
    struct stat info {};
    return fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

bool writeSignInLockRecord(int fd, const SignInLockRecord& record)
{
    if (!isRegularFile(fd))
        return false;
    const std::string text = Json{{"id", record.id.toStdString()}, {"credential_id", record.credentialID.toStdString()}}.dump();
    // Emptied first, because a shorter record written over a longer one would leave the old tail
    // behind the new object. A write that then stops partway leaves a cut-off object, which does
    // not parse.
    if (::ftruncate(fd, 0) != 0)
        return false;
    std::size_t written = 0;
    while (written < text.size()) {
        // The explicit offset lets a partial write resume where it stopped and leaves the
        // descriptor's own file position alone.
        const ssize_t step = ::pwrite(fd, text.data() + written, text.size() - written, off_t(written));
        if (step < 0 && errno == EINTR)
            continue;
        if (step <= 0)
            return false;
        written += std::size_t(step);
    }
    // On disk before the engine hears of the sign-in: a power loss then
    // still leaves the next start knowing what to cancel.
    return ::fdatasync(fd) == 0;
}

void clearSignInLockRecord(int fd)
{
    if (isRegularFile(fd))
        (void)::ftruncate(fd, 0);
}

std::optional<SignInLockRecord> readSignInLockRecord(int fd)
{
    struct stat info {};
    // The size is checked before the buffer is allocated, so at most 4096 bytes are ever
    // requested.
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0 || info.st_size > kRecordLimit)
        return std::nullopt;
    QByteArray bytes(qsizetype(info.st_size), Qt::Uninitialized);
    qsizetype got = 0;
    while (got < bytes.size()) {
        const ssize_t step = ::pread(fd, bytes.data() + got, std::size_t(bytes.size() - got), off_t(got));
        if (step < 0 && errno == EINTR)
            continue;
        // Zero means the file ended before the size fstat gave, so the record is incomplete.
        if (step <= 0)
            return std::nullopt;
        got += step;
    }
    const std::optional<Json> document = parseJsonObject(bytes);
    if (!document)
        return std::nullopt;
    SignInLockRecord record{stringValue(*document, "id"), stringValue(*document, "credential_id")};
    if (record.id.isEmpty() || record.credentialID.isEmpty() || record.id.size() > kTextLimit
        || record.credentialID.size() > kTextLimit)
        return std::nullopt;
    return record;
}

} // namespace fw
