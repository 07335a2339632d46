/*
 * Builds the version label, the saved-records notice and the list of hidden courses and ignored
 * tasks for the Settings layouts. The hidden-items list filters courses through hiddenCourses,
 * then adds the ignored tasks. Each row carries its whole course or task item, so the control that
 * brings it back has the record to act on. Nothing is stored here, and the texts are put together
 * anew on each call.
 */
#include "settings_rows.h"

#include "core/bilingual_text.h"
#include "platform/bundle.h"
#include "ui/main/courses/course_document_reading.h"
#include "ui/main/courses/course_rows.h"

namespace fw {

QString betaVersionLabel(const Json& infoDictionary)
{
    return QStringLiteral("Fernwhistle ") + stringValue(infoDictionary, "CFBundleShortVersionString")
        + bilingualText(QStringLiteral("（"), QStringLiteral(" (")) + stringValue(infoDictionary, "CFBundleVersion")
        + bilingualText(QStringLiteral("）· Beta"), QStringLiteral(") · Beta"));
}

QString betaVersionLabel()
{
    return betaVersionLabel(Bundle::infoDictionary());
}

QString savedRecordsNotice(bool syntheticPreview)
{
    return syntheticPreview
        ? bilingualText(QStringLiteral("示例资料 · 未连接个人账号；连接开放后，你的课程和任务会显示在这里。"),
                        QStringLiteral("Sample records · no personal account connected. Your courses and tasks will "
                                       "appear after connection is available."))
        : bilingualText(QStringLiteral("当前显示已保存资料，请核对来源是否最新。"),
                        QStringLiteral("Showing saved records. Check that the sources are current."));
}

QList<CourseItem> hiddenCourses(const QList<CourseItem>& courses,
                                const std::function<bool(std::optional<std::int64_t>)>& isCourseHidden)
{
    QList<CourseItem> hidden;
    for (const CourseItem& course : courses) {
        const Json* value = member(course.data, "canvas_course_id");
        // Only a JSON integer names a hidden course: digits in a string do not.
        if (!value || !value->is_number_integer())
            continue;
        const auto id = optionalCourseInteger(course.data, "canvas_course_id");
        // The function itself is tested before the call because an empty std::function throws when
        // called; without one, no course counts as hidden.
        if (id && isCourseHidden && isCourseHidden(id))
            hidden.append(course);
    }
    return hidden;
}

// Both lists keep the order of their input. The notice is stored whether or not there are rows, so
// the caller has to decide when to show it.
HiddenItemsList hiddenItemsList(const QList<CourseItem>& courses, const QList<TaskItem>& tasks,
                                const std::function<bool(std::optional<std::int64_t>)>& isCourseHidden,
                                const QString& notice)
{
    HiddenItemsList list;
    for (const CourseItem& course : hiddenCourses(courses, isCourseHidden))
        list.courses.append(HiddenCourseRow{course, courseDisplayTitle(course.data),
                                            bilingualText(QStringLiteral("恢复显示"), QStringLiteral("Restore"))});
    for (const TaskItem& task : tasks) {
        // Only the exact state "ignored" lists a task. With course code "MATH1" and title "Quiz 2"
        // the row reads "MATH1 · Quiz 2".
        if (stringValue(task.data, "completion_state") == u"ignored")
            list.tasks.append(IgnoredTaskRow{task, stringValue(task.data, "course_code") + QStringLiteral(" · ")
                                                       + stringValue(task.data, "title")});
    }
    list.notice = notice;
    return list;
}

} // namespace fw
