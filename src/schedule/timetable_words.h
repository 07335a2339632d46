#pragma once

// Words that label a weekly timetable's grid rather than a course in it:
// the weekday headers across the top and the clock times down the side.

#include <QString>

namespace fw {

// A token has no spaces, so this matches whole weekday names only;
// abbreviations such as "Mon" do not count. Any letter case.
inline const QString weekdayHeaderPattern =
    QStringLiteral("^(Monday|Tuesday|Wednesday|Thursday|Friday|Saturday|Sunday)$");

bool isWeekdayHeader(const QString& token);
// An hour label of the time axis such as "9:00" or "13:30".
bool isClockLabel(const QString& token);

} // namespace fw
