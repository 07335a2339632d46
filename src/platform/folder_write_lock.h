#pragma once

// The lock that tells a live write in a folder from one a killed run left.
//
// A writer holds the folder locked (shared) from just before it creates its
// hidden temporary file until that file is gone again, renamed or removed.
// A run killed in between leaves the temporary behind, and nothing else
// would ever remove it. The kernel drops a dead run's lock, so a folder that
// can be locked exclusively has no write in progress, and every temporary
// of the writer's kind in it is such a leftover: each writer removes those
// before creating its own. While another write is in progress the exclusive
// lock is refused and the leftovers wait for a later write, so a live file
// is never touched. Only regular files of this user are removed, never a
// link, a folder or another user's file of the same name.

#include <functional>
#include <string_view>

namespace fw {

class FolderWriteLock {
public:
    // Whether a name in the folder is one of the writer's own temporaries.
    using TemporaryName = std::function<bool(std::string_view name)>;

    // Locks the folder open as `folderDescriptor` for one write, first
    // removing the leftover temporaries when no other write is in progress.
    // Not locked when the folder cannot be opened again or refuses locks,
    // or while someone else holds it locked exclusively for longer than a
    // clean-up takes; the write then goes on as before.
    FolderWriteLock(int folderDescriptor, const TemporaryName& isTemporary);
    ~FolderWriteLock();
    FolderWriteLock(const FolderWriteLock&) = delete;
    FolderWriteLock& operator=(const FolderWriteLock&) = delete;

private:
    int m_lock = -1;
};

} // namespace fw
