/*
 * Assembles what an expanded course card shows from values the caller has already read, without
 * touching the store. expandedCourseTexts selects the parts of each document that belong to the
 * course, using the three filters above it and helpers shared with the other course code. Class
 * rows, task rows and assessments are then built independently of one another. Titles and notes
 * are set according to whether their lists turned out empty, so each list has to be filled before
 * its title is decided.
 */
#include "expanded_course.h"

#include "core/academic_dates.h"
#include "core/bilingual_text.h"
#include "core/date_texts.h"
#include "course_document_reading.h"
#include "course_rows.h"

namespace fw {

JsonList upcomingClasses(const Json& confirmedClassSessions, const Json& course, const Clock& clock)
{
    JsonList kept;
    // Read once, so all sessions are compared with the same instant.
    const QDateTime now = clock.now();
    for (const Json& session : dictionaryArrayValue(confirmedClassSessions, "sessions")) {
        // Counts kept sessions, not visited ones: if the first of five matching sessions is
        // cancelled and the rest are still to come, the second, third and fourth are returned.
        if (kept.size() == 3)
            break;
        if (!matchesCourse(session, "course_id", course))
            continue;
        const auto end = parseDate(stringValue(session, "end_at"));
        // The end time decides, so a class in progress is still listed, as is one that ends
        // exactly now.
        if (!end || *end < now || stringValue(session, "status") == u"cancelled")
            continue;
        kept.push_back(session);
    }
    return kept;
}

QList<AssessmentItem> unconfirmedCourseAssessments(const QList<AssessmentItem>& assessments, const Json& course)
{
    QList<AssessmentItem> kept;
    for (const AssessmentItem& assessment : assessments) {
        if (matchesCourse(assessment.data, "course_id", course)
            && stringValue(assessment.data, "applicability") == u"unknown")
            kept.append(assessment);
    }
    return kept;
}

std::optional<Json> courseIntelligenceFor(const JsonList& courseIntelligence, const Json& course)
{
    const auto courseID = optionalCourseInteger(course, "canvas_course_id");
    for (const Json& document : courseIntelligence) {
        // A missing or mistyped identity counts as an absent id.
        const Json* identity = member(document, "course_identity");
        const auto id = identity && identity->is_object() ? optionalCourseInteger(*identity, "course_id") : std::nullopt;
        // Two absent ids compare equal, so a course without an id gets the first document that has
        // none either. With document ids 7, none, 12, course 12 gets the third.
        if (id == courseID)
            return document;
    }
    return std::nullopt;
}

ExpandedCourseTexts expandedCourseTexts(const Json& course, const ExpandedCourseInputs& inputs, const Clock& clock)
{
    ExpandedCourseTexts texts;
    texts.gradeCourse = gradeCourseFor(inputs.gradeCourses, course);

    for (const Json& session : upcomingClasses(inputs.confirmedClassSessions, course, clock)) {
        UpcomingClassRowTexts row;
        row.session = session;
        // Calling an empty std::function throws, so a wording that was not supplied becomes empty
        // text instead.
        const QString type = inputs.sessionWording.typeLabel ? inputs.sessionWording.typeLabel(session) : QString();
        row.typeAndSection = type + QStringLiteral(" · ") + stringValue(session, "section");
        // Without a readable start the row is still added, but the location is dropped along with
        // the time because both share one field.
        if (const auto start = parseDate(stringValue(session, "start_at"))) {
            const QString location
                = inputs.sessionWording.locationText ? inputs.sessionWording.locationText(session) : QString();
            row.startAndLocation = formatDate(*start, QStringLiteral("M月d日 EEE · HH:mm"), inputs.configuredLanguage,
                                              UILanguagePreference::shared(), clock)
                + QStringLiteral(" · ") + location;
        }
        texts.upcomingClasses.append(row);
    }
    if (!texts.upcomingClasses.isEmpty())
        texts.upcomingTitle = bilingualText(QStringLiteral("近期课堂"), QStringLiteral("Upcoming classes"));

    texts.courseStructure = courseIntelligenceFor(inputs.courseIntelligence, course);

    // The ordinary tasks are used twice: they become the task rows here, and the schedule section
    // checks whether there are any before it sets its empty-list note.
    const CourseTaskSplit split = splitCourseTasks(inputs.openTasks);
    for (const TaskItem& task : split.ordinary)
        texts.taskRows.append(courseTaskRow(task));
    texts.officialSchedule
        = officialScheduleSection(split.pending, split.historical, split.ordinary, course, inputs.storeTasks);

    texts.assessmentsTitle = bilingualText(QStringLiteral("考试与测验"), QStringLiteral("Exams and quizzes"));
    texts.assessmentCards = courseAssessments(inputs.assessments, course, clock);
    // Looks at the confirmed cards alone, so this note can appear together with the group of
    // unconfirmed entries below.
    if (texts.assessmentCards.isEmpty())
        texts.noAssessmentsNote = bilingualText(QStringLiteral("暂未发现考试与测验。"), QStringLiteral("No exams or quizzes found."));
    const QList<AssessmentItem> unconfirmed = unconfirmedCourseAssessments(inputs.assessments, course);
    if (!unconfirmed.isEmpty()) {
        // The same list gives the count and the titles, so a label that speaks of two entries is
        // followed by two titles.
        const QString count = QString::number(unconfirmed.size());
        UnconfirmedAssessmentsTexts group;
        group.label = bilingualText(QStringLiteral("另有 ") + count + QStringLiteral(" 条班级适用性未确认的信息"),
                                    count + QStringLiteral(" additional entries have unverified class applicability"));
        for (const AssessmentItem& assessment : unconfirmed)
            group.titles.append(stringValue(assessment.data, "title"));
        group.note = bilingualText(
            QStringLiteral("确认个人课表后重新判断；不会作为你的考试提醒。"),
            QStringLiteral("Recheck after confirming your personal schedule. These are not used as your assessment reminders."));
        texts.unconfirmed = group;
    }
    return texts;
}

} // namespace fw
