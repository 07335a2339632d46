#include "secure_file.h"

#include "platform/live_temporary.h"
#include "platform/native_path.h"
#include "platform/temporary_write_hook.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace fw {
namespace {

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

// Whether `name` is a temporary writeFileAtomically makes for `fileName`:
// a dot, the name, a dot and the six letters or digits mkostemp chose.
bool isTemporaryOf(std::string_view name, std::string_view fileName)
{
    constexpr std::size_t kUnique = 6;
    if (name.size() != fileName.size() + 2 + kUnique || name[0] != '.'
        || name.substr(1, fileName.size()) != fileName || name[fileName.size() + 1] != '.')
        return false;
    const std::string_view unique = name.substr(fileName.size() + 2);
    return std::all_of(unique.begin(), unique.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

// Creates a live temporary from `pattern` (mkostemp makes it exclusively,
// with mode 0600), fills it, and renames it over `finalPath`; removes it on
// any failure. The temporary stays open, and so locked, until it has its
// final name or is gone.
bool writeThroughTemporary(const QByteArray& pattern, const QByteArray& finalPath, const QByteArray& bytes,
                           QFile::Permissions perms)
{
    QByteArray temporary;
    const int fd = createLiveTemporary([&] {
        temporary = pattern;
        return ::mkostemp(temporary.data(), O_CLOEXEC);
    });
    if (fd < 0)
        return false;
    bool ok = false;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 07777) == 0600) {
        ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
        const mode_t mode = static_cast<mode_t>(posixMode(perms));
        if (ok && mode != 0600)
            ok = ::fchmod(fd, mode) == 0;
    }
    if (ok)
        temporaryComplete(temporary);
    ok = ok && ::rename(temporary.constData(), finalPath.constData()) == 0;
    if (!ok)
        ::unlink(temporary.constData());
    // The data reached the disk before the rename; a failing close can no
    // longer lose it.
    ::close(fd);
    return ok;
}

} // namespace

unsigned posixMode(QFile::Permissions perms)
{
    unsigned mode = 0;
    if (perms & (QFile::ReadOwner | QFile::ReadUser))
        mode |= S_IRUSR;
    if (perms & (QFile::WriteOwner | QFile::WriteUser))
        mode |= S_IWUSR;
    if (perms & (QFile::ExeOwner | QFile::ExeUser))
        mode |= S_IXUSR;
    if (perms & QFile::ReadGroup)
        mode |= S_IRGRP;
    if (perms & QFile::WriteGroup)
        mode |= S_IWGRP;
    if (perms & QFile::ExeGroup)
        mode |= S_IXGRP;
    if (perms & QFile::ReadOther)
        mode |= S_IROTH;
    if (perms & QFile::WriteOther)
        mode |= S_IWOTH;
    if (perms & QFile::ExeOther)
        mode |= S_IXOTH;
    return mode;
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QFile::Permissions perms)
{
    const QFileInfo target(path);
    const QByteArray folder = nativePath(target.absolutePath());
    const QByteArray fileName = nativePath(target.fileName());
    const int folderDescriptor = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The temporaries of this file that killed runs left go first.
    if (folderDescriptor >= 0)
        removeDeadTemporaries(folderDescriptor, [&fileName](std::string_view name) {
            return isTemporaryOf(name, std::string_view(fileName.constData(), std::size_t(fileName.size())));
        });
    const bool written = writeThroughTemporary(folder + "/." + fileName + ".XXXXXX",
                                               nativePath(target.absoluteFilePath()), bytes, perms);
    if (folderDescriptor >= 0) {
        // Makes the rename itself durable; a failure here does not undo the write.
        if (written)
            ::fsync(folderDescriptor);
        ::close(folderDescriptor);
    }
    return written;
}

bool createMissingPrivateFolders(const QString& path)
{
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QStringList parts = absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current;
    for (const QString& part : parts) {
        current += QLatin1Char('/') + part;
        const QByteArray encoded = nativePath(current);
        if (::mkdir(encoded.constData(), 0700) == 0) {
            // The umask may have narrowed the mode further; make it exact.
            ::chmod(encoded.constData(), 0700);
            continue;
        }
        if (errno != EEXIST)
            return false;
        struct stat info {};
        if (::stat(encoded.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
            return false;
    }
    return true;
}

bool ensurePrivateFolder(const QString& path)
{
    return createMissingPrivateFolders(path)
        && ::chmod(nativePath(QDir::cleanPath(QFileInfo(path).absoluteFilePath())).constData(), 0700) == 0;
}

namespace {
// Written once at start-up, before any thread exists; read afterwards.
std::atomic<int> savedUserMask{-1};
} // namespace

void makeNewFilesPrivate()
{
    const mode_t previous = ::umask(077);
    int expected = -1;
    // A second call would otherwise record our own 077 as the user's mask.
    savedUserMask.compare_exchange_strong(expected, static_cast<int>(previous));
}

unsigned userFileCreationMask()
{
    const int saved = savedUserMask.load();
    if (saved >= 0)
        return static_cast<unsigned>(saved);
    // Never narrowed: the current mask is the user's (reading it means
    // setting it, so put it straight back).
    const mode_t current = ::umask(022);
    ::umask(current);
    return current;
}

} // namespace fw
