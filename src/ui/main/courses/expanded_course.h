#pragma once

// What an expanded course card adds below its summary: the grades group,
// the next classes of a confirmed timetable, the course structure document,
// the task rows and official schedule section, and the exams with the
// entries whose class applicability is still unconfirmed.

#include "core/json_document.h"
#include "core/task_item.h"
#include "course_task_rows.h"
#include "platform/clock.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace fw {

// The first three sessions of the confirmed class-session document that
// belong to the course, have not ended (a session without a readable
// "end_at" is left out) and are not cancelled, in document order.
JsonList upcomingClasses(const Json& confirmedClassSessions, const Json& course, const Clock& clock = Clock::current());

// The assessments of the course whose "applicability" is exactly "unknown".
QList<AssessmentItem> unconfirmedCourseAssessments(const QList<AssessmentItem>& assessments, const Json& course);

// The first course intelligence document whose "course_identity" names the course.
std::optional<Json> courseIntelligenceFor(const JsonList& courseIntelligence, const Json& course);

struct UpcomingClassRowTexts {
    Json session; // selected as the class session sheet's session on a click
    QString typeAndSection;
    std::optional<QString> startAndLocation; // only with a readable "start_at"

    bool operator==(const UpcomingClassRowTexts&) const = default;
};

struct UnconfirmedAssessmentsTexts {
    QString label; // collapsed at first
    QStringList titles;
    QString note;

    bool operator==(const UnconfirmedAssessmentsTexts&) const = default;
};

struct ExpandedCourseTexts {
    std::optional<Json> gradeCourse; // the grade view and its second divider
    std::optional<QString> upcomingTitle;
    QList<UpcomingClassRowTexts> upcomingClasses;
    std::optional<Json> courseStructure;
    QList<CourseTaskRowTexts> taskRows;
    OfficialScheduleSectionTexts officialSchedule;
    QString assessmentsTitle;
    QList<AssessmentItem> assessmentCards;
    std::optional<QString> noAssessmentsNote;
    std::optional<UnconfirmedAssessmentsTexts> unconfirmed;

    bool operator==(const ExpandedCourseTexts&) const = default;
};

// The timetable's session wordings (its type label and location text).
struct SessionWording {
    std::function<QString(const Json& session)> typeLabel;
    std::function<QString(const Json& session)> locationText;
};

struct ExpandedCourseInputs {
    QList<TaskItem> openTasks; // the store's open tasks of the course, in deadline order
    QList<TaskItem> storeTasks;
    JsonList gradeCourses;
    QList<AssessmentItem> assessments;
    Json confirmedClassSessions = Json::object();
    JsonList courseIntelligence;
    QString configuredLanguage; // "language" of config.json, for the store's date formatting
    SessionWording sessionWording;
};

ExpandedCourseTexts expandedCourseTexts(const Json& course, const ExpandedCourseInputs& inputs,
                                        const Clock& clock = Clock::current());

} // namespace fw
