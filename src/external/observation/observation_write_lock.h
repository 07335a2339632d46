#pragma once

// The lock that tells a live observation write from one a killed run left.
//
// A run holds the output folder locked (shared) from just before it creates
// its hidden pending file until that file is gone again. A run killed in
// between leaves a complete pending file that nothing would ever remove; the
// kernel drops a dead run's lock, so a folder that can be locked exclusively
// has no write in progress, and every pending result file in it is such a
// leftover. Each run removes those before writing its own. While another run
// is writing, the exclusive lock is refused and the leftovers wait for a
// later run: a live file is never touched.

namespace fw {

class ObservationWriteLock {
public:
    // Locks the folder open as `folderDescriptor` for this run's write,
    // first removing the pending files of earlier, dead runs when no other
    // write is in progress. Not locked when the folder cannot be opened
    // again; the write then goes on as before.
    explicit ObservationWriteLock(int folderDescriptor);
    ~ObservationWriteLock();
    ObservationWriteLock(const ObservationWriteLock&) = delete;
    ObservationWriteLock& operator=(const ObservationWriteLock&) = delete;

private:
    int m_lock = -1;
};

// Whether the name is that of an observation result's pending file:
// ".source-observation-<UUID>.json.pending".
bool isObservationPendingName(const char* name);

} // namespace fw
