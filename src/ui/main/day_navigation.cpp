/*
 * Works out which days, tasks and assessments the day view shows and writes the texts around them.
 * Dates go through an AcademicCalendar, so week, day and "today" follow its day boundaries, and
 * the clock is passed in rather than read directly. Tasks are looked up in an index by day key and
 * then filtered, while assessments are scanned one by one and matched by date. The text builders
 * return plain structs that hold finished wording, with optional fields left empty where a row has
 * nothing to show.
 */
#include "day_navigation.h"

#include "action_requirement_text.h"
#include "calendar_days.h"
#include "core/academic_dates.h"
#include "core/class_occurrences.h"
#include "core/session_items.h"
#include "core/bilingual_text.h"
#include "assessment_wording.h"
#include "core/date_texts.h"
#include "core/time_texts.h"
#include "task_wording.h"

#include <QDate>

namespace fw {
namespace {

// Binds formatDate to the shared language preference. Only the day number in weekStrip passes a
// configured language; the other callers leave it at the default.
QString storeDate(const QDateTime& date, const QString& pattern, const Clock& clock,
                  const QString& configuredLanguage = QString())
{
    return formatDate(date, pattern, configuredLanguage, UILanguagePreference::shared(), clock);
}

// "start_at" when it is a non-empty text that parses, else "due_at" by the same rule.
std::optional<QDateTime> assessmentDay(const Json& assessment)
{
    for (const std::string_view key : {std::string_view("start_at"), std::string_view("due_at")}) {
        const QString value = stringValue(assessment, key);
        if (value.isEmpty())
            continue;
        if (const auto date = parseISODate(value))
            return date;
    }
    return std::nullopt;
}

} // namespace

QList<QDateTime> weekDays(const QDateTime& selectedDate, const AcademicCalendar& calendar)
{
    // The weekday is taken from the calendar's own date for this moment, not from the QDateTime's
    // fields, which could lie on a neighbouring day in another time zone. A Wednesday is 3, so it
    // steps back 2 days; a Sunday is 7 and steps back 6, staying in the week that began the Monday
    // before.
    const CalendarDay day = calendar.day(selectedDate);
    // Qt numbers Monday 1 to Sunday 7, so Monday lies dayOfWeek - 1 days back.
    const int back = QDate(day.year, day.month, day.day).dayOfWeek() - 1;
    QList<QDateTime> days;
    // Without a Monday there is nothing to count from, so the list is empty.
    const auto monday = calendar.addingDays(selectedDate, -back);
    if (!monday)
        return days;
    for (int offset = 0; offset < 7; ++offset) {
        // Each day is counted from Monday, not from the day before, so one that cannot be formed
        // drops only itself. Callers must therefore not rely on seven entries.
        if (const auto date = calendar.addingDays(*monday, offset))
            days.append(*date);
    }
    return days;
}

std::optional<QDateTime> steppedDay(const QDateTime& selectedDate, int days, const AcademicCalendar& calendar)
{
    return calendar.addingDays(selectedDate, days);
}

bool isPastDay(const QDateTime& selectedDate, const Clock& clock)
{
    return isBeforeToday(selectedDate, clock.now(), AcademicCalendar::forClock(clock));
}

SharedJsonList visibleDayEntries(const SharedJsonList& entries, const CourseHiddenTest& isCourseHidden)
{
    SharedJsonList visible;
    for (const SharedJson& entry : entries) {
        // An entry without a course id cannot belong to a hidden course, so it stays unless the
        // next test removes it.
        const auto course = optionalInteger(entry, "canvas_course_id");
        if (course && isCourseHidden(*course))
            continue;
        if (stringValue(entry, "applicability") == u"not_applicable")
            continue;
        visible.push_back(entry);
    }
    return visible;
}

QList<TaskItem> dayTasks(const TemporalAcademicIndex& index, const QDateTime& selectedDate,
                         const CourseHiddenTest& isCourseHidden, const AcademicCalendar& calendar)
{
    QList<TaskItem> tasks;
    // The lookup succeeds only if the index was keyed with the same day boundaries as this
    // calendar. A day without a key simply has no tasks.
    const auto entries = index.days.find(calendarDayKey(selectedDate, calendar));
    if (entries == index.days.end())
        return tasks;
    for (const SharedJson& entry : visibleDayEntries(entries->second, isCourseHidden))
        tasks.append(TaskItem{entry});
    return tasks;
}

QList<AssessmentItem> dayAssessments(const QList<AssessmentItem>& assessments, const QDateTime& selectedDate,
                                     const AcademicCalendar& calendar)
{
    QList<AssessmentItem> onDay;
    for (const AssessmentItem& assessment : assessments) {
        if (stringValue(assessment.data, "status") == u"cancelled"
            || stringValue(assessment.data, "applicability") == u"not_applicable")
            continue;
        const auto date = assessmentDay(assessment.data);
        // Only one date counts: an assessment that starts on the 3rd and is due on the 5th appears
        // on the 3rd alone. One without a readable date appears on no day.
        if (date && calendar.isSameDay(*date, selectedDate))
            onDay.append(assessment);
    }
    return onDay;
}

std::optional<QString> dueTimeText(const std::optional<QDateTime>& date, const Clock& clock)
{
    if (!date)
        return std::nullopt;
    return storeDate(*date, QStringLiteral("M月d日 HH:mm"), clock) + bilingualText(u" 截止", u" due");
}

DateBarTexts dateBarTexts()
{
    // The strings fill the struct by position and share one type, so swapping two would still
    // compile; keep them in the order of the fields.
    return {bilingualText(u"上一周", u"Previous week"), bilingualText(u"下一周", u"Next week"), bilingualText(u"日期", u"Date"),
            bilingualText(u"回到今天", u"Back to today")};
}

QList<DayCell> weekStrip(const QDateTime& selectedDate, const QString& configuredLanguage, const Clock& clock)
{
    const AcademicCalendar calendar = AcademicCalendar::forClock(clock);
    // Read once, so that all cells are compared with the same moment even if midnight passes
    // during the loop.
    const QDateTime now = clock.now();
    QList<DayCell> cells;
    for (const QDateTime& day : weekDays(selectedDate, calendar)) {
        DayCell cell;
        cell.day = day;
        cell.selected = calendar.isSameDay(day, selectedDate);
        // "Today" depends on the clock and the selected mark on selectedDate, so one cell can
        // carry both or the two can fall on different cells.
        cell.topText = calendar.isToday(day, now) ? bilingualText(u"今天", u"Today")
                                                  : storeDate(day, QStringLiteral("EEE"), clock);
        cell.bottomText = storeDate(day, QStringLiteral("d"), clock, configuredLanguage);
        // The full date is spoken because the visible weekday and day number leave out month and
        // year. The suffix brings its own leading space.
        cell.accessibilityLabel = storeDate(day, QStringLiteral("yyyy年M月d日"), clock)
            + (cell.selected ? bilingualText(u" 已选中", u" selected") : QString());
        cells.append(cell);
    }
    return cells;
}

// Only the past flag is known here, so false gives the future wording without checking whether the
// day is today.
DayViewTexts dayViewTexts(bool pastDay)
{
    DayViewTexts texts;
    texts.banner = pastDay ? bilingualText(u"历史日 · 展示目前保存的最终记录，不代表当时的快照",
                                  u"Past day · latest saved records, not a point-in-time snapshot")
                           : bilingualText(u"未来日 · 当前已知安排，可能继续更新",
                                  u"Future day · currently known arrangements may change");
    texts.classesTitle = bilingualText(u"当天课程", u"Classes for this day");
    texts.noClassesNote = bilingualText(u"这一天没有本地已确认的课程记录", u"No locally confirmed class records for this day");
    texts.tasksTitle = pastDay ? bilingualText(u"当天任务", u"Tasks for this day")
                               : bilingualText(u"当天截止与准备事项", u"Deadlines and preparation for this day");
    texts.noTasksNote = bilingualText(u"本地记录中没有这一天的任务；不代表所有官方来源均无任务。",
                             u"No local task records for this day. This does not confirm that every official "
                             u"source has no tasks.");
    texts.assessmentsTitle = bilingualText(u"当天考试", u"Assessments for this day");
    return texts;
}

DayTaskRowTexts dayTaskRowTexts(const TaskItem& task, bool pastDay, const Clock& clock)
{
    const Json& data = task.data;
    DayTaskRowTexts texts;
    texts.courseCode = stringValue(data, "course_code");
    texts.title = stringValue(data, "title");
    const QString prefix = pastDay ? bilingualText(u"最终记录：", u"Latest record: ") : bilingualText(u"当前状态：", u"Current state: ");
    // The flag changes more than the prefix: it is also passed on to actionRequirementText when
    // the requirement is chosen.
    texts.stateLine = prefix + localizedActionRequirement(actionRequirementText(data, pastDay));
    std::optional<QDateTime> due;
    // An unverified calendar event never shows its due_at_utc. Its due stays empty, so it takes
    // the same path as a task whose time cannot be parsed: the local due date with a note that the
    // time is unspecified.
    if (!task.isUnverifiedCalendarEvent())
        due = parseDate(stringValue(data, "due_at_utc"));
    if (const auto dueText = dueTimeText(due, clock))
        texts.timeLine = *dueText;
    else
        texts.timeLine = stringValue(data, "due_date_local") + bilingualText(u" 截止 · 未注明时间", u" due · time unspecified");
    // Without a readable last_seen_at the whole line is left out, source label included.
    if (const auto seen = parseDate(stringValue(data, "last_seen_at")))
        texts.recordedLine = bilingualText(u"记录于 ", u"Recorded ") + storeDate(*seen, QStringLiteral("M月d日 HH:mm"), clock)
            + QStringLiteral(" · ") + taskSourceLabel(task);
    texts.detailsButton = bilingualText(u"任务详情", u"Task details");
    // Label and address are set together, so a row has both or neither.
    if (const auto url = canvasURL(data)) {
        texts.openSourceLabel = bilingualText(u"打开来源", u"Open source");
        texts.openSourceURL = url;
    }
    return texts;
}

DayAssessmentRowTexts dayAssessmentRowTexts(const Json& assessment, const Clock& clock)
{
    return {stringValue(assessment, "course_code") + QStringLiteral(" · ") + stringValue(assessment, "title"),
            assessmentTimeText(assessment, UILanguagePreference::shared(), clock), examLocationText(assessment)};
}

QString classSessionNote(bool cancelled)
{
    return cancelled ? bilingualText(u"已取消", u"Canceled")
                     : bilingualText(u"按已确认课表安排 · 不代表出席记录", u"Based on the confirmed schedule · not an attendance record");
}

std::optional<QString> sessionPrepLine(const JsonList& prepItems)
{
    // None, rather than a bare "Before class: " with nothing after it.
    if (prepItems.empty())
        return std::nullopt;
    QStringList labels;
    for (const Json& item : prepItems) {
        // The first non-empty text wins, so an item with an empty action_title and the description
        // "Read chapter 2" is listed as "Read chapter 2".
        QString label = stringValue(item, "action_title");
        if (label.isEmpty())
            label = stringValue(item, "description");
        if (label.isEmpty())
            label = stringValue(item, "title");
        labels.append(label);
    }
    return bilingualText(u"课前：", u"Before class: ") + labels.join(QStringLiteral(" · "));
}

QString sessionRequirementButton()
{
    return bilingualText(u"课堂与准备事项", u"Class and preparation requirements");
}

// Filled by position in the order of ClassRowTexts. A cancelled class changes only the note; its
// time, location and preparation line are still written.
ClassRowTexts classRowTexts(const ClassRowInput& input, const AcademicCalendar& calendar)
{
    return {
        stringValue(input.record, "course_code") + QStringLiteral(" · ") + input.typeLabel,
        clockTimeText(input.start, calendar) + QStringLiteral("–") + clockTimeText(input.end, calendar)
            + QStringLiteral(" · ") + input.locationText,
        classSessionNote(input.cancelled),
        sessionPrepLine(sessionSectionItems(input.record, QStringLiteral("prep"))),
        sessionRequirementButton(),
    };
}

} // namespace fw
