// What the timetable views show of a class session and where the week grid
// puts it: item titles and explanations (the course tool to open before
// class included), graded items, course-pattern notes, source rules and
// sources; the grid's columns, hour marks, block frames across a
// daylight-saving change, the next classes of a day and what a block shows
// at its size; today's classes divided at a moment; and the session sheet's
// rows and the focus card's highlights, in both languages.
#include "core/class_occurrences.h"
#include "core/store/schedule_view_model.h"
#include "ui/main/schedule/session_texts.h"
#include "ui/main/schedule/today_classes_split.h"
#include "ui/main/schedule/week_grid_layout.h"
#include "ui/main/views/session_detail_rows.h"
#include "wording_fixture.h"

#include <gtest/gtest.h>

namespace fw::test {
namespace {

// Asia/Shanghai stays at UTC+8 through the year, so expected clock times follow from a UTC time by
// adding eight hours: 02:00Z is 10:00 in the session sheet test.
const AcademicCalendar shanghaiCalendar{QTimeZone("Asia/Shanghai")};
// Used for the week of 26 October to 1 November 2026, whose Sunday is 25 hours long in New York. A
// grid that measured from midnight in elapsed time would put that day's blocks an hour too low.
const AcademicCalendar newYorkCalendar{QTimeZone("America/New_York")};

// A course tool recognised as a class response tool to open before class.
const Json examplePlatform{
    {"platform_name", "Example"},
    {"confidence", "high"},
    {"applicability", "applicable"},
    {"evidence",
     {{{"confidence", "high"},
       {"applicability", "applicable"},
       {"source_text", "Example is our lecture activity app; answer polls in class. Open Example right before lecture."},
       {"source_url", "https://uni.example/tools"},
       {"source_title", "Course tools"}}}}};

// update() lets the keys of extra win over the default, so a caller can still pass another
// confidence without a second helper.
Json highItem(Json extra)
{
    Json item{{"confidence", "high"}};
    item.update(extra);
    return item;
}

TEST(SessionItemTexts, TitlesAndExplanationsInBothLanguages)
{
    // Carries both the engine's own title and detail and a description that names the tool. With
    // one matching platform the tool's wording replaces the engine's; without a match the engine's
    // two texts come back unchanged. The second sentence of the description is there to show that
    // the advice about a second device survives into the detail.
    const Json openTool = highItem({{"type", "activity"},
                                    {"action_title", "Lecture polls"},
                                    {"action_detail", "Answer the polls"},
                                    {"description", "Open Example right before lecture. A second device is recommended."}});
    // "reopen Example" contains the letters "open Example", so a plain substring search would take
    // it for a tool to open. With no action_title either, the title falls back to the general one
    // for an activity and the detail is empty.
    const Json reopen = highItem({{"type", "activity"}, {"description", "reopen Example later"}});
    // Rows are filled by position, so a new field has to go in the same place in every row. The
    // last three rows guard the fallbacks: a due_before_session of "true" as text does not count
    // as the flag, and "Reading" with a capital is an unknown kind although "reading" is a known
    // one. The row with two platforms passes the same one twice: two matches leave the tool
    // undecided even when they agree.
    const struct {
        const char* name;
        Json item;
        JsonList platforms;
        const char* chinese;
        const char* english;
        const char* chineseDetail;
        const char* englishDetail;
    } cases[] = {
        {"tool to open", openTool, {examplePlatform}, "打开课堂答题工具 Example", "Open Class response tool Example",
         "在 Lecture 开始前打开。建议使用第二台设备。", "Open before the lecture starts.A second device is recommended."},
        {"no platforms: the engine's title", openTool, {}, "Lecture polls", "Lecture polls", "Answer the polls",
         "Answer the polls"},
        {"two platforms named: no tool", openTool, {examplePlatform, examplePlatform}, "Lecture polls",
         "Lecture polls", "Answer the polls", "Answer the polls"},
        {"reopen is not open", reopen, {examplePlatform}, "参与课堂活动", "Participate in the class activity", "", ""},
        {"quiz before class", highItem({{"type", "quiz"}, {"due_before_session", true}}), {}, "完成课前 Quiz",
         "Complete the pre-class quiz", "", ""},
        {"quiz flag as text", highItem({{"type", "quiz"}, {"due_before_session", "true"}}), {}, "参加课堂 Quiz",
         "Take part in the class quiz", "", ""},
        {"unknown kind", highItem({{"type", "Reading"}}), {}, "查看本节课的要求", "Review this class's requirements", "",
         ""},
    };
    for (const auto& test : cases) {
        for (const UILanguage language : {UILanguage::Chinese, UILanguage::English}) {
            // Declared inside the inner loop so that the language is set before either text is
            // asked for, and each pass has a scope of its own.
            LanguageScope scope(language);
            const bool chinese = language == UILanguage::Chinese;
            EXPECT_EQ(sessionItemText(test.item, test.platforms),
                      QString::fromUtf8(chinese ? test.chinese : test.english))
                << test.name;
            EXPECT_EQ(sessionItemDetail(test.item, test.platforms),
                      QString::fromUtf8(chinese ? test.chineseDetail : test.englishDetail))
                << test.name;
        }
    }
}

TEST(SessionItemTexts, GradedItemsNotesRulesAndSources)
{
    LanguageScope scope(UILanguage::English);
    // A category written in capitals is recased word by word while the part after a hyphen stays
    // small: "PRE-CLASS QUIZZES" gives "Pre-class Quizzes". One in mixed case is left as it is,
    // and an item without a category takes the title of its type, the same text the session item
    // gets.
    EXPECT_EQ(gradingItemTitle(Json{{"assessment_category", "PRE-CLASS QUIZZES"}}), QStringLiteral("Pre-class Quizzes"));
    EXPECT_EQ(gradingItemTitle(Json{{"assessment_category", "Labs"}}), QStringLiteral("Labs"));
    EXPECT_EQ(gradingItemTitle(Json{{"type", "quiz"}}), QStringLiteral("Take part in the class quiz"));

    // The one note of the three that may be shown. The two copies below each change a single key,
    // so a failure points at the condition that broke: occurrence_confirmed has to be present and
    // false, a missing key is not read as false, and low confidence is left out.
    const Json pattern{{"intelligence_type", "course_pattern"}, {"occurrence_confirmed", false}, {"confidence", "medium"}};
    Json unconfirmedUnknown = pattern;
    unconfirmedUnknown.erase("occurrence_confirmed");
    Json lowConfidence = pattern;
    lowConfidence["confidence"] = "low";
    const Json session{{"notes", {pattern, unconfirmedUnknown, lowConfidence}}};
    EXPECT_EQ(coursePatternNotes(session), JsonList{pattern});
    // The same notes under a cancelled session give nothing, since a habit of the course says
    // nothing about a class that does not take place.
    Json cancelled = session;
    cancelled["status"] = "cancelled";
    EXPECT_TRUE(coursePatternNotes(cancelled).empty());

    const Json rule{{"course_id", 7}, {"title", "Attendance"}, {"source_text", "Attend every lab."}};
    // Five entries of which one is left for course 7: the repeated rule is folded into the first,
    // course 8 is another course, the id "7" is text and does not match the number, and the last
    // has a title but no source_text to show.
    const Json document{{"unmapped_rules",
                         {rule, rule, {{"course_id", 8}, {"source_text", "other course"}},
                          {{"course_id", "7"}, {"source_text", "id as text"}}, {{"course_id", 7}, {"title", "no text"}}}}};
    EXPECT_EQ(unmappedSessionRules(document, 7), JsonList{rule});
    EXPECT_TRUE(unmappedSessionRules(document, std::nullopt).empty());

    const Json withSources{
        {"source_references", {{{"url", "https://a"}, {"title", "A"}}}},
        {"pre_class_items", {{{"supporting_sources", {{{"url", "https://a"}, {"title", "A again"}}, {{"title", "T"}}}}}}},
        {"notes", {{{"supporting_sources", {{{"title", "T"}}, {{"url", "https://b"}}}}}}},
        {"status", "cancelled"}};
    const JsonList sources = sessionSourceReferences(withSources);
    ASSERT_EQ(sources.size(), 3u); // the cancelled session's sources still count
    EXPECT_EQ(stringValue(sources[0], "title"), QStringLiteral("A"));
    EXPECT_EQ(stringValue(sources[1], "title"), QStringLiteral("T"));
    EXPECT_EQ(stringValue(sources[2], "url"), QStringLiteral("https://b"));
}

TEST(UnmappedSources, HeadingNoteAndTheCaveatsOfEachRule)
{
    LanguageScope scope(UILanguage::Chinese);
    // One rule with every caveat at once: source_only asks for the note on time zone and
    // submission, source_stale for the note on a saved source, and the plain http address must
    // give no link text.
    const Json document{{"unmapped_rules",
                         {{{"course_id", 7}, {"title", "T"}, {"source_text", "Rule"}, {"intelligence_type", "source_only"},
                           {"source_stale", true}, {"source_url", "http://plain"}}}}};
    EXPECT_TRUE(unmappedSourcesValue(document, std::nullopt).isEmpty());
    EXPECT_TRUE(unmappedSourcesValue(document, 8).isEmpty());
    const UnmappedSources value = unmappedSourcesValue(document, 7);
    EXPECT_EQ(value.title, QStringLiteral("来源说明 · 课次与完成待核验"));
    // Stops the test before at(0), which needs a rule to be there.
    ASSERT_EQ(value.rules.size(), 1);
    const UnmappedSourceRule& rule = value.rules.at(0);
    EXPECT_EQ(rule.sourceOnly, QStringLiteral("原文日期的时区、提交入口和个人完成情况待核验。"));
    EXPECT_EQ(rule.stale, QStringLiteral("保存来源 · 当前有效性待核验"));
    EXPECT_EQ(rule.linkText, QString()); // not https
}

TEST(TimeLineMinute, OnlyOnTheDayAndInsideTheShownHours)
{
    // The shown hours are minutes of the day, 540 for 9:00 and 1200 for 20:00, and both ends still
    // carry the line. 20:01 is minute 1201 and falls out; 9:00 on the 13th is a minute inside the
    // range but on the wrong day.
    const QDateTime day = shanghai(2026, 9, 14);
    EXPECT_EQ(timeLineMinute(shanghai(2026, 9, 14, 20, 0), day, 540, 1200, shanghaiCalendar), 1200);
    EXPECT_EQ(timeLineMinute(shanghai(2026, 9, 14, 9, 0), day, 540, 1200, shanghaiCalendar), 540);
    EXPECT_EQ(timeLineMinute(shanghai(2026, 9, 14, 20, 1), day, 540, 1200, shanghaiCalendar), std::nullopt);
    EXPECT_EQ(timeLineMinute(shanghai(2026, 9, 13, 9, 0), day, 540, 1200, shanghaiCalendar), std::nullopt);
}

// day_of_week counts from Monday as 1 to Sunday as 7, so a 7 lands in the last column of a
// seven-day week. The id must differ between the meetings of one model, because a block's minutes
// are found by it.
Json meeting(const char* id, int weekday, const char* start, const char* end, const char* code = "MATH 221")
{
    return Json{{"id", id},           {"course_code", code},  {"section", "LEC01"}, {"meeting_type", "lecture"},
                {"day_of_week", weekday}, {"start_time", start}, {"end_time", end},   {"confirmed_by_user", true}};
}

TEST(WeekGridGeometry, ColumnsHoursAndScrollingWidth)
{
    ScheduleViewModel fiveDays;
    // Minutes of the day, 9:00 to 20:00. Monday 14 September 2026 is the first of the days
    // appended next; the seven-day copy adds Saturday and Sunday.
    fiveDays.bounds = {540, 1200};
    for (int i = 0; i < 5; ++i)
        fiveDays.days.append(shanghai(2026, 9, 14 + i));
    ScheduleViewModel sevenDays = fiveDays;
    sevenDays.days.append(shanghai(2026, 9, 19));
    sevenDays.days.append(shanghai(2026, 9, 20));

    // The window less 48 beside the columns and 2 more is shared evenly: 1150 / 7 is about 164.3,
    // above the smallest column of 142.
    EXPECT_DOUBLE_EQ(weekGridGeometry(sevenDays, 1200, 112, 48).columnWidth, (1200.0 - 48 - 2) / 7);
    // One point short of fitting: (1043 - 50) / 7 is about 141.9, so the columns stop at 142 and
    // the content takes 7 * 142 + 48 = 1042.
    const WeekGridGeometry narrow = weekGridGeometry(sevenDays, 1043, 112, 48);
    EXPECT_DOUBLE_EQ(narrow.columnWidth, 142);
    EXPECT_DOUBLE_EQ(narrow.contentWidth, 1042);
    EXPECT_DOUBLE_EQ(weekGridGeometry(fiveDays, 1000, 112, 48).columnWidth, 190);

    const WeekGridGeometry hours = weekGridGeometry(fiveDays, 1000, 112, 48);
    // Both ends get a mark, so the eleven hours from 9:00 to 20:00 have twelve marks, while the
    // height counts the hours between them: 11 * 112 = 1232.
    EXPECT_EQ(hours.hourMarks.size(), 12);
    EXPECT_EQ(hours.hourMarks.constFirst(), 540);
    EXPECT_EQ(hours.hourMarks.constLast(), 1200);
    EXPECT_DOUBLE_EQ(hours.gridHeight, 1232);
    // Fourteen hours, 8:00 to 22:00, make 14 * 112 = 1568, and 84 more is 1652.
    fiveDays.bounds = {480, 1320};
    EXPECT_DOUBLE_EQ(weekGridGeometry(fiveDays, 1000, 112, 48).gridHeight + 84, 1652);
}

TEST(WeekGridGeometry, BlocksInTheirLanesAcrossADaylightSavingChange)
{
    // New York leaves daylight time on Sunday 2026-11-01; Sunday's classes
    // sit at their clock times like any other day's.
    const JsonList meetings = {meeting("a", 7, "9:00", "10:30"), meeting("b", 7, "9:00", "12:00", "CSC 209"),
                               meeting("c", 7, "9:30", "11:00", "STA 247"), meeting("d", 2, "13:00", "14:00")};
    // The moment is a Wednesday, and the model covers its week from Monday 26 October. The Sunday
    // classes are what bring the weekend columns in; a week with classes on Monday alone has five
    // days.
    const ScheduleViewModel model =
        buildScheduleModels(meetings, Json::object(), QDateTime(QDate(2026, 10, 28), QTime(12, 0), QTimeZone("America/New_York")),
                            newYorkCalendar);
    ASSERT_EQ(model.days.size(), 7);
    // Sunday 1 November, the day of the clock change, is the seventh column.
    const QList<TimetablePlacement>& sunday = model.placements.at(model.days[6]);
    ASSERT_EQ(sunday.size(), 3);
    // Longer first: CSC 209 lane 0, MATH 221 lane 1, STA 247 lane 2.
    const double column = 142;
    // The frames follow from a column of 142. Less 6, it leaves 136 for three lanes of 136 / 3
    // each, and a block starts 4 into its lane and is 3 narrower than it. Down the page an hour is
    // 112: a start at 9:30 is 56 below the 9:00 top plus 1, and a class of 90 minutes is 168 high
    // less 3.
    const struct {
        const char* code;
        int lane;
        double x;
        double y;
        double height;
    } expected[] = {
        {"CSC 209", 0, 4, 1, 3 * 112 - 3},
        {"MATH 221", 1, 136.0 / 3 + 4, 1, 168 - 3},
        {"STA 247", 2, 2 * 136.0 / 3 + 4, 56 + 1, 168 - 3},
    };
    // The index pairs each placement with its expected row, so this also checks the order in which
    // the model lists them; the size check above keeps it inside the table.
    for (qsizetype i = 0; i < sunday.size(); ++i) {
        const TimetablePlacement& placement = sunday[i];
        EXPECT_EQ(stringValue(placement.occurrence.record, "course_code"), QLatin1String(expected[i].code));
        EXPECT_EQ(placement.lane, expected[i].lane);
        EXPECT_EQ(placement.laneCount, 3);
        const BlockFrame frame = timetableBlockFrame(placement, model, column, 112);
        EXPECT_NEAR(frame.x, expected[i].x, 1e-9) << expected[i].code;
        EXPECT_NEAR(frame.y, expected[i].y, 1e-9) << expected[i].code;
        EXPECT_NEAR(frame.width, 136.0 / 3 - 3, 1e-9) << expected[i].code;
        EXPECT_NEAR(frame.height, expected[i].height, 1e-9) << expected[i].code;
    }
    // An id the model has no minutes for sits at the top, a point high.
    TimetablePlacement stray = sunday[0];
    // Its start and end times are untouched. The fallback frame shows that the height comes from
    // the minutes the model holds for the id and not from the occurrence itself; lane and width
    // are those of the copied block.
    stray.occurrence.record["id"] = "unknown";
    EXPECT_EQ(timetableBlockFrame(stray, model, column, 112), (BlockFrame{4, 1, 136.0 / 3 - 3, 1}));
}

TEST(WeekGridGeometry, OverlappingClassesWidenTheColumnsToKeepTheirCodesWhole)
{
    // The three overlapping classes of the Sunday test moved to Monday, so the week has five
    // columns and the even share of a narrow window is easy to tell from the lane rule.
    const JsonList meetings = {meeting("a", 1, "9:00", "10:30"), meeting("b", 1, "9:00", "12:00", "CSC 209"),
                               meeting("c", 1, "9:30", "11:00", "STA 247")};
    const ScheduleViewModel model = buildScheduleModels(
        meetings, Json::object(), QDateTime(QDate(2026, 10, 28), QTime(12, 0), QTimeZone("America/New_York")),
        newYorkCalendar);
    ASSERT_EQ(model.placements.at(model.days[0]).constFirst().laneCount, 3);
    // Without a lane width the columns keep their 142 points (three lanes
    // of about 42 points: too narrow for "MATH 221").
    EXPECT_DOUBLE_EQ(weekGridGeometry(model, 700, 112, 48).columnWidth, 142);
    // A code 80 points wide needs 80 + 12 padding + 3 gap + 2 per lane.
    const double lane = readableLaneWidth(80);
    EXPECT_DOUBLE_EQ(lane, 97);
    // At 700 points the even share would be 650 / 5 = 130 and the plain minimum 142. Three lanes
    // of 97 and the 6 kept beside them ask for 297, the largest of the three, so it sets the
    // width.
    const WeekGridGeometry wide = weekGridGeometry(model, 700, 112, 48, lane);
    EXPECT_DOUBLE_EQ(wide.columnWidth, 6 + 3 * 97);
    // The third block stands for the last lane. Its lane is (297 - 6) / 3 = 97 and the block 94
    // wide; less 6 of padding on either side, 82 is left for a code of 80.
    const BlockFrame frame = timetableBlockFrame(model.placements.at(model.days[0])[2], model, wide.columnWidth, 112);
    EXPECT_GE(frame.width - 2 * 6, 80);
    // A wide window keeps its wider columns; a title of any length widens
    // a lane only as far as a long course code.
    EXPECT_DOUBLE_EQ(weekGridGeometry(model, 2000, 112, 48, lane).columnWidth, (2000.0 - 48 - 2) / 5);
    // The limit is reached at a text width of 150 at the latest; without it one long title could
    // stretch every column of the week.
    EXPECT_DOUBLE_EQ(readableLaneWidth(1e9), readableLaneWidth(150));
    // One lane everywhere: the lane width changes nothing.
    const ScheduleViewModel single = buildScheduleModels(
        {meeting("a", 1, "9:00", "10:30")}, Json::object(),
        QDateTime(QDate(2026, 10, 28), QTime(12, 0), QTimeZone("America/New_York")), newYorkCalendar);
    // The even share is 130 again, so 142 is the minimum. A lane of 400 would give 406 if it were
    // applied to columns without overlaps.
    EXPECT_DOUBLE_EQ(weekGridGeometry(single, 700, 112, 48, 400).columnWidth, 142);
}

// An occurrence made by hand on Monday 14 September 2026, past the model builder. The cancellation
// sits in the record's class_session, where the blocks and lists look for it; the bare session
// documents further down carry status at their top level instead.
ClassOccurrence shanghaiClass(const char* id, int startHour, int startMinute, int endHour, int endMinute,
                              bool cancelled = false)
{
    // The course code holds the name too and no short code is stored, so the block has to work out
    // its title, while the screen reader name keeps the whole text.
    Json record{{"id", id}, {"course_code", "MATH 221 Calculus"}, {"section", "LEC01"}, {"meeting_type", "lecture"},
                {"location", "BA 1130"}};
    if (cancelled)
        record["class_session"] = Json{{"status", "cancelled"}};
    return ClassOccurrence{record, shanghai(2026, 9, 14, startHour, startMinute), shanghai(2026, 9, 14, endHour, endMinute)};
}

// The lane is 0 throughout; the tests vary laneCount, where anything above one means the class
// overlaps another. The occurrence is taken by value, so moving it here leaves the caller's own
// untouched.
TimetablePlacement placed(ClassOccurrence occurrence, int laneCount = 1)
{
    return TimetablePlacement{std::move(occurrence), 0, laneCount};
}

// A block whose record has no section is named without it: no empty
// place between two commas.
TEST(TimetableBlockFace, AScreenReaderNameLeavesOutEmptyParts)
{
    ClassOccurrence occurrence = shanghaiClass("a", 9, 0, 10, 0);
    // Set to empty rather than erased: the key is present, so a check for the key alone would
    // still leave the gap.
    occurrence.record["section"] = "";
    const QDateTime before = shanghai(2026, 9, 14, 8, 30);
    {
        LanguageScope scope(UILanguage::Chinese);
        EXPECT_EQ(timetableBlockFace(placed(occurrence), 100, 150, before, {}, shanghaiCalendar).accessibleName,
                  QStringLiteral("MATH 221 Calculus，周一 09:00至10:00，BA 1130"));
    }
    // Opened after the block above has ended the Chinese scope, so the two languages do not
    // overlap. Two lanes here add the conflict at the end of the name, which the single lane above
    // does not have.
    LanguageScope scope(UILanguage::English);
    EXPECT_EQ(timetableBlockFace(placed(occurrence, 2), 100, 150, before, {}, shanghaiCalendar).accessibleName,
              QStringLiteral("MATH 221 Calculus, Mon 09:00 to 10:00, BA 1130, time conflict"));
}

TEST(NextClassIDs, EarliestUnfinishedUncancelledClasses)
{
    // Three classes share the 10:00 start, so the result has to be a set, and the cancelled one
    // among them must not appear in it.
    const QList<TimetablePlacement> day = {placed(shanghaiClass("early", 9, 0, 10, 0)),
                                           placed(shanghaiClass("cancelled", 10, 0, 11, 0, true)),
                                           placed(shanghaiClass("late", 10, 0, 11, 0)),
                                           placed(shanghaiClass("together", 10, 0, 12, 0))};
    EXPECT_EQ(nextClassIDs(day, shanghai(2026, 9, 14, 8, 59)), QSet<QString>{"early"});
    // A running class still counts as next up to its end. At 10:00 sharp it is over, and the two
    // uncancelled classes starting then come up together although they end an hour apart.
    EXPECT_EQ(nextClassIDs(day, shanghai(2026, 9, 14, 9, 59)), QSet<QString>{"early"});
    EXPECT_EQ(nextClassIDs(day, shanghai(2026, 9, 14, 10, 0)), (QSet<QString>{"late", "together"}));
    EXPECT_TRUE(nextClassIDs(day, shanghai(2026, 9, 14, 12, 0)).isEmpty());
}

TEST(TimetableBlockFace, RowsByTheBlocksSizeAndStateByTheMoment)
{
    LanguageScope scope(UILanguage::English);
    // Two lanes, so the same block can show the conflict row when it is high enough and lose it
    // when it is not.
    const TimetablePlacement lecture = placed(shanghaiClass("a", 9, 0, 10, 0), 2);
    const QDateTime before = shanghai(2026, 9, 14, 8, 30);
    const QSet<QString> next{"a"};

    const TimetableBlockFace wide = timetableBlockFace(lecture, 100, 150, before, next, shanghaiCalendar);
    EXPECT_EQ(wide.title, QStringLiteral("MATH 221")); // no stored code: the prefix of the course code
    EXPECT_EQ(wide.titleSize, 18);
    EXPECT_EQ(wide.sidePadding, 6);
    EXPECT_EQ(wide.time, QStringLiteral("09:00–10:00"));
    EXPECT_EQ(wide.location, QStringLiteral("BA 1130"));
    EXPECT_EQ(wide.locationLines, 2);
    EXPECT_EQ(wide.type, QStringLiteral("Lecture"));
    EXPECT_EQ(wide.section, QStringLiteral("LEC01"));
    EXPECT_EQ(wide.status, QStringLiteral("Next class"));
    EXPECT_EQ(wide.conflict, QStringLiteral("Time conflict"));
    EXPECT_DOUBLE_EQ(wide.fillOpacity, 0.11);
    EXPECT_DOUBLE_EQ(wide.borderOpacity, 0.5);
    EXPECT_EQ(wide.accessibleName, QStringLiteral("MATH 221 Calculus, LEC01, Mon 09:00 to 10:00, BA 1130, time conflict"));

    // The size alone changes; moment, lanes and next set are as before. Rows go one by one as
    // space runs out: here the time, the section and the conflict, and at 57 high the location as
    // well.
    const TimetableBlockFace small = timetableBlockFace(lecture, 74, 103, before, next, shanghaiCalendar);
    EXPECT_EQ(small.titleSize, 14);
    EXPECT_EQ(small.sidePadding, 4);
    EXPECT_TRUE(small.time.isEmpty());
    EXPECT_EQ(small.locationSize, 12);
    EXPECT_EQ(small.type, QStringLiteral("Lecture")); // no indicators, at least 85 high
    EXPECT_TRUE(small.section.isEmpty());
    EXPECT_TRUE(small.conflict.isEmpty()); // below 104 points
    // What the small block cannot draw is still spoken, so the conflict is not lost to a screen
    // reader.
    EXPECT_TRUE(small.accessibleName.endsWith(QStringLiteral(", time conflict")));
    EXPECT_TRUE(timetableBlockFace(lecture, 120, 57, before, next, shanghaiCalendar).location.isEmpty());

    // Running: green; ended today: dimmed; cancelled while it would run: no
    // status, plain tint, dimmed; another day: full opacity.
    const TimetableBlockFace running = timetableBlockFace(lecture, 120, 160, shanghai(2026, 9, 14, 9, 30), next, shanghaiCalendar);
    // The class is in the next set as well, and the running state takes precedence over "Next
    // class".
    EXPECT_EQ(running.status, QStringLiteral("Class in progress"));
    EXPECT_EQ(running.accent, QStringLiteral("green"));
    EXPECT_DOUBLE_EQ(running.fillOpacity, 0.14);
    // The end is exclusive: at 10:00 sharp a class from 9:00 to 10:00 counts as ended and is
    // dimmed.
    EXPECT_DOUBLE_EQ(timetableBlockFace(lecture, 120, 160, shanghai(2026, 9, 14, 10, 0), next, shanghaiCalendar).opacity, 0.48);
    const TimetableBlockFace cancelled = timetableBlockFace(placed(shanghaiClass("c", 9, 0, 10, 0, true)), 120, 160,
                                                            shanghai(2026, 9, 14, 9, 30), {"c"}, shanghaiCalendar);
    // Both reasons for a status are given, a moment inside the class and its id in the next set,
    // and the cancellation outweighs them. Fill and border fall back to 0.065 and 0.18, against
    // 0.11 and 0.5 for a next class.
    EXPECT_TRUE(cancelled.status.isEmpty());
    EXPECT_DOUBLE_EQ(cancelled.fillOpacity, 0.065);
    EXPECT_DOUBLE_EQ(cancelled.borderOpacity, 0.18);
    EXPECT_DOUBLE_EQ(cancelled.opacity, 0.48);
    EXPECT_EQ(cancelled.pills, QStringList{QStringLiteral("Canceled")});
    // A day later the class is long over and its id is still in the set, yet it is neither dimmed
    // nor labelled: both depend on the moment being on the class's own day.
    const TimetableBlockFace otherDay = timetableBlockFace(lecture, 120, 160, shanghai(2026, 9, 15, 9, 30), next, shanghaiCalendar);
    EXPECT_DOUBLE_EQ(otherDay.opacity, 1.0);
    EXPECT_TRUE(otherDay.status.isEmpty());
}

TEST(TodayClassesSplit, RemainingCancelledAndEndedNeverOverlap)
{
    // One class for each state at the two moments: a ends at 10:00, b runs across it, c is
    // cancelled, and d has not begun.
    const QList<ClassOccurrence> day = {shanghaiClass("a", 9, 0, 10, 0), shanghaiClass("b", 9, 30, 11, 0),
                                        shanghaiClass("c", 10, 0, 11, 0, true), shanghaiClass("d", 10, 30, 11, 30)};
    const auto idsOf = [](const QList<ClassOccurrence>& list) {
        QStringList ids;
        for (const ClassOccurrence& occurrence : list)
            ids << stringValue(occurrence.record, "id");
        return ids;
    };
    // At 9:45 both a and b are running, and a running class belongs to the remaining ones until
    // its end.
    const TodayClassesSplit atNine = splitTodayClasses(day, shanghai(2026, 9, 14, 9, 45));
    EXPECT_EQ(idsOf(atNine.remaining), (QStringList{"a", "b", "d"}));
    EXPECT_EQ(idsOf(atNine.cancelled), QStringList{"c"});
    EXPECT_TRUE(atNine.ended.isEmpty());
    const TodayClassesSplit atTen = splitTodayClasses(day, shanghai(2026, 9, 14, 10, 0));
    EXPECT_EQ(idsOf(atTen.remaining), (QStringList{"b", "d"})); // a ends exactly now
    EXPECT_EQ(idsOf(atTen.ended), QStringList{"a"});
    // The text after the colon comes back untrimmed, with its leading space; a name without a
    // colon comes back whole.
    EXPECT_EQ(courseNameAfterColon(QStringLiteral("MATH 101: Calculus I")), QStringLiteral(" Calculus I"));
    EXPECT_EQ(courseNameAfterColon(QStringLiteral("Calculus")), QStringLiteral("Calculus"));
}

// Reduces the rows to their kinds, so one comparison checks order and number and the texts are
// checked apart.
QStringList kinds(const QList<SessionDetailRow>& rows)
{
    QStringList list;
    for (const SessionDetailRow& row : rows)
        list << row.kind;
    return list;
}

TEST(ClassSessionDetailRows, BlocksNoticesAndSourcesInOrder)
{
    LanguageScope scope(UILanguage::English);
    // Good and unusable values are mixed on purpose: stale as text, an http and an ftp address, a
    // change without a reason, and a source without an address. Each must drop its own row or link
    // and leave its neighbours in place.
    const Json session{
        {"course_code", "MATH 221"},
        {"section", "LEC01"},
        {"meeting_type", "lecture"},
        {"start_at", "2026-09-14T02:00:00Z"},
        {"end_at", "2026-09-14T03:00:00Z"},
        {"location", "BA 1130"},
        {"requirements_unverified", true},
        {"stale", "true"},
        {"pre_class_items", {highItem({{"id", "p"}, {"type", "reading"}, {"source_url", "http://plain"}})}},
        {"notes", {{{"intelligence_type", "course_pattern"}, {"occurrence_confirmed", false}, {"confidence", "high"},
                    {"action_title", "Usually a quiz"}}}},
        {"changes", {{{"source", {{"url", "ftp://x"}}}}, {{"reason", "Room moved"}, {"source", {{"url", "https://c"}}}}}},
        {"source_references", {{{"title", "Syllabus"}, {"url", "https://s"}}, {{"title", "Handout"}}}}};
    const QList<SessionDetailRow> rows = classSessionDetailRows(session, {}, shanghaiCalendar);
    // The first change has neither a reason nor an https address and adds no row of its own, so
    // the changes give the general notice, then "Room moved" and its link. Both listed sources get
    // a link row, even the handout that has no address to open.
    EXPECT_EQ(kinds(rows), (QStringList{"header", "divider", "heading", "item", "divider", "heading", "item", "notice",
                                        "notice", "link", "divider", "heading", "notice", "link", "link"}));
    const SessionDetailRow& header = rows[0];
    EXPECT_EQ(header.typeAndSection, QStringLiteral("Lecture · LEC01"));
    EXPECT_EQ(header.date, QStringLiteral("Mon, Sep 14"));
    EXPECT_EQ(header.time, QStringLiteral("10:00–11:00 · BA 1130"));
    EXPECT_TRUE(header.unverified.startsWith(QStringLiteral("Based on your confirmed schedule.")));
    EXPECT_EQ(header.stale, QString()); // "true" as text is not a flag
    EXPECT_EQ(rows[2].text, QStringLiteral("Class preparation"));
    EXPECT_EQ(rows[3].linkText, QString()); // http source: no link
    // Notes without class items bring their own heading.
    EXPECT_EQ(rows[5].text, QStringLiteral("This class"));
    EXPECT_EQ(rows[5].size, 15);
    EXPECT_EQ(rows[7].text,
              QStringLiteral("Class arrangements have a confirmed update. Review the sources."));
    EXPECT_EQ(rows[8].text, QStringLiteral("Room moved"));
    EXPECT_EQ(rows[9].url, QStringLiteral("https://c"));
    EXPECT_EQ(rows[13].text, QStringLiteral("Syllabus ↗"));
    EXPECT_EQ(rows[14].url, QString());

    // Cancelled: the header, its changes and sources, none of the blocks.
    Json cancelled = session;
    // Takes away rows 1 to 6, the preparation and note blocks with their dividers and headings;
    // the nine others keep their order. Without start_at the header has no date to show, and its
    // text is empty.
    cancelled["status"] = "cancelled";
    cancelled.erase("start_at");
    const QList<SessionDetailRow> cancelledRows = classSessionDetailRows(cancelled, {}, shanghaiCalendar);
    EXPECT_EQ(kinds(cancelledRows),
              (QStringList{"header", "notice", "notice", "link", "divider", "heading", "notice", "link", "link"}));
    EXPECT_EQ(cancelledRows[0].date, QString());
    EXPECT_EQ(cancelledRows[0].pills, QStringList{QStringLiteral("Canceled")});
}

TEST(ClassSessionDetailRows, ToolPurposeLinksSkipListedSourcesAndStopAtTwo)
{
    LanguageScope scope(UILanguage::Chinese);
    const Json item = highItem({{"id", "t"}, {"type", "activity"}, {"description", "Open Example right before lecture."}});
    // The listed address equals the source_url in the tool's evidence, which is what makes the two
    // links one.
    Json listed{{"source_references", {{{"title", "Course tools"}, {"url", "https://uni.example/tools"}}}},
                {"pre_class_items", {item}}};
    // The tool's evidence is the listed page itself: no tool link.
    EXPECT_EQ(kinds(classSessionDetailRows(listed, {examplePlatform}, shanghaiCalendar)).count(QStringLiteral("link")), 1);
    // With the list gone the same evidence is no longer a repeat, so its link appears as the last
    // row, named after the page's source_title.
    listed.erase("source_references");
    const QList<SessionDetailRow> rows = classSessionDetailRows(listed, {examplePlatform}, shanghaiCalendar);
    const SessionDetailRow& last = rows.constLast();
    EXPECT_EQ(last.text, QStringLiteral("工具用途 · Course tools ↗"));
    EXPECT_EQ(rows[3].title, QStringLiteral("打开课堂答题工具 Example"));
}

TEST(SessionHighlights, AtMostThreePreparationRowsQuizzesFirst)
{
    LanguageScope scope(UILanguage::English);
    // Four preparation items in an order unlike the expected one: the quiz is third here and comes
    // out first, software goes ahead of reading, and the video is the fourth and is cut. The two
    // equipment entries end as a single row under a heading of their own.
    const Json session{{"pre_class_items",
                        {highItem({{"id", "1"}, {"type", "reading"}}), highItem({{"id", "2"}, {"type", "software"}}),
                         highItem({{"id", "3"}, {"type", "quiz"}}), highItem({{"id", "4"}, {"type", "video"}})}},
                       {"equipment", {highItem({{"id", "5"}, {"type", "equipment"}}), highItem({{"id", "6"}, {"type", "materials"}})}}};
    const QList<SessionHighlightSection> sections = sessionHighlights(session, {}).sections;
    ASSERT_EQ(sections.size(), 2);
    EXPECT_EQ(sections[0].rows, (QStringList{"• Take part in the class quiz", "• Prepare the required software",
                                             "• Complete the assigned reading"}));
    EXPECT_EQ(sections[1].heading, QStringLiteral("Materials / software to bring"));
    EXPECT_EQ(sections[1].rows.size(), 1);
    EXPECT_TRUE(sessionHighlights(Json{{"status", "cancelled"}}, {}).isEmpty());
}

} // namespace
} // namespace fw::test
