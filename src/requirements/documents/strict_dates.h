#pragma once

// Strict readers of the calendar dates and clock times that requirement
// candidates carry. A date must be a real day written exactly as
// yyyy-MM-dd; a clock time exactly HH:MM or HH:MM:SS with ASCII digits. A
// lenient reading ("2025-9-1", February 30th rolled into March, "+7:30")
// would let the student see a day the source never named.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace fw {

// 00:00:00 UTC of the named day, whatever the machine's zone, or nothing.
std::optional<QDateTime> parseLocalDateString(const QString& text);

// The user-perceived characters of each text, in order.
QList<qsizetype> characterCounts(const QStringList& texts);

// Seconds since midnight of "HH:MM" or "HH:MM:SS" (hours 00-23, minutes and
// seconds 00-59), or nothing.
std::optional<int> clockSecondsOfDay(const QString& text);

// The instant written the one way the program writes instants:
// "yyyy-MM-ddTHH:mm:ssZ", in UTC, whole seconds.
QString isoInstantText(const QDateTime& instant);

} // namespace fw
