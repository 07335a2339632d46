#include "platform/folder_write_lock.h"

#include <cerrno>
#include <chrono>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fw {
namespace {

// How long a writer waits for the shared lock while another one clears its
// leftovers: far longer than a clean-up takes, short enough that anyone
// else holding a folder they can read locked cannot stall our writes.
constexpr int kSharedLockAttempts = 200;
constexpr auto kSharedLockPause = std::chrono::milliseconds(10);

bool lockFolder(int descriptor, int operation)
{
    int result;
    do
        result = ::flock(descriptor, operation);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

bool lockShared(int descriptor)
{
    for (int attempt = 0; attempt < kSharedLockAttempts; ++attempt) {
        if (lockFolder(descriptor, LOCK_SH | LOCK_NB))
            return true;
        if (errno != EWOULDBLOCK)
            return false;
        std::this_thread::sleep_for(kSharedLockPause);
    }
    return false;
}

// Removes the leftover temporaries in the folder. Only called while the
// folder is locked exclusively, so none of them belongs to a live write.
void removeLeftoverTemporaries(int folder, const FolderWriteLock::TemporaryName& isTemporary)
{
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return;
    DIR* entries = ::fdopendir(listing);
    if (!entries) {
        ::close(listing);
        return;
    }
    const uid_t us = ::geteuid();
    while (const dirent* entry = ::readdir(entries)) {
        if (!isTemporary(entry->d_name))
            continue;
        struct stat info {};
        if (::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode)
            && info.st_uid == us)
            ::unlinkat(folder, entry->d_name, 0);
    }
    ::closedir(entries);
}

} // namespace

FolderWriteLock::FolderWriteLock(int folderDescriptor, const TemporaryName& isTemporary)
{
    // A description of its own: the lock belongs to this write, not to
    // everything else sharing the folder's descriptor.
    m_lock = ::openat(folderDescriptor, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_lock < 0)
        return;
    if (lockFolder(m_lock, LOCK_EX | LOCK_NB))
        removeLeftoverTemporaries(folderDescriptor, isTemporary);
    // From the exclusive lock down to the shared one.
    if (!lockShared(m_lock)) {
        ::close(m_lock);
        m_lock = -1;
    }
}

FolderWriteLock::~FolderWriteLock()
{
    if (m_lock >= 0)
        ::close(m_lock);
}

} // namespace fw
