#include "secure_file.h"

#include "platform/native_path.h"

#include <QDir>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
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

// Makes the rename itself durable; a failure here does not undo the write.
void syncFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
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
    const QByteArray finalPath = nativePath(target.absoluteFilePath());
    // mkostemp creates the file exclusively with mode 0600.
    QByteArray temporary = folder + "/." + nativePath(target.fileName()) + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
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
    if (::close(fd) != 0)
        ok = false;
    if (ok && ::rename(temporary.constData(), finalPath.constData()) == 0) {
        syncFolder(folder);
        return true;
    }
    ::unlink(temporary.constData());
    return false;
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
