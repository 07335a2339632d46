#pragma once

// Session and platform labels in the interface language. The timetable and
// the tool purpose inference write fixed Chinese status and category labels
// and Chinese countdowns; these functions give their English form in the
// English interface and leave every other text as it is, because an
// unknown label may be a school's own wording.

#include <QString>

namespace fw {

// A label of the fixed session table in the interface language; in English
// also "还有 2 小时 5 分钟" -> "In 2 h 5 min" and "还有 45 分钟" -> "In 45 min"
// (the whole label must be the countdown, spaced exactly so). Anything else
// unchanged.
QString englishSessionLabel(const QString& label);

// The name of a meeting type key ("lecture" -> "讲课" / "Lecture"); an
// unknown key unchanged in both languages.
QString meetingTypeLabel(const QString& key);

// Whether the key is one of the timetable's known meeting types.
bool isKnownMeetingType(const QString& key);

} // namespace fw
