/*
 * Turns one session's JSON into two display texts, each with a bilingual fallback, and hands out
 * both functions as a pair of pointers.
 */
#include "session_wording.h"

#include "core/bilingual_text.h"
#include "ui/main/courses/session_labels.h"

namespace fw {

QString sessionTypeLabel(const Json& session)
{
    const QString type = stringValue(session, "meeting_type");
    if (isKnownMeetingType(type))
        return meetingTypeLabel(type);
    return bilingualText(QStringLiteral("其他"), QStringLiteral("Other"));
}

QString sessionLocationText(const Json& session)
{
    const QString location = stringValue(session, "location");
    if (!location.isEmpty())
        return location;
    // Reached only when the location is empty, so a place that is set shows even while the status
    // is "tba".
    if (stringValue(session, "location_status") == u"tba")
        return bilingualText(QStringLiteral("地点待公布"), QStringLiteral("Location unannounced"));
    return bilingualText(QStringLiteral("地点未找到"), QStringLiteral("Location not found"));
}

SessionWording timetableSessionWording()
{
    return SessionWording{&sessionTypeLabel, &sessionLocationText};
}

} // namespace fw
