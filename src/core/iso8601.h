#pragma once

// A strict reader of the engine's timestamps: the ISO 8601 "internet
// date-time" form (RFC 3339 profile) that the engine writes, and nothing
// looser. A timestamp without a zone designator is refused rather than read
// in some local zone, because the same text must name the same instant on
// every machine.

#include <QDateTime>
#include <QStringView>
#include <optional>

namespace fw {

enum class FractionalSeconds {
    Required,  // "2026-03-05T14:00:00.250Z" only
    Forbidden, // "2026-03-05T14:00:00Z" only
};

// Reads YYYY-MM-DDTHH:MM:SS[.fraction](Z|+HH:MM|-HH:MM), the whole text and
// nothing else. The date must exist in the proleptic Gregorian calendar
// (2026-02-30 is refused), hours run 00-23, minutes and seconds 00-59, zone
// offsets up to 23:59. Fractions beyond milliseconds are truncated. Returns
// the instant as a UTC QDateTime.
std::optional<QDateTime> parseInternetDateTime(QStringView text, FractionalSeconds fraction);

} // namespace fw
