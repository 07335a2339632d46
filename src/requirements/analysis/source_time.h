#pragma once

// Reads the one clock time or clock interval, and the one time-zone
// qualifier, that a piece of official course text states. Like the date
// reader they refuse rather than guess: two times, an invalid clock reading,
// an interval that runs backwards, two different zones or a malformed
// offset give the blank record. Pure; safe on any thread.

#include "core/json_document.h"

#include <QString>
#include <optional>

namespace fw {

// The time record: `start_time`, `end_time` ("HH:mm" or null),
// `time_state` ("UNKNOWN", "LOCAL_TIME", "LOCAL_INTERVAL"),
// `time_precision`, and `meridiem_basis` for intervals written with am/pm.
Json parseSourceTimeOfDay(const QString& text);

// The zone record: `timezone` ("UNKNOWN", a zone name or "UTC±HH:MM") and
// `utc_offset_seconds` when the zone has a known offset.
//
// A lower-case "est" or "et" counts as a zone only right after a time of
// day ("11:59 pm et"); in running text ("Smith et al.", "c'est") it is an
// ordinary word. Upper-case zone words count wherever they stand.
Json parseSourceTimeZone(const QString& text);

// "HH:mm" of an hour, minute and meridiem suffix ("am", "pm" in any case, or
// empty for a 24-hour reading); nothing when that is not a clock time.
std::optional<QString> sourceClockText(int hour, int minute, const QString& suffix);

Json blankSourceTimeRecord();

// The fixed UTC offset, in seconds, of a zone name official texts use with
// one meaning all year ("EDT", "EST", "UTC", "GMT"); nothing for the others.
std::optional<int> fixedZoneOffsetSeconds(const QString& zone);

} // namespace fw
