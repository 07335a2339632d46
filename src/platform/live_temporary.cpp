#include "platform/live_temporary.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fw {
namespace {

// A clean-up takes a new file only in the moment between its creation and
// its lock, so a second try all but always succeeds; the bound only keeps
// a folder that something keeps emptying from holding the writer forever.
constexpr int kCreateAttempts = 16;

int tryLock(int descriptor, int operation)
{
    int result;
    do
        result = ::flock(descriptor, operation);
    while (result != 0 && errno == EINTR);
    return result == 0 ? 0 : errno;
}

// The lock on a temporary nobody holds, taken on a description of the
// clean-up's own. Opened without following a link and without waiting (a
// FIFO of that name would otherwise block the open); -1 when it is not a
// regular file of this user or a live write holds it.
int lockedIfDead(int folder, const char* name)
{
    const int file = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file < 0)
        return -1;
    struct stat info {};
    if (::fstat(file, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()
        || tryLock(file, LOCK_EX | LOCK_NB) != 0) {
        ::close(file);
        return -1;
    }
    return file;
}

// Whether `name` in the folder is still the file open as `file`: it may
// have been renamed into place, removed or replaced since the listing.
bool stillNamed(int folder, const char* name, int file)
{
    struct stat opened {};
    struct stat named {};
    return ::fstat(file, &opened) == 0 && ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0
        && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

} // namespace

int createLiveTemporary(const CreateTemporary& create)
{
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        const int file = create();
        if (file < 0)
            return -1;
        const int refused = tryLock(file, LOCK_EX | LOCK_NB);
        struct stat info {};
        if (refused == EWOULDBLOCK || (refused == 0 && (::fstat(file, &info) != 0 || info.st_nlink == 0))) {
            // A clean-up holds the new file (and removes it) or already
            // removed it: leave it to the clean-up and make another. Once
            // locked and still named, no clean-up can take it any more.
            ::close(file);
            continue;
        }
        return file;
    }
    errno = EAGAIN;
    return -1;
}

void removeDeadTemporaries(int folder, const TemporaryName& isTemporary)
{
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return;
    DIR* entries = ::fdopendir(listing);
    if (!entries) {
        ::close(listing);
        return;
    }
    while (const dirent* entry = ::readdir(entries)) {
        if (!isTemporary(entry->d_name))
            continue;
        const int file = lockedIfDead(folder, entry->d_name);
        if (file < 0)
            continue;
        // Removed while still locked: no other clean-up can remove it in
        // between and let a live file of the same name take its place.
        if (stillNamed(folder, entry->d_name, file))
            ::unlinkat(folder, entry->d_name, 0);
        ::close(file);
    }
    ::closedir(entries);
}

} // namespace fw
