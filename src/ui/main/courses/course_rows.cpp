#include "course_rows.h"

#include "core/store/meeting_drafts.h"

#include "core/bilingual_text.h"
#include "core/task_ordering.h"
#include "core/time_texts.h"
#include "course_document_reading.h"
#include "ui/main/assessment_wording.h"
#include "ui/main/task_wording.h"
#include "core/list_filter.h"


namespace fw {
namespace {

bool isOfficialEntry(const TaskItem& task)
{
    return stringValue(task.data, "type") == u"official_schedule_requirement";
}

bool isOutsideWindow(const TaskItem& task)
{
    const QString state = stringValue(task.data, "official_requirement_state");
    return state == u"elapsed_verified" || state == u"outside_window_verified";
}

QString weekBadge(int count)
{
    const QString number = QString::number(count);
    return bilingualText(QStringLiteral("未来 7 天 · ") + number + QStringLiteral(" 项"),
                         QStringLiteral("Next 7 days · ") + number + (count == 1 ? QStringLiteral(" item")
                                                                                  : QStringLiteral(" items")));
}

} // namespace

QList<CourseItem> visibleCourses(const QList<CourseItem>& courses, const HiddenCourseTest& isCourseHidden)
{
    QList<CourseItem> visible;
    for (const CourseItem& course : courses) {
        const auto id = optionalCourseInteger(course.data, "canvas_course_id");
        if (!id || !isCourseHidden || !isCourseHidden(id))
            visible.append(course);
    }
    return visible;
}

CourseTaskSplit splitCourseTasks(const QList<TaskItem>& openTasks)
{
    CourseTaskSplit split;
    for (const TaskItem& task : openTasks) {
        if (!isOfficialEntry(task))
            split.ordinary.append(task);
        else if (isOutsideWindow(task))
            split.historical.append(task);
        else
            split.pending.append(task);
    }
    return split;
}

std::optional<Json> gradeCourseFor(const JsonList& gradeCourses, const Json& course)
{
    for (const Json& grade : gradeCourses) {
        if (matchesCourse(grade, "course_id", course))
            return grade;
    }
    return std::nullopt;
}

QList<AssessmentItem> courseAssessments(const QList<AssessmentItem>& assessments, const Json& course, const Clock& clock)
{
    return elementsWhere(assessments, [&](const AssessmentItem& assessment) {
        return isUpcomingApplicableItem(assessment.data, course, clock);
    });
}

QString courseDisplayTitle(const Json& course)
{
    return meetingCourseTitle(course);
}

CourseCardTexts courseCardTexts(const CourseItem& item, const CourseCardInputs& inputs, const Clock& clock)
{
    const Json& course = item.data;
    CourseCardTexts card;
    card.id = item.id();
    // The code whole: its first six characters name another course
    // ("MATH 2"); the header cuts it with an ellipsis only when it lacks room.
    card.shortCode = card.id;
    card.title = courseDisplayTitle(course);
    card.expanded = inputs.expanded.contains(card.id);
    // One name whether open or not: the toggle reports its expanded state
    // itself, so a name that changed with it would say it twice.
    card.accessibilityLabel = bilingualText(QStringLiteral("展开课程 "), QStringLiteral("Expand course ")) + card.id;
    card.chevronSymbol = card.expanded ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down");
    if (strictBoolValue(course, "resource_course_suggestion"))
        card.resourceHint = bilingualText(QStringLiteral("这可能是资源课程 · 请自行判断是否需要保留"),
                                          QStringLiteral("This may be a resource course. Decide whether to keep it."));
    card.hideButton = bilingualText(QStringLiteral("隐藏此课程"), QStringLiteral("Hide this course"));
    card.hideAccessibilityLabel = bilingualText(QStringLiteral("隐藏课程 "), QStringLiteral("Hide course ")) + card.id;
    card.hideTooltip = bilingualText(
        QStringLiteral("不再用于任务、考试及课堂提醒；连接数据会保留，可在设置中恢复。"),
        QStringLiteral("Exclude this course from task, assessment, and class reminders. Connection records remain "
                       "and the course can be restored in Settings."));
    if (const auto grade = gradeCourseFor(inputs.gradeCourses, course); grade && inputs.gradeSummaryText)
        card.gradeSummary = inputs.gradeSummaryText(*grade);

    const QList<TaskItem> open = inputs.openCourseTasks ? inputs.openCourseTasks(course) : QList<TaskItem>();
    const CourseTaskSplit split = splitCourseTasks(open);
    if (!split.ordinary.isEmpty()) {
        const TaskItem& first = split.ordinary.first();
        card.nextTaskTitle = bilingualText(QStringLiteral("下一项："), QStringLiteral("Pending task: "))
            + stringValue(first.data, "title");
        card.nextTaskTime = ToneText{taskTimeText(first.data, UILanguagePreference::shared(), clock),
                                     taskStatusBadge(first, clock).tone};
    } else if (!split.pending.isEmpty()) {
        card.summaryLine = bilingualText(QStringLiteral("官方日程中有待核验要求"),
                                         QStringLiteral("Official schedule requirements await verification"));
    } else if (!split.historical.isEmpty()) {
        card.summaryLine = bilingualText(QStringLiteral("历史日程的完成/逾期窗口尚未核验"),
                                         QStringLiteral("Historical schedule completion and late windows are unverified"));
    } else {
        card.summaryLine = bilingualText(QStringLiteral("暂无已知待办任务"), QStringLiteral("No known pending tasks"));
    }

    card.badges.append(weekBadge(tasksDueWithinWeek(split.ordinary, clock)));
    if (!split.pending.isEmpty()) {
        const QString count = QString::number(split.pending.size());
        card.badges.append(bilingualText(QStringLiteral("官方日程 · ") + count + QStringLiteral(" 条待核验"),
                                         QStringLiteral("Official schedule · ") + count + QStringLiteral(" unverified entries")));
    }
    if (!split.historical.isEmpty()) {
        const QString count = QString::number(split.historical.size());
        card.badges.append(bilingualText(QStringLiteral("历史/窗口外日程 · ") + count + QStringLiteral(" 条"),
                                         QStringLiteral("Historical / out-of-window schedule · ") + count + QStringLiteral(" entries")));
    }
    for (const TaskItem& task : split.ordinary) {
        if (stringValue(task.data, "type") == u"announcement_hidden_task") {
            card.badges.append(bilingualText(QStringLiteral("公告隐藏任务"), QStringLiteral("Task found in an announcement")));
            break;
        }
    }

    const QList<AssessmentItem> assessments = courseAssessments(inputs.assessments, course, clock);
    if (!assessments.isEmpty()) {
        const Json& next = assessments.first().data;
        card.nextAssessment = NextAssessmentTexts{
            bilingualText(QStringLiteral("下一场考试："), QStringLiteral("Next assessment: ")) + stringValue(next, "title"),
            assessmentTimeText(next, UILanguagePreference::shared(), clock) + QStringLiteral(" · ") + examLocationText(next),
            courseWeightText(next)};
    }
    return card;
}

CoursesPageTexts coursesPageTexts(const QList<CourseItem>& courses, const HiddenCourseTest& isCourseHidden,
                                  const CourseCardInputs& inputs, const Clock& clock)
{
    CoursesPageTexts page;
    if (courses.isEmpty()) {
        page.emptyState = EmptyStateTexts{
            bilingualText(QStringLiteral("暂未读取到课程"), QStringLiteral("No courses have been read")),
            bilingualText(QStringLiteral("请刷新后查看。"), QStringLiteral("Refresh to check again."))};
        return page;
    }
    for (const CourseItem& course : visibleCourses(courses, isCourseHidden))
        page.cards.append(courseCardTexts(course, inputs, clock));
    return page;
}

QSet<QString> toggledExpansion(const QSet<QString>& expanded, const QString& courseCode)
{
    QSet<QString> next = expanded;
    if (!next.remove(courseCode))
        next.insert(courseCode);
    return next;
}

} // namespace fw
