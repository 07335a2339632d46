#include "exclusive_file_lock.h"

#include "platform/native_path.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace fw {

namespace {

std::optional<int> lockFile(const QString& path, int operation)
{
    const QByteArray native = nativePath(path);
    // O_NOFOLLOW: a link planted in the project's cache folder must not make
    // the program create or lock a file elsewhere.
    const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0)
        return std::nullopt;
    int result;
    do {
        result = ::flock(fd, operation);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        ::close(fd);
        return std::nullopt;
    }
    return fd;
}

} // namespace

std::optional<int> tryExclusiveFileLock(const QString& path)
{
    return lockFile(path, LOCK_EX | LOCK_NB);
}

std::optional<int> exclusiveFileLock(const QString& path)
{
    return lockFile(path, LOCK_EX);
}

void releaseFileLock(int fd)
{
    if (fd < 0)
        return;
    ::flock(fd, LOCK_UN);
    ::close(fd);
}

} // namespace fw
