/*
 * Turns timetable records into drafts, edits them and turns them back into records. meetingDrafts
 * gives each draft an id, draftIndex finds a draft by it, and draftRecords unwraps the result. The
 * edit functions take a record by value and return the changed copy, so an edit is lost unless the
 * caller stores what comes back. Emptied text is stored as null, not as "".
 */
#include "meeting_drafts.h"

#include <QUuid>

namespace fw {
namespace {

Json textOrNull(const QString& text)
{
    return text.isEmpty() ? Json(nullptr) : Json(text.toStdString());
}

} // namespace

QString newMeetingID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

Json ensureMeetingID(Json record)
{
    // A record that is not an object is replaced, losing its content, because setting a key on an
    // array or a text would throw.
    if (!record.is_object())
        record = Json::object();
    if (stringValue(record, "id").isEmpty())
        record["id"] = newMeetingID().toStdString();
    return record;
}

MeetingDraftList meetingDrafts(const JsonList& records)
{
    MeetingDraftList drafts;
    drafts.reserve(static_cast<qsizetype>(records.size()));
    for (const Json& record : records)
        drafts.append(MeetingDraft{ensureMeetingID(record)});
    return drafts;
}

JsonList draftRecords(const MeetingDraftList& drafts)
{
    JsonList records;
    records.reserve(static_cast<std::size_t>(drafts.size()));
    for (const MeetingDraft& draft : drafts)
        records.push_back(draft.data);
    return records;
}

std::optional<qsizetype> draftIndex(const MeetingDraftList& drafts, const QString& id)
{
    for (qsizetype i = 0; i < drafts.size(); ++i) {
        if (drafts.at(i).id() == id)
            return i;
    }
    return std::nullopt;
}

Json editedDraftField(Json record, const std::string& key, const QString& text)
{
    record[key] = textOrNull(text);
    if (key == "section") {
        record["section_resolution"] = nullptr;
    } else if (key == "course_code") {
        // A typed code need not belong to the Canvas course picked before, so that link is dropped
        // along with the section's confirmation.
        record["course_id"] = nullptr;
        record["section_resolution"] = nullptr;
    } else if (key == "location") {
        // The original timetable's location, the conflict and Canvas's
        // evidence stay: they still say what the sources held.
        record["location_status"] = text.isEmpty() ? "unknown" : "known";
        record["location_source"] = "manual";
        record["location_source_title"] = nullptr;
        record["location_source_url"] = nullptr;
        record["location_needs_confirmation"] = false;
        // Kept in step with the typed location: "B201" gives "known" and "B201" in both fields,
        // while clearing gives "unknown" and null in both. The source is "manual" either way.
        record["resolved_location"] = textOrNull(text);
        record["resolved_location_source"] = "manual";
    } else if (key == "start_time" || key == "end_time") {
        record["time_source"] = "manual";
    }
    return record;
}

Json editedDraftDateRange(Json record, const std::string& key, const QString& text)
{
    // The whole range is read and written back, so editing "start" keeps an existing "end".
    Json range = objectValue(record, "date_range");
    range[key] = textOrNull(text);
    record["date_range"] = range;
    return record;
}

Json selectedDraftCourse(Json record, std::int64_t courseID, const QList<CourseItem>& courses)
{
    // Set even when no course in the list matches; the code and name then keep their previous
    // values.
    record["course_id"] = courseID == -1 ? Json(nullptr) : Json(courseID);
    for (const CourseItem& course : courses) {
        const Json* id = member(course.data, "canvas_course_id");
        if (strictIntValue(id) == courseID) {
            record["course_code"] = stdStringValue(course.data, "course_code");
            record["course_name"] = meetingCourseTitle(course.data).toStdString();
            break;
        }
    }
    record["section_resolution"] = nullptr;
    return record;
}

Json editedDraftWeekday(Json record, int day)
{
    // Only 0 is translated. Keeping other values within 1-7 is up to the caller.
    record["day_of_week"] = day == 0 ? Json(nullptr) : Json(day);
    return record;
}

Json editedSectionResolution(Json record, bool confirmed)
{
    record["section_resolution"] = confirmed ? Json("schedule") : Json(nullptr);
    return record;
}

} // namespace fw
