#pragma once

// An advisory lock file shared with other processes of the program: an
// exclusive, non-blocking flock on a file opened read-write, created 0600
// when missing. The descriptor is the lock; closing it releases the lock.

#include <QString>
#include <optional>

namespace fw {

// The locked descriptor, or nothing when the file cannot be opened (its
// folder is missing, it is a link) or another descriptor holds the lock; a
// descriptor that failed to lock is closed before returning.
std::optional<int> tryExclusiveFileLock(const QString& path);

// The same lock, waiting as long as another descriptor holds it. Nothing
// when the file cannot be opened or flock fails.
std::optional<int> exclusiveFileLock(const QString& path);

// Unlocks and closes; -1 is ignored.
void releaseFileLock(int fd);

} // namespace fw
