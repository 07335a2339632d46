/*
 * Tests a token against anchored patterns for grid labels.
 */
#include "schedule/timetable_words.h"

#include "schedule/text_matches.h"

namespace fw {

bool isWeekdayHeader(const QString& token)
{
    return containsMatch(token, weekdayHeaderPattern, true);
}

bool isClockLabel(const QString& token)
{
    // "9:00" and "09:00" both pass; "24:00" does not.
    return containsMatch(token, QStringLiteral("^([01]?[0-9]|2[0-3]):[0-5][0-9]$"), false);
}

} // namespace fw
