/*
 * Checks taskTimeText and assessmentTimeText against tables whose rows pair a JSON document with
 * the exact Chinese and English texts expected for it. The table runner takes the function under
 * test as a pointer and calls it once per language, with a fake clock and a pinned language
 * preference passed in. Timestamps enter the documents as UTC text, and the clock's zone decides
 * the day and hour that are printed. The tables therefore concentrate on day boundaries, clock
 * changes, the new year and fields that cannot be parsed.
 */
#include "core/time_texts.h"
#include "language_fixture.h"
#include "support/fake_clock.h"

#include <gtest/gtest.h>

using fw::Json;
using fw::UILanguage;
using fw::test::pinnedLanguage;
using fw::test::zoned;

namespace {

// Converts to UTC first, so the text ends in "Z" and names one instant whatever zone the date came
// from: at(3, 5, 14) is 14:00 at UTC+8 and becomes "2026-03-05T06:00:00Z".
std::string isoUtc(const QDateTime& date)
{
    return date.toUTC().toString(Qt::ISODate).toStdString();
}

struct TextCase {
    const char* name;
    Json document;
    const char* chinese;
    const char* english;
};

// Takes a half-open range, so tables of different lengths share it. The texts are compared whole,
// including spaces and separators, and the expected literals are decoded as UTF-8.
void expectTexts(const TextCase* begin, const TextCase* end, const fw::Clock& clock,
                 QString (*text)(const Json&, const fw::UILanguagePreference&, const fw::Clock&))
{
    const auto chinese = pinnedLanguage(UILanguage::Chinese);
    const auto english = pinnedLanguage(UILanguage::English);
    for (const TextCase* row = begin; row != end; ++row) {
        // Names the row in a failure message; the EXPECT checks do not stop the loop, so one run
        // can report several rows.
        SCOPED_TRACE(row->name);
        EXPECT_EQ(text(row->document, *chinese, clock), QString::fromUtf8(row->chinese));
        EXPECT_EQ(text(row->document, *english, clock), QString::fromUtf8(row->english));
    }
}

// Thursday 5 March 2026, 10:00 in Shanghai.
const char* const kZone = "Asia/Shanghai";
// The year is fixed at 2026; the new year table needs 2027 and therefore calls zoned directly.
QDateTime at(int month, int day, int hour, int minute = 0)
{
    return zoned(kZone, 2026, month, day, hour, minute);
}

// Keys in extra win over the two defaults, because update overwrites. An empty object leaves an
// event with no time field, which is the "event without time" row.
Json event(Json extra)
{
    Json data = {{"type", "calendar_event"}, {"title", "Seminar"}};
    data.update(extra);
    return data;
}

TEST(TaskTimeTextTest, BothPathsInTheirOwnOrder)
{
    fw::test::FakeClock clock(at(3, 5, 10), QTimeZone(kZone));
    // With the clock at 10:00 on 5 March, the rows pin both sides of several limits. Chinese
    // deadlines change their word for the part of the day at 06:00, 12:00 and 18:00: 5:59 is 凌晨,
    // 17:59 is still 下午. Deadlines say "tomorrow" but give yesterday as a date, while Chinese
    // events do the reverse. A malformed local day shows the two paths apart: "2026-02-30" is
    // printed as 2月30日 and "xx" becomes month 0 in Chinese, where English reports no deadline. A
    // due_at_utc without a time of day is passed over for the local day.
    const TextCase cases[] = {
        {"event today", event({{"start_at", isoUtc(at(3, 5, 14))}}), "今天 14:00 · 事件时间", "Mar 5, 2:00 PM"},
        {"event today with end", event({{"start_at", isoUtc(at(3, 5, 14))}, {"end_at", isoUtc(at(3, 5, 15, 30))}}),
         "今天 14:00 – 15:30 · 事件时间", "Mar 5, 2:00 PM"},
        {"event with unparsable end", event({{"start_at", isoUtc(at(3, 5, 14))}, {"end_at", "later"}}),
         "今天 14:00 · 事件时间", "Mar 5, 2:00 PM"},
        {"event yesterday", event({{"start_at", isoUtc(at(3, 4, 14))}}), "昨天 14:00 · 事件时间", "Mar 4, 2:00 PM"},
        {"event two days ago", event({{"start_at", isoUtc(at(3, 3, 14))}}), "3月3日 14:00 · 事件时间",
         "Mar 3, 2:00 PM"},
        {"event by its due time", event({{"due_at_utc", isoUtc(at(3, 6, 9))}}), "3月6日 09:00 · 事件时间",
         "Mar 6, 9:00 AM"},
        {"event without time", event(Json::object()), "事件时间待核验", "Event time unverified"},
        // The Chinese path looks at the event first, the English at the conflict.
        {"event in conflict", event({{"start_at", isoUtc(at(3, 5, 14))}, {"due_date_conflict", true}}),
         "今天 14:00 · 事件时间", "Sources disagree on time"},
        {"conflict", {{"due_at_utc", isoUtc(at(3, 5, 15))}, {"due_date_conflict", true}}, "截止时间信息不一致",
         "Sources disagree on time"},
        {"not open yet", {{"external_task_status", "not_open"}, {"external_open_at", isoUtc(at(3, 5, 9))},
                          {"due_at_utc", isoUtc(at(3, 9, 9))}},
         "今天 09:00 开放", "Opens Mar 5, 9:00 AM"},
        {"not open, opens later", {{"external_task_status", "not_open"}, {"external_open_at", isoUtc(at(3, 12, 9))}},
         "3月12日 09:00 开放", "Opens Mar 12, 9:00 AM"},
        {"not open without an opening", {{"external_task_status", "not_open"}, {"external_open_at", "soon"},
                                         {"due_at_utc", isoUtc(at(3, 5, 15))}},
         "今天下午3:00 截止", "Today · 3:00 PM"},
        {"opening ignored while open", {{"external_task_status", "open"}, {"external_open_at", isoUtc(at(3, 5, 9))}},
         "未说明截止时间", "Deadline unspecified"},
        {"due 18:00", {{"due_at_utc", isoUtc(at(3, 5, 18))}}, "今天晚上6:00 截止", "Today · 6:00 PM"},
        {"due 12:00", {{"due_at_utc", isoUtc(at(3, 5, 12))}}, "今天下午12:00 截止", "Today · 12:00 PM"},
        {"due 05:59", {{"due_at_utc", isoUtc(at(3, 5, 5, 59))}}, "今天凌晨5:59 截止", "Today · 5:59 AM"},
        {"due 06:00", {{"due_at_utc", isoUtc(at(3, 5, 6))}}, "今天上午6:00 截止", "Today · 6:00 AM"},
        {"due 17:59", {{"due_at_utc", isoUtc(at(3, 5, 17, 59))}}, "今天下午5:59 截止", "Today · 5:59 PM"},
        {"due tomorrow 00:30", {{"due_at_utc", isoUtc(at(3, 6, 0, 30))}}, "明天凌晨12:30 截止", "Tomorrow · 12:30 AM"},
        {"due in two days", {{"due_at_utc", isoUtc(at(3, 7, 23, 59))}}, "3月7日晚上11:59 截止", "Mar 7 · 11:59 PM"},
        {"due yesterday", {{"due_at_utc", isoUtc(at(3, 4, 23, 59))}}, "3月4日晚上11:59 截止", "Mar 4 · 11:59 PM"},
        {"local day", {{"due_date_local", "2026-03-05"}}, "截止 3月5日 · 未注明时间", "Mar 5 · time unspecified"},
        {"recommended local day", {{"due_date_local", "2026-03-05"}, {"deadline_type", "recommended"}},
         "建议 3月5日 · 未注明时间", "Mar 5 · time unspecified"},
        {"local day with bad timestamp", {{"due_date_local", "2026-3-5"}, {"due_at_utc", "2026-03-05"}},
         "截止 3月5日 · 未注明时间", "Mar 5 · time unspecified"},
        {"impossible local day", {{"due_date_local", "2026-02-30"}}, "截止 2月30日 · 未注明时间",
         "Deadline unspecified"},
        {"local day with a word", {{"due_date_local", "2026-xx-05"}}, "截止 0月5日 · 未注明时间",
         "Deadline unspecified"},
        {"local text", {{"due_date_local", "soon"}}, "截止 soon · 未注明时间", "Deadline unspecified"},
        {"nothing", {{"title", "Essay"}}, "未说明截止时间", "Deadline unspecified"},
    };
    expectTexts(std::begin(cases), std::end(cases), clock, &fw::taskTimeText);
}

TEST(TaskTimeTextTest, NewYorkClockChangesAndTheNewYear)
{
    // Saturday 7 March 2026, 20:00 standard time; the clocks spring forward
    // at 02:00 on Sunday.
    fw::test::FakeClock spring(zoned("America/New_York", 2026, 3, 7, 20, 0), QTimeZone("America/New_York"));
    // New York is at UTC-5 before the jump and UTC-4 after it: 06:59Z is 01:59, but 07:30Z is
    // 03:30. Sunday has only 23 hours, so Monday's midnight, 04:00Z, comes 27 hours after the
    // clock's Saturday 20:00. It must still read as a date, not as tomorrow, which makes this a
    // test of calendar days rather than of elapsed hours.
    const TextCase springCases[] = {
        {"after the jump", {{"due_at_utc", "2026-03-08T07:30:00Z"}}, "明天凌晨3:30 截止", "Tomorrow · 3:30 AM"},
        {"before the jump", {{"due_at_utc", "2026-03-08T06:59:00Z"}}, "明天凌晨1:59 截止", "Tomorrow · 1:59 AM"},
        {"Sunday night", {{"due_at_utc", "2026-03-09T03:59:00Z"}}, "明天晚上11:59 截止", "Tomorrow · 11:59 PM"},
        {"Monday", {{"due_at_utc", "2026-03-09T04:00:00Z"}}, "3月9日凌晨12:00 截止", "Mar 9 · 12:00 AM"},
        {"local day of the jump", {{"due_date_local", "2026-03-08"}}, "截止 3月8日 · 未注明时间",
         "Mar 8 · time unspecified"},
    };
    expectTexts(std::begin(springCases), std::end(springCases), spring, &fw::taskTimeText);

    // Saturday 31 October, the clocks fall back at 02:00 on Sunday.
    fw::test::FakeClock autumn(zoned("America/New_York", 2026, 10, 31, 22, 0), QTimeZone("America/New_York"));
    // The hour from 01:00 occurs twice: 05:30Z (UTC-4) and 06:30Z (UTC-5) are both 01:30 and give
    // the same text. Sunday 23:30 is 26.5 hours after the clock and still tomorrow, since that day
    // has 25 hours.
    const TextCase autumnCases[] = {
        {"first 01:30", {{"due_at_utc", "2026-11-01T05:30:00Z"}}, "明天凌晨1:30 截止", "Tomorrow · 1:30 AM"},
        {"second 01:30", {{"due_at_utc", "2026-11-01T06:30:00Z"}}, "明天凌晨1:30 截止", "Tomorrow · 1:30 AM"},
        {"Sunday 23:30", {{"due_at_utc", "2026-11-02T04:30:00Z"}}, "明天晚上11:30 截止", "Tomorrow · 11:30 PM"},
        {"event Sunday", event({{"start_at", "2026-11-01T06:30:00Z"}, {"end_at", "2026-11-01T07:15:00Z"}}),
         "11月1日 01:30 – 02:15 · 事件时间", "Nov 1, 1:30 AM"},
    };
    expectTexts(std::begin(autumnCases), std::end(autumnCases), autumn, &fw::taskTimeText);

    fw::test::FakeClock newYear(zoned(kZone, 2026, 12, 31, 22, 0), QTimeZone(kZone));
    // Tomorrow is found across the change of year, and 2 January is printed without its year. The
    // event ends on the next day, yet its end appears as 00:30 alone, with no date.
    const TextCase newYearCases[] = {
        {"new year's morning", {{"due_at_utc", isoUtc(zoned(kZone, 2027, 1, 1, 9, 0))}}, "明天上午9:00 截止",
         "Tomorrow · 9:00 AM"},
        {"second of January", {{"due_at_utc", isoUtc(zoned(kZone, 2027, 1, 2, 9, 0))}}, "1月2日上午9:00 截止",
         "Jan 2 · 9:00 AM"},
        {"event tonight", event({{"start_at", isoUtc(zoned(kZone, 2026, 12, 31, 23, 0))},
                                 {"end_at", isoUtc(zoned(kZone, 2027, 1, 1, 0, 30))}}),
         "今天 23:00 – 00:30 · 事件时间", "Dec 31, 11:00 PM"},
    };
    expectTexts(std::begin(newYearCases), std::end(newYearCases), newYear, &fw::taskTimeText);
}

TEST(AssessmentTimeTextTest, OnePathWithChineseFixedWords)
{
    fw::test::FakeClock clock(at(3, 1, 10), QTimeZone(kZone));
    // The rows fix the order of the fields: a start_at that parses wins, then assessment_date,
    // then due_at. "June" is passed over for due_at, but "2026-06-xx" still counts as a date and
    // prints day 0. A start_at without a time of day is not accepted, and an end_at that cannot be
    // parsed leaves the start alone. In English the dates and times are translated, while the
    // fixed phrases stay Chinese.
    const TextCase cases[] = {
        {"same-day exam", {{"start_at", isoUtc(at(3, 5, 14))}, {"end_at", isoUtc(at(3, 5, 16))}},
         "3月5日 周四 · 14:00–16:00", "Thu, Mar 5 · 2:00 PM–4:00 PM"},
        {"exam over midnight", {{"start_at", isoUtc(at(3, 5, 22))}, {"end_at", isoUtc(at(3, 6, 1))}},
         "3月5日 周四 · 22:00–3月6日 01:00", "Thu, Mar 5 · 10:00 PM–Mar 6, 1:00 AM"},
        {"start only", {{"start_at", isoUtc(at(3, 5, 14))}, {"end_at", "tbd"}}, "3月5日 周四 · 14:00",
         "Thu, Mar 5 · 2:00 PM"},
        {"start wins over due", {{"start_at", isoUtc(at(3, 5, 14))}, {"due_at", isoUtc(at(3, 9, 9))},
                                 {"assessment_date", "2026-03-09"}},
         "3月5日 周四 · 14:00", "Thu, Mar 5 · 2:00 PM"},
        {"date only", {{"assessment_date", "2026-06-18"}}, "6月18日 · 时间待公布", "6月18日 · 时间待公布"},
        {"date with a word", {{"assessment_date", "2026-06-xx"}}, "6月0日 · 时间待公布", "6月0日 · 时间待公布"},
        {"odd date falls through to due", {{"assessment_date", "June"}, {"due_at", isoUtc(at(3, 5, 14))}},
         "3月5日 周四 · 14:00 截止（非开考时间）", "Thu, Mar 5 · 2:00 PM 截止（非开考时间）"},
        {"nothing", {{"title", "Final"}}, "考试日期与时间待公布", "考试日期与时间待公布"},
        {"unparsable start", {{"start_at", "2026-03-05"}}, "考试日期与时间待公布", "考试日期与时间待公布"},
    };
    expectTexts(std::begin(cases), std::end(cases), clock, &fw::assessmentTimeText);

    // The day test is made in the clock's zone: 23:00 to 01:00 in Shanghai is
    // one afternoon in New York.
    clock.setTimeZone(QTimeZone("America/New_York"));
    // 23:00 and 01:00 in Shanghai are 15:00Z and 17:00Z, so 10:00 and 12:00 at UTC-5, and the end
    // needs no date of its own. Over the jump, 06:00Z is 01:00 and 08:00Z is 04:00: two hours
    // pass, but the printed times lie three apart.
    const TextCase newYork[] = {
        {"same New York day", {{"start_at", isoUtc(at(3, 5, 23))}, {"end_at", isoUtc(at(3, 6, 1))}},
         "3月5日 周四 · 10:00–12:00", "Thu, Mar 5 · 10:00 AM–12:00 PM"},
        // Over the spring change the exam ends on its own day, 04:00 daylight time.
        {"over the jump", {{"start_at", "2026-03-08T06:00:00Z"}, {"end_at", "2026-03-08T08:00:00Z"}},
         "3月8日 周日 · 01:00–04:00", "Sun, Mar 8 · 1:00 AM–4:00 AM"},
    };
    expectTexts(std::begin(newYork), std::end(newYork), clock, &fw::assessmentTimeText);
}

} // namespace
