#pragma once

// The activity feed: the engine's logged events, the student's own
// completion actions and the changes the engine detected, turned into at
// most 30 rows, newest first. Labels and submission texts are Chinese in
// both interface languages; the Activity page translates what it shows.

#include "activity_item.h"
#include "core/task_item.h"

#include <QList>
#include <QString>
#include <optional>

namespace fw {

class Clock;
class UILanguagePreference;

// The most rows the feed keeps.
inline constexpr int kActivityFeedLimit = 30;

// Label, symbol and colour of one event kind. Colours are the role names
// "green", "orange", "red", "accent" and "secondary".
struct ActivityKind {
    QString label;
    QString icon;
    QString colour;
};

// The kind of an event row's "type"; the label of the "new" kinds is chosen
// by the event key. Nothing for a type the feed does not show.
std::optional<ActivityKind> activityKind(const QString& type, const QString& eventKey);

// The text of a submission change: the state after the last "→" of the
// reason, trimmed, mapped to its Chinese wording.
QString submissionChangeText(const QString& reason);

class ChangeEventTimes;

// The raw event rows in source order: the notification log lines, the
// completion document's "events", then the school state's change-detection
// events, stamped with the school state's "generated_at_local" or, given a
// record of first sightings, with the stamp under which each event key
// first appeared (a later sync renews the document's stamp, not the
// event's).
JsonList activityEventRows(const JsonList& notificationLog, const Json& completionDocument, const Json& schoolState,
                           ChangeEventTimes* firstSeen = nullptr);

// The feed built from the rows, matched against the store's tasks and
// assessments. The clock and the preference word the "当前：" deadline line.
ActivityList buildActivityList(const JsonList& rows, const QList<TaskItem>& tasks,
                               const QList<AssessmentItem>& assessments, const UILanguagePreference& preference,
                               const Clock& clock);

} // namespace fw
