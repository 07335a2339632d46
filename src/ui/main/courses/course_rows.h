#pragma once

// The Courses page: which courses get a card, and everything a collapsed
// card shows (code and title, hint and hide button, grade summary, the next
// step, the badges and the next assessment). Every value is recomputed from
// the store's lists when the page redraws; the page keeps no state beyond
// the store's set of expanded course codes.

#include "core/json_document.h"
#include "core/task_item.h"
#include "platform/clock.h"
#include "ui/main/empty_state.h"
#include "ui/main/wording_tone.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

namespace fw {

// The store's hidden-course test (WhistleStore::isCourseHidden).
using HiddenCourseTest = std::function<bool(std::optional<std::int64_t> courseID)>;

// The courses whose integer "canvas_course_id" is not hidden, in order; a
// course without an integer id is never hidden.
QList<CourseItem> visibleCourses(const QList<CourseItem>& courses, const HiddenCourseTest& isCourseHidden);

// A course's open tasks split, in one pass and keeping their order, into
// official schedule entries outside their window, those still pending
// verification, and ordinary tasks.
struct CourseTaskSplit {
    QList<TaskItem> historical;
    QList<TaskItem> pending;
    QList<TaskItem> ordinary;

    bool operator==(const CourseTaskSplit&) const = default;
};

CourseTaskSplit splitCourseTasks(const QList<TaskItem>& openTasks);

// The first grade summary whose integer "course_id" matches the course.
std::optional<Json> gradeCourseFor(const JsonList& gradeCourses, const Json& course);

// The upcoming applicable assessments of the course, in order.
QList<AssessmentItem> courseAssessments(const QList<AssessmentItem>& assessments, const Json& course,
                                        const Clock& clock = Clock::current());

// The part of the course name after its first colon, trimmed.
QString courseDisplayTitle(const Json& course);

struct NextAssessmentTexts {
    QString title;
    QString timeAndPlace;
    std::optional<QString> weight;

    bool operator==(const NextAssessmentTexts&) const = default;
};

struct CourseCardTexts {
    QString id; // the "course_code"; cards with one code share their expansion
    QString shortCode; // the header's code line: the whole code
    QString title;
    QString accessibilityLabel;
    bool expanded = false;
    QString chevronSymbol;
    std::optional<QString> resourceHint;
    QString hideButton;
    // The hide button's name to screen readers: it names the course.
    QString hideAccessibilityLabel;
    QString hideTooltip;
    std::optional<QString> gradeSummary;
    // Next step: the first ordinary task, or one summary line.
    std::optional<QString> nextTaskTitle;
    std::optional<ToneText> nextTaskTime;
    std::optional<QString> summaryLine;
    QStringList badges;
    std::optional<NextAssessmentTexts> nextAssessment;

    bool operator==(const CourseCardTexts&) const = default;
};

// What a card reads of the store besides its course.
struct CourseCardInputs {
    QSet<QString> expanded;
    JsonList gradeCourses;
    QList<AssessmentItem> assessments;
    // The store's open tasks of one course, in deadline order.
    std::function<QList<TaskItem>(const Json& course)> openCourseTasks;
    // The grade views' one-line summary of a grade course.
    std::function<QString(const Json& gradeCourse)> gradeSummaryText;
};

CourseCardTexts courseCardTexts(const CourseItem& course, const CourseCardInputs& inputs,
                                const Clock& clock = Clock::current());

struct CoursesPageTexts {
    // Only when the store has no course at all; with every course hidden the
    // page shows neither the empty state nor a card.
    std::optional<EmptyStateTexts> emptyState;
    QList<CourseCardTexts> cards;

    bool operator==(const CoursesPageTexts&) const = default;
};

CoursesPageTexts coursesPageTexts(const QList<CourseItem>& courses, const HiddenCourseTest& isCourseHidden,
                                  const CourseCardInputs& inputs, const Clock& clock = Clock::current());

// The expansion set after a click on a card's header.
QSet<QString> toggledExpansion(const QSet<QString>& expanded, const QString& courseCode);

} // namespace fw
