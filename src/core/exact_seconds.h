#pragma once

// Ages and lead times compared against a limit in seconds. QDateTime's
// secsTo drops the fraction, so 7200.5 seconds would pass for 7200; these
// keep the milliseconds.

#include <QDateTime>

namespace fw {

// Seconds from an earlier instant to a later one, with milliseconds kept,
// so that a fraction of a second past a limit counts as past it.
inline double secondsBetween(const QDateTime& earlier, const QDateTime& later)
{
    return static_cast<double>(earlier.msecsTo(later)) / 1000.0;
}

} // namespace fw
