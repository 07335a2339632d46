#pragma once

// The meeting records of a timetable under review and the edits the review
// sheet makes to them. Each edit of a value also resets the provenance that
// the edit makes untrue: a typed location is no longer Canvas's, a typed
// time no longer the picture's, a changed section no longer confirmed.
// Pure functions of their arguments; the store applies them to its drafts.

#include "core/course_title.h"
#include "core/course_item.h"
#include "core/json_document.h"
#include "core/store/schedule_values.h"

#include <QList>
#include <QString>
#include <optional>

namespace fw {

// A new identity: a random UUID, upper-case, with its four hyphens.
QString newMeetingID();

// The record with an "id": unchanged when its "id" text is non-empty,
// otherwise given a new one.
Json ensureMeetingID(Json record);

// The records wrapped as drafts, in order, each given an id where it lacks one.
MeetingDraftList meetingDrafts(const JsonList& records);

// The drafts' records, in list order.
JsonList draftRecords(const MeetingDraftList& drafts);

// The position of the first draft whose "id" text equals id.
std::optional<qsizetype> draftIndex(const MeetingDraftList& drafts, const QString& id);

// A text field edit: the key becomes the text, or null when it is empty,
// with the provenance resets of the key (section, course code, location,
// start and end time).
Json editedDraftField(Json record, const std::string& key, const QString& text);

// The "start" or "end" of "date_range" becomes the text, or null when it is
// empty; a missing or malformed range starts empty.
Json editedDraftDateRange(Json record, const std::string& key, const QString& text);

// The Canvas course picked for the meeting (-1: none); a course among
// `courses` with that "canvas_course_id" gives its code and title.
Json selectedDraftCourse(Json record, std::int64_t courseID, const QList<CourseItem>& courses);

// The weekday 1-7, or null for 0.
Json editedDraftWeekday(Json record, int day);

// "schedule" when the student confirms the entered section, null otherwise.
Json editedSectionResolution(Json record, bool confirmed);


} // namespace fw
