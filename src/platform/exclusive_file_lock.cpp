#include "exclusive_file_lock.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace fw {

std::optional<int> tryExclusiveFileLock(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    // O_NOFOLLOW: a link planted in the project's cache folder must not make
    // the program create or lock a file elsewhere.
    const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0)
        return std::nullopt;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    return fd;
}

void releaseFileLock(int fd)
{
    if (fd < 0)
        return;
    ::flock(fd, LOCK_UN);
    ::close(fd);
}

} // namespace fw
