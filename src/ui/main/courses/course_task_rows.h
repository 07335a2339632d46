#pragma once

// An expanded course's open work: the row of an ordinary task, and the
// official schedule section (entries inside their action window, the
// collapsed group of historical or out-of-window entries, the note under an
// empty task list and the collapsed group of completed records). The
// wording never turns an official schedule entry into a confirmed
// obligation or a confirmed completion.

#include "core/task_item.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

namespace fw {

struct CourseTaskRowTexts {
    QString id;
    QString title;
    std::optional<QString> viewButton; // with viewURL, when the task has a Canvas link
    std::optional<QUrl> viewURL;
    QString timeAndSource;
    QString detailsButton; // selects the task, which opens the detail sheet

    bool operator==(const CourseTaskRowTexts&) const = default;
};

CourseTaskRowTexts courseTaskRow(const TaskItem& task);

struct OfficialRequirementRowTexts {
    QString id;
    QString title;
    QString time;
    QString reason;
    std::optional<QString> scheduleLink; // with scheduleURL
    std::optional<QUrl> scheduleURL;
    // Only entries inside their window have a details button.
    std::optional<QString> detailsButton;

    bool operator==(const OfficialRequirementRowTexts&) const = default;
};

struct OfficialScheduleSectionTexts {
    std::optional<QString> inWindowTitle;
    QList<OfficialRequirementRowTexts> inWindowRows;
    std::optional<QString> historicalLabel; // collapsed at first
    QList<OfficialRequirementRowTexts> historicalRows;
    std::optional<QString> emptyListNote;
    std::optional<QString> completedLabel; // collapsed at first
    QList<TaskItem> completedRecords;      // shown as compact task cards

    bool operator==(const OfficialScheduleSectionTexts&) const = default;
};

// The tasks the student completed by hand where that is allowed, or that
// the school verified, in store order.
QList<TaskItem> savedCanvasRecords(const QList<TaskItem>& tasks);
// The tasks whose "course_code" text equals the course's (two missing codes match).
QList<TaskItem> tasksOfCourse(const QList<TaskItem>& tasks, const Json& course);

// storeTasks: all the store's tasks, for the completed records.
OfficialScheduleSectionTexts officialScheduleSection(const QList<TaskItem>& pending,
                                                     const QList<TaskItem>& historical,
                                                     const QList<TaskItem>& ordinary, const Json& course,
                                                     const QList<TaskItem>& storeTasks);

} // namespace fw
