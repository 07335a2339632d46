// The review's draft edits: each edit changes its value and resets exactly
// the provenance it makes untrue; identities. How the import applies them to
// its drafts is in timetable_import_tests.
#include "core/store/meeting_drafts.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace fw {
namespace {

// A draft with its provenance fields filled in, so that an edit resetting one field too many shows
// up. It has no location, section or course_code of its own; the edits add those.
const Json needsConfirmation{{"id", "A"},
                             {"location_status", "needs_confirmation"},
                             {"location_source", "canvas_personal_group"},
                             {"location_source_title", "LEC0101"},
                             {"location_source_url", "https://canvas.example/groups"},
                             {"location_needs_confirmation", true},
                             {"original_schedule_location", "TBA"},
                             {"location_conflict", true},
                             {"resolved_location", "Room 1"},
                             {"section_resolution", "schedule"},
                             {"time_source", "visual_time_axis"},
                             {"course_id", 7}};

TEST(MeetingDraftEdits, TypingALocationMakesItManualAndKeepsWhatTheSourcesSaid)
{
    // The edit returns a changed copy, which is why one constant draft can serve several tests.
    const Json typed = editedDraftField(needsConfirmation, "location", QStringLiteral("Room 201"));
    EXPECT_EQ(typed["location"], "Room 201");
    EXPECT_EQ(typed["location_status"], "known");
    EXPECT_EQ(typed["location_source"], "manual");
    EXPECT_EQ(typed["resolved_location_source"], "manual");
    // The resolved location follows the typed one, replacing "Room 1"; the two must not disagree
    // after a manual edit.
    EXPECT_EQ(typed["resolved_location"], "Room 201");
    // Title and link described the source the old location came from, so they become null, while
    // the original schedule text and the conflict mark stay.
    EXPECT_TRUE(typed["location_source_title"].is_null());
    EXPECT_TRUE(typed["location_source_url"].is_null());
    EXPECT_EQ(typed["location_needs_confirmation"], false);
    EXPECT_EQ(typed["original_schedule_location"], "TBA");
    EXPECT_EQ(typed["location_conflict"], true);

    // Clearing it: unknown (not "tba"), still manual.
    const Json cleared = editedDraftField(typed, "location", QString());
    EXPECT_TRUE(cleared["location"].is_null());
    EXPECT_TRUE(cleared["resolved_location"].is_null());
    EXPECT_EQ(cleared["location_status"], "unknown");
    EXPECT_EQ(cleared["location_source"], "manual");
}

TEST(MeetingDraftEdits, EachFieldResetsOnlyItsOwnProvenance)
{
    struct Case {
        const char* key;
        // The keys that must be null after the edit. The loop below demands that every other key
        // of the sample keeps its value, so a section edit may not touch course_id or the location
        // fields.
        std::vector<const char*> nulled;
    };
    const Case cases[] = {
        {"section", {"section_resolution"}},
        {"course_code", {"course_id", "section_resolution"}},
        {"course_name", {}},
        {"meeting_type", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const Json edited = editedDraftField(needsConfirmation, c.key, QStringLiteral("X"));
        EXPECT_EQ(edited[c.key], "X");
        for (const auto& [key, value] : needsConfirmation.items()) {
            // Before C++20 a lambda can't capture a structured binding, so the key gets an
            // ordinary name. Being a std::string, it also compares by content with the C strings.
            const std::string& field = key;
            const bool nulled = std::find_if(c.nulled.begin(), c.nulled.end(), [&](const char* k) { return field == k; })
                != c.nulled.end();
            if (nulled)
                EXPECT_TRUE(edited[key].is_null()) << key;
            else
                EXPECT_EQ(edited[key], value) << key;
        }
        // An emptied field stores null, the key stays.
        EXPECT_TRUE(editedDraftField(needsConfirmation, c.key, QString())[c.key].is_null());
    }
    // A time edit replaces the source "visual_time_axis" with "manual" instead of clearing it,
    // whichever end of the meeting is changed.
    for (const char* key : {"start_time", "end_time"})
        EXPECT_EQ(editedDraftField(needsConfirmation, key, QStringLiteral("9:30"))["time_source"], "manual") << key;
}

TEST(MeetingDraftEdits, DatesWeekdaysAndSectionConfirmation)
{
    // A missing or malformed range starts empty; other keys stay.
    EXPECT_EQ(editedDraftDateRange(Json{{"id", "A"}}, "start", QStringLiteral("2026-09-01"))["date_range"],
              (Json{{"start", "2026-09-01"}}));
    // The text "soon" is not an object, so it is dropped and the range starts anew with the end
    // alone.
    EXPECT_EQ(editedDraftDateRange(Json{{"date_range", "soon"}}, "end", QStringLiteral("2026-12-01"))["date_range"],
              (Json{{"end", "2026-12-01"}}));
    const Json both = editedDraftDateRange(Json{{"date_range", {{"start", "2026-09-01"}}}}, "end", QString());
    // An emptied date is stored as null under its key, and the other end of the range is
    // untouched.
    EXPECT_EQ(both["date_range"], (Json{{"start", "2026-09-01"}, {"end", nullptr}}));

    EXPECT_EQ(editedDraftWeekday(Json::object(), 3)["day_of_week"], 3);
    // Weekday 0 means none chosen and is stored as null.
    EXPECT_TRUE(editedDraftWeekday(Json{{"day_of_week", 3}}, 0)["day_of_week"].is_null());
    EXPECT_EQ(editedSectionResolution(Json::object(), true)["section_resolution"], "schedule");
    EXPECT_TRUE(editedSectionResolution(needsConfirmation, false)["section_resolution"].is_null());
}

TEST(MeetingDraftEdits, PickingACourseCopiesItsCodeAndTitle)
{
    const QList<CourseItem> courses{
        CourseItem{Json{{"canvas_course_id", 41021}, {"course_code", "MAT100 F"}, {"name", "MAT100 F: Calculus I"}}},
        CourseItem{Json{{"canvas_course_id", 2}, {"name", "No code"}}},
    };
    const Json draft{{"course_code", "OLD"}, {"course_name", "Old"}, {"section_resolution", "schedule"}};
    const Json picked = selectedDraftCourse(draft, 41021, courses);
    EXPECT_EQ(picked["course_id"], 41021);
    EXPECT_EQ(picked["course_code"], "MAT100 F");
    // The title is the part of the course name after the colon: "MAT100 F: Calculus I" gives
    // "Calculus I".
    EXPECT_EQ(picked["course_name"], "Calculus I");
    // The section was confirmed for the previous course, so the confirmation can't carry over to
    // the picked one.
    EXPECT_TRUE(picked["section_resolution"].is_null());
    // A course without a code gives the empty text, not null.
    EXPECT_EQ(selectedDraftCourse(draft, 2, courses)["course_code"], "");
    // -1 means no course and stores a null id; 99 matches nothing in the list but is stored as
    // given. Both keep the old code and name, yet still drop the section confirmation.
    for (const std::int64_t none : {std::int64_t(-1), std::int64_t(99)}) {
        const Json unmatched = selectedDraftCourse(draft, none, courses);
        EXPECT_EQ(unmatched["course_code"], "OLD");
        EXPECT_EQ(unmatched["course_name"], "Old");
        EXPECT_TRUE(unmatched["section_resolution"].is_null());
        EXPECT_EQ(unmatched["course_id"], none == -1 ? Json(nullptr) : Json(none));
    }
}

// The drafts keep the title as saved drafts hold it, which differs from the
// Today page's reading on blanks and on a name ending in its colon.
TEST(MeetingDraftEdits, CourseTitleReadingsDifferOnlyWhereTheDraftsNeedIt)
{
    // today is the expected result of courseTitle and draft that of meetingCourseTitle. For
    // "MAT101:" the first falls back to the code and the second is empty; without a colon only the
    // first trims the blanks. Both cut at the first colon, so "A: B: C" gives "B: C".
    struct Case {
        const char* name;
        const char16_t* today;
        const char16_t* draft;
    };
    const Case cases[] = {
        {"MAT101: Calculus I", u"Calculus I", u"Calculus I"},
        {"A: B: C", u"B: C", u"B: C"},
        {"  Calculus  ", u"Calculus", u"  Calculus  "},
        {"MAT101:", u"MAT101", u""},
        {"MAT101:\tCalculus\n", u"Calculus\n", u"Calculus"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const Json course = {{"name", row.name}};
        EXPECT_EQ(courseTitle(course), QString::fromUtf16(row.today));
        EXPECT_EQ(meetingCourseTitle(course), QString::fromUtf16(row.draft));
    }
}

TEST(MeetingDraftEdits, RecordsWithoutATextIdGetAnUpperCaseUuid)
{
    // The pattern is anchored and has no a-f, so the lower-case form in braces that
    // QUuid::toString gives by default would not match.
    const QRegularExpression uuid(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    // An absent, an empty and a numeric id all count as having none and are replaced; only
    // non-empty text is kept.
    const MeetingDraftList drafts = meetingDrafts({Json::object(), Json{{"id", ""}}, Json{{"id", 5}}, Json{{"id", "keep"}}});
    ASSERT_EQ(drafts.size(), 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(uuid.match(drafts[i].id()).hasMatch()) << drafts[i].id().toStdString();
    // Each record needs its own id, since two drafts sharing one could not be told apart by it.
    EXPECT_NE(drafts[0].id(), drafts[1].id());
    EXPECT_EQ(drafts[3].id(), QStringLiteral("keep"));
}

} // namespace
} // namespace fw
