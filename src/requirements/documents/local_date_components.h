#pragma once

// The local day a projected period names by its integer year, month and
// day, and the identity under which two periods name the same local date.

#include "core/json_document.h"

#include <QDateTime>
#include <QStringList>
#include <QTimeZone>
#include <optional>

namespace fw {

// Nothing unless `year`, `month` and `day` are integers and `date_state` is
// "LOCAL_DATE_COMPONENTS"; otherwise the seven texts `role`, year, month,
// day (decimal, no leading zeros), `start_time`, `end_time` and
// `utc_offset_seconds` in decimal, or "UNKNOWN" when that is absent or not an
// integer. Equal lists name the same local date.
std::optional<QStringList> localDateComponents(const Json& record);

// The instant at which the record's integer `year`, `month` and `day` begin
// in the calendar's zone; nothing when one is absent or not an integer, or
// when no such day can be formed.
std::optional<QDateTime> componentsDate(const Json& record, const QTimeZone& calendarZone);

} // namespace fw
