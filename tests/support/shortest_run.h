#pragma once

// Timing for the tests that compare one piece of work with another on a
// busy machine: the shortest of a few runs is the one least disturbed.

#include <QElapsedTimer>

#include <algorithm>
#include <functional>
#include <limits>

namespace fw::test {

// The shortest of three runs of the work, in nanoseconds.
inline qint64 shortestRun(const std::function<void()>& work)
{
    qint64 best = std::numeric_limits<qint64>::max();
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed());
    }
    return best;
}

} // namespace fw::test
