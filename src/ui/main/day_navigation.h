#pragma once

// The academic day view and its date bar: the week strip of the selected
// day, stepping by weeks, which day is past, the day's tasks and
// assessments, and the texts of the day's rows. The day view never claims
// more than the local records prove: a day without records says that the
// local records hold nothing, not that the sources have nothing.

#include "core/academic_calendar.h"
#include "core/json_document.h"
#include "core/store/temporal_index.h"
#include "core/task_item.h"
#include "empty_state.h"
#include "platform/clock.h"
#include "selectors.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

namespace fw {

// The selected day's week, Monday to Sunday whatever the locale's first
// weekday; days the calendar cannot form are skipped.
QList<QDateTime> weekDays(const QDateTime& selectedDate, const AcademicCalendar& calendar);
// The date n days from the selected one (the previous and next week buttons
// step by -7 and +7); none when the calendar cannot form it. The caller
// selects it through the store, which moves it to the start of its day.
std::optional<QDateTime> steppedDay(const QDateTime& selectedDate, int days, const AcademicCalendar& calendar);
// Whether the selected day lies before the start of today.
bool isPastDay(const QDateTime& selectedDate, const Clock& clock = Clock::current());

// The index entries of a day without hidden courses and without entries that
// do not apply to the student.
SharedJsonList visibleDayEntries(const SharedJsonList& entries, const CourseHiddenTest& isCourseHidden);
// The selected day's tasks from the temporal index, in the index's order.
QList<TaskItem> dayTasks(const TemporalAcademicIndex& index, const QDateTime& selectedDate,
                         const CourseHiddenTest& isCourseHidden, const AcademicCalendar& calendar);
// The assessments on the selected day ("start_at", else "due_at"), not
// cancelled and not inapplicable, in the store's order.
QList<AssessmentItem> dayAssessments(const QList<AssessmentItem>& assessments, const QDateTime& selectedDate,
                                     const AcademicCalendar& calendar);
// "9月15日 23:59 截止" / "Sep 15, 11:59 PM due"; none without a date.
std::optional<QString> dueTimeText(const std::optional<QDateTime>& date, const Clock& clock = Clock::current());

struct DateBarTexts {
    QString previousWeek;
    QString nextWeek;
    QString dateField;
    QString backToToday;

    bool operator==(const DateBarTexts&) const = default;
};
DateBarTexts dateBarTexts();

struct DayCell {
    QDateTime day;
    bool selected = false;
    QString topText;    // "今天" / "Today", else the weekday
    QString bottomText; // the day of the month
    QString accessibilityLabel;

    bool operator==(const DayCell&) const = default;
};
// The week strip. configuredLanguage is the project's "language" setting,
// whose locale writes the day number.
QList<DayCell> weekStrip(const QDateTime& selectedDate, const QString& configuredLanguage,
                         const Clock& clock = Clock::current());

struct DayViewTexts {
    QString banner;
    QString classesTitle;
    QString noClassesNote;
    QString tasksTitle;
    QString noTasksNote;
    QString assessmentsTitle; // shown only when the day has assessments

    bool operator==(const DayViewTexts&) const = default;
};
DayViewTexts dayViewTexts(bool pastDay);

struct DayTaskRowTexts {
    QString courseCode;
    QString title;
    QString stateLine;
    QString timeLine;
    std::optional<QString> recordedLine;
    QString detailsButton;
    std::optional<QString> openSourceLabel;
    std::optional<QUrl> openSourceURL;

    bool operator==(const DayTaskRowTexts&) const = default;
};
DayTaskRowTexts dayTaskRowTexts(const TaskItem& task, bool pastDay, const Clock& clock = Clock::current());

struct DayAssessmentRowTexts {
    QString heading;  // "CODE · Title"
    QString time;     // the store's assessment time wording
    QString location; // examLocationText

    bool operator==(const DayAssessmentRowTexts&) const = default;
};
DayAssessmentRowTexts dayAssessmentRowTexts(const Json& assessment, const Clock& clock = Clock::current());

// The class row's note: cancelled, or based on the confirmed schedule.
QString classSessionNote(bool cancelled);
// "课前：" followed by the prep items' labels joined by " · " (an item's
// "action_title", else "description", else "title"); none without items.
std::optional<QString> sessionPrepLine(const JsonList& prepItems);
QString sessionRequirementButton();

// One class row of the day view. The session type label, the location text
// and whether the occurrence is cancelled are the timetable's wording and
// are passed in.
struct ClassRowInput {
    Json record = Json::object(); // the occurrence's class session record
    QDateTime start;
    QDateTime end;
    QString typeLabel;
    QString locationText;
    bool cancelled = false;
};

struct ClassRowTexts {
    QString heading;  // "CODE · Lecture"
    QString timeLine; // "09:00–10:30 · Room 101"
    QString note;
    std::optional<QString> prepLine;
    QString requirementButton;

    bool operator==(const ClassRowTexts&) const = default;
};
ClassRowTexts classRowTexts(const ClassRowInput& input, const AcademicCalendar& calendar);

} // namespace fw
