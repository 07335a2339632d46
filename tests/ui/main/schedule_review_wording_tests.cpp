// What the timetable review and the meeting card say: the import flow's
// messages in English, the provenance and match lines, the editor's
// pickers and the card's fallbacks for unknown values.
#include "core/store/timetable_import.h"
#include "ui/main/schedule/draft_editor_values.h"
#include "ui/main/schedule/meeting_card_lines.h"
#include "ui/main/schedule/review_provenance_lines.h"
#include "ui/main/schedule/schedule_message_text.h"
#include "wording_fixture.h"

namespace fw::test {
namespace {

// Checks the wording of the timetable review and the meeting card by handing JSON drafts and
// meetings to the functions that build it. The strings depend on the interface language, so each
// test sets a LanguageScope before its first call, and a second scope in the same test takes over
// while the first is still alive. The helper here strips review lines to their texts, so that a
// whole list can be compared in order; kind, tone and address are checked on single lines. Much of
// the input is missing or of the wrong type, because the wording has to stay defined for such
// drafts.
QStringList texts(const QList<ReviewLine>& lines)
{
    QStringList list;
    for (const ReviewLine& line : lines)
        list.append(line.text);
    return list;
}

TEST(ScheduleMessageText, EnglishTranslatesSentenceBySentence)
{
    const LanguageScope english(UILanguage::English);
    // Two messages are joined without a separator. Each is translated on its own and the results
    // are joined the same way, hence "entry.Canvas" without a space.
    EXPECT_EQ(scheduleMessageText(ScheduleMessages::review + ScheduleMessages::locationCheckFailed),
              QStringLiteral("Review each entry. All overlapping classes are retained; time and location sources "
                             "appear below each entry.Canvas location checks did not complete; the original "
                             "timetable is retained."));
    EXPECT_EQ(scheduleMessageText(ScheduleMessages::nothingRecognised),
              QStringLiteral("Classes could not be identified reliably. Add them manually or cancel and use a clear "
                             "timetable. Your original schedule is unchanged."));
    // What the flow does not know stays, marked as the service's own words.
    EXPECT_EQ(scheduleMessageText(QStringLiteral("课程不存在")),
              QStringLiteral("Service response (original text): 课程不存在"));
    // From here Chinese applies, and a known message comes back unchanged because it is already
    // written in Chinese.
    const LanguageScope chinese(UILanguage::Chinese);
    EXPECT_EQ(scheduleMessageText(ScheduleMessages::rechecked), ScheduleMessages::rechecked);
}

TEST(ReviewProvenanceLines, LocationLinesSayWhereTheRoomCameFrom)
{
    const LanguageScope chinese(UILanguage::Chinese);
    struct Case {
        // Printed only when a case fails, to tell the rows apart.
        const char* name;
        Json draft;
        QStringList lines;
    };
    // The order of the expected lines matters. A status of needs_confirmation works like the
    // location_needs_confirmation flag, and it wins over a known room: Room 9 is not shown. The
    // candidates Room 2, Room 1 and again Room 1 come out once each, as Room 1、Room 2. Without a
    // status or source, a location alone counts as printed in the timetable, and an empty draft
    // says that no location was found.
    const QList<Case> cases = {
        {"TBA only", {{"location_status", "tba"}}, {QStringLiteral("地点待公布 · 来自原课表：TBA（无需手填）")}},
        {"TBA with a typed room",
         {{"location_status", "known"}, {"location", "Room 5"}, {"location_source", "manual"}},
         {QStringLiteral("手动填写")}},
        {"Canvas group",
         {{"location_source", "canvas_personal_group"}, {"location_source_title", "LEC0101"},
          {"original_schedule_location", "TBA"}, {"resolved_location", "Room 201"}, {"location_conflict", true},
          {"location", "Room 201"}},
         {QStringLiteral("✓ 已核实 Canvas 本人分组：LEC0101"), QStringLiteral("原课表：TBA → 本人分配地点：Room 201"),
          QStringLiteral("个人分配地点与原地点不同，两个来源均已保留，请核对。"), QStringLiteral("✓ 来自 Canvas · LEC0101")}},
        {"needs confirmation, no evidence",
         {{"location_needs_confirmation", true}},
         {QStringLiteral("Canvas 中发现可能的地点信息，需要确认"), QStringLiteral("可能的教室：")}},
        {"needs confirmation over a known room",
         {{"location_status", "needs_confirmation"}, {"location", "Room 9"},
          {"location_evidence", {{{"candidates", {"Room 2", "Room 1"}}, {"url", ""}, {"title", "G"}},
                                 {{"candidates", {"Room 1"}}}}}},
         {QStringLiteral("Canvas 中发现可能的地点信息，需要确认"), QStringLiteral("可能的教室：Room 1、Room 2")}},
        {"nothing known", Json::object(), {QStringLiteral("地点未找到")}},
        {"printed room", {{"location", "BA 1130"}}, {QStringLiteral("来自原课表")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(texts(locationProvenanceLines(c.draft)), c.lines) << c.name;
}

TEST(ReviewProvenanceLines, LinksOnlyToHttpsAddresses)
{
    const LanguageScope english(UILanguage::English);
    // The title gives the Canvas line and the address adds a separate link line after it.
    Json draft{{"location", "Room 1"}, {"location_source_title", "Groups"},
               {"location_source_url", "https://canvas.example/groups"}};
    QList<ReviewLine> lines = locationProvenanceLines(draft);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].text, QStringLiteral("✓ From Canvas · Groups"));
    EXPECT_EQ(lines[1].kind, ReviewLine::Kind::Link);
    EXPECT_EQ(lines[1].text, QStringLiteral("View location source"));
    EXPECT_EQ(lines[1].url, QStringLiteral("https://canvas.example/groups"));
    // Each of these addresses loses only the link line; the Canvas line remains, so the size falls
    // from 2 to 1.
    for (const char* address : {"http://canvas.example/groups", "javascript:alert(1)", "file:///etc/passwd", "groups"}) {
        draft["location_source_url"] = address;
        EXPECT_EQ(locationProvenanceLines(draft).size(), 1) << address;
    }
    const Json evidence{{"location_needs_confirmation", true},
                        {"location_evidence", {{{"candidates", {"R"}}, {"url", "https://c.example/p"}, {"title", "Page"}}}}};
    // A link to evidence is labelled with the title of that evidence and comes last in the list.
    EXPECT_EQ(locationProvenanceLines(evidence).back().text, QStringLiteral("View Canvas · Page"));
}

TEST(ReviewProvenanceLines, TimeNoticesAndSectionLines)
{
    const LanguageScope english(UILanguage::English);
    // The notice about the time source comes before the conflict badge.
    const QList<ReviewLine> notices = timeNoticeLines(Json{{"time_source", "visual_time_axis"}, {"time_conflict", true}});
    ASSERT_EQ(notices.size(), 2);
    EXPECT_EQ(notices[0].tone, QStringLiteral("orange"));
    EXPECT_EQ(notices[1].kind, ReviewLine::Kind::Badge);
    EXPECT_EQ(notices[1].text, QStringLiteral("Time conflict · all classes retained"));

    const SectionMatchLines matched = sectionMatchLines(Json{{"raw_section_text", "LEC 0101"},
                                                             {"canvas_sections", {"LEC0101", "LEC0201"}},
                                                             {"canvas_section_match", "unverified"},
                                                             {"section_conflict", true},
                                                             {"section_resolution", "schedule"}});
    // The conflict line stays in the list although the section is already resolved; the resolution
    // shows only in the confirmed flag below.
    EXPECT_EQ(texts(matched.lines),
              (QStringList{QStringLiteral("Original Section: LEC 0101"), QStringLiteral("Canvas enrollment: LEC0101 / LEC0201"),
                           QStringLiteral("Canvas has no matching Section to cross-check. Confirm against your original timetable."),
                           QStringLiteral("Section information conflicts. Edit the Section above or explicitly confirm the timetable's selection.")}));
    EXPECT_TRUE(matched.showConfirmation);
    // The section_resolution of "schedule" is what makes this true: the timetable's selection has
    // been accepted.
    EXPECT_TRUE(matched.confirmed);
    // A conflict written as text, and sections that are not texts, count as nothing.
    const SectionMatchLines none = sectionMatchLines(Json{{"section_conflict", "true"}, {"canvas_sections", {1, 2}}});
    // Only a boolean true is a conflict, so no line is written and no confirmation is asked for.
    EXPECT_TRUE(none.lines.isEmpty());
    EXPECT_FALSE(none.showConfirmation);
}

TEST(DraftEditorValues, PickersAndOriginLines)
{
    const LanguageScope english(UILanguage::English);
    // The second course has no canvas_course_id, which sets up the shared -1 tag checked below.
    const DraftPickerOptions options = draftPickerOptions(
        {CourseItem{Json{{"canvas_course_id", 7}, {"course_code", "MAT100"}}}, CourseItem{Json{{"course_code", "X"}}}});
    // An entry for no course is put in front of the given ones, so course n of the input sits at
    // index n + 1, counting from 0.
    EXPECT_EQ(options.courseTexts, (QStringList{"Unmatched / non-Canvas course", "MAT100", "X"}));
    // Tags and texts run in parallel: index 1 is MAT100 with tag 7. The tag -1 stands at index 0
    // and again at index 2, for the course without an id.
    EXPECT_EQ(options.courseTags, (QList<std::int64_t>{-1, 7, -1}));
    EXPECT_EQ(options.typeTags.mid(0, 4), (QStringList{"", "discussion", "lab", "lecture"}));
    EXPECT_EQ(options.typeTexts.at(3), QStringLiteral("Lecture"));
    EXPECT_EQ(options.weekdayTexts.first(), QStringLiteral("Weekday unverified"));
    // Index 0 is taken by the unverified entry, so a weekday's number is also its index: 3 is
    // Wednesday.
    EXPECT_EQ(options.weekdayTexts.at(3), QStringLiteral("Wed"));

    EXPECT_EQ(courseOptionIndex(Json{{"course_id", 7}}, options), 1);
    // A draft without a course lands on the first entry, not on the other entry that also carries
    // -1.
    EXPECT_EQ(courseOptionIndex(Json::object(), options), 0);
    EXPECT_EQ(courseOptionIndex(Json{{"course_id", 99}}, options), -1); // no option selected
    // An unknown type selects nothing, while a null type counts as not given and selects the empty
    // first entry.
    EXPECT_EQ(typeOptionIndex(Json{{"meeting_type", "studio"}}, options), -1);
    EXPECT_EQ(typeOptionIndex(Json{{"meeting_type", nullptr}}, options), 0);
    EXPECT_EQ(weekdayOptionIndex(Json{{"day_of_week", 3}}), 3);
    // The weekday must be a number; the text "3" falls back to the unverified entry.
    EXPECT_EQ(weekdayOptionIndex(Json{{"day_of_week", "3"}}), 0);

    // The remark about the missing name appears only when source_course_name is absent, as the
    // next check shows.
    EXPECT_EQ(originalImageLine(Json{{"source_course_code", "MAT100"}}),
              QStringLiteral("Original image: MAT100 · no course name in the original image"));
    EXPECT_EQ(originalImageLine(Json{{"source_course_code", "MAT100"}, {"source_course_name", "Calc"}}),
              QStringLiteral("Original image: MAT100"));
    const LanguageScope chinese(UILanguage::Chinese);
    EXPECT_EQ(originalImageLine(Json{{"source_course_code", "MAT100"}}), QStringLiteral("原图：MAT100 · 原图未提供课程名称"));
    EXPECT_EQ(canvasMatchLine(Json{{"canvas_course_name", "MAT100: Calc"}}), QStringLiteral("Canvas 匹配：MAT100: Calc"));
}

TEST(MeetingCardLines, UnknownValuesAreSaidToBeUnknown)
{
    const LanguageScope chinese(UILanguage::Chinese);
    // The second argument is the meeting's status in words. An empty one gives no badge and full
    // opacity.
    const MeetingCardLines bare = meetingCardLines(Json{{"id", "A"}}, QString());
    EXPECT_EQ(bare.header, QStringLiteral("课程待确认"));
    EXPECT_EQ(bare.courseName, QString());
    EXPECT_EQ(bare.typeAndSection, QStringLiteral("类型待确认 · Section 待确认"));
    EXPECT_EQ(bare.time, QStringLiteral("时间待确认"));
    EXPECT_EQ(bare.conflictBadge, QString());
    EXPECT_EQ(bare.location, QStringLiteral("地点未找到"));
    EXPECT_EQ(bare.statusBadge, QString());
    EXPECT_EQ(bare.opacity, 1.0);

    // The meeting has a start but no end, and a name with two colons, to show how partial values
    // are written.
    const Json lecture{{"course_code", "MAT100"}, {"course_name", "MAT100: Calc: Part A"}, {"meeting_type", "lecture"},
                       {"section", "LEC0101"}, {"start_time", "09:00"}, {"time_conflict", true},
                       {"location_status", "tba"}};
    const MeetingCardLines chineseLines = meetingCardLines(lecture, QStringLiteral("已结束"));
    // What follows the last colon is kept along with its leading space: "MAT100: Calc: Part A"
    // becomes " Part A".
    EXPECT_EQ(chineseLines.courseName, QStringLiteral(" Part A"));
    EXPECT_EQ(chineseLines.typeAndSection, QStringLiteral("讲课 · LEC0101"));
    // Without an end time the dash stays open instead of the whole time being dropped.
    EXPECT_EQ(chineseLines.time, QStringLiteral("09:00–"));
    EXPECT_EQ(chineseLines.conflictBadge, QStringLiteral("时间冲突"));
    EXPECT_EQ(chineseLines.location, QStringLiteral("地点待公布"));
    // A finished class is drawn at half opacity with a secondary badge.
    EXPECT_EQ(chineseLines.opacity, 0.5);
    EXPECT_EQ(chineseLines.statusTone, QStringLiteral("secondary"));

    const LanguageScope english(UILanguage::English);
    // The status is handed over in Chinese whatever the interface language is; the badge is
    // translated, and the tone goes with the status.
    const MeetingCardLines englishLines = meetingCardLines(lecture, QStringLiteral("正在上课"));
    EXPECT_EQ(englishLines.typeAndSection, QStringLiteral("Lecture · LEC0101"));
    EXPECT_EQ(englishLines.statusBadge, QStringLiteral("Class in progress"));
    EXPECT_EQ(englishLines.statusTone, QStringLiteral("green"));
    EXPECT_EQ(englishLines.location, QStringLiteral("Location unannounced"));
}

} // namespace
} // namespace fw::test
