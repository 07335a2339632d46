#pragma once

// The fixed vocabularies that the readers of official course text share:
// the source date roles and the month names. Built once per process on
// first use (thread-safe) and never changed.

#include <QString>
#include <QStringList>
#include <map>
#include <optional>

namespace fw {

// The ten date roles of official sources, in their fixed order.
const QStringList& sourceDateRoles();

// Lowercase month names and abbreviations (24 keys, no full stops) to
// month numbers, in ascending key order.
const std::map<QString, int>& sourceMonthNumbers();

// The names of a table joined with "|" in ascending key order, for
// embedding in a pattern as an alternation.
QString keyAlternation(const std::map<QString, int>& names);

// The integer of a text of ASCII decimal digits only (at most nine);
// nothing for any other text. Group texts matched by "\d" may hold digits of
// other scripts, which the readers refuse rather than guess.
std::optional<int> asciiDecimal(const QString& text);

// Days in each month, February allowing 29; index 0 is January.
int maximumDaysInMonth(int month);
bool isGregorianLeapYear(int year);

} // namespace fw
