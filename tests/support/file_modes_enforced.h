#pragma once

// While one lives, the calling thread opens, reads and lists files as
// their mode bits say, also when the tests run as root. Root passes those
// bits by CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH; they leave the thread's
// effective set meanwhile and come back after (they stay permitted). An
// ordinary user holds neither, and nothing changes. Capabilities belong to
// a thread: work it hands to another thread, or a program it starts, is
// not bound.

#include <cstdint>

namespace fw::test {

class FileModesEnforced {
public:
    FileModesEnforced();
    ~FileModesEnforced();
    FileModesEnforced(const FileModesEnforced&) = delete;
    FileModesEnforced& operator=(const FileModesEnforced&) = delete;

    // The thread still passes the bits: it could not give them up.
    bool failed() const { return m_failed; }

private:
    bool m_dropped = false;
    bool m_failed = false;
    std::uint32_t m_effective = 0;
};

} // namespace fw::test
