#pragma once

// The time in which an engine record holds (`valid_from`, `valid_until`,
// `for_action_date`), read strictly: a bound that is present but unreadable
// makes the record invalid, never ignored. When any bound carries a time of
// day, date-only bounds are widened or narrowed by 14 hours so the answer
// holds in every time zone.

#include "core/json_document.h"

#include <QDateTime>
#include <optional>
#include <string_view>
#include <vector>

namespace fw {

struct ValidityValue {
    QDateTime value;
    bool instant = false; // the text carried a time of day
};

// The largest zone offset accepted anywhere in requirement dates, 14 hours.
inline constexpr int kLargestZoneOffsetSeconds = 50400;

// A strict yyyy-MM-dd day (instant false, 00:00 UTC), or a date-time with a
// mandatory zone of at most 14:00 and optional seconds (instant true).
std::optional<ValidityValue> normalizeISOTimestamp(const QString& text);

std::vector<std::optional<ValidityValue>> parseTimestampValues(const std::vector<std::string_view>& keys,
                                                               const Json& record);

// The record holds at the reference instant and its action date lies inside
// its window.
bool validityWindowState(const Json& record, const QDateTime& referenceInstant);

} // namespace fw
