#pragma once

// A date-time text of a saved platform record counts only when it names its
// zone (Z or a signed two-digit hours and minutes offset at its end) and
// reads as an internet date-time: a time without a zone would mean another
// instant on every machine.

#include "core/exact_seconds.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace fw {

std::optional<QDateTime> explicitlyZonedDateTime(const QString& text);

} // namespace fw
