#pragma once

// A date-time text of a saved platform record counts only when it names its
// zone (Z or a signed two-digit hours and minutes offset at its end) and
// reads as an internet date-time: a time without a zone would mean another
// instant on every machine.

#include <QDateTime>
#include <QString>
#include <optional>

namespace fw {

std::optional<QDateTime> explicitlyZonedDateTime(const QString& text);

// Seconds from an earlier instant to a later one, with milliseconds kept,
// so that a fraction of a second past a limit counts as past it.
inline double secondsBetween(const QDateTime& earlier, const QDateTime& later)
{
    return static_cast<double>(earlier.msecsTo(later)) / 1000.0;
}

} // namespace fw
