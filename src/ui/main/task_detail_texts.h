#pragma once

// The task detail sheet's logic: which copy of the task it shows, the past
// flag of its state line, and every row's text, including the captured
// official instruction blocks that the assessment card embeds too. The sheet
// only reads; changes go through the completion controls.

#include "core/json_document.h"
#include "core/task_item.h"
#include "platform/clock.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace fw {

// The freshest copy of the sheet's task: the first store task with the
// fallback's id, else the selected task when it has that id, else the
// fallback itself.
TaskItem currentDetailTask(const TaskItem& fallback, const QList<TaskItem>& storeTasks,
                           const std::optional<TaskItem>& selectedTask);

// Whether the task's due time (none for an unverified calendar event), else
// its local due day, lies before the start of today.
bool detailPastDue(const TaskItem& task, const Clock& clock = Clock::current());

struct InstructionBlock {
    QString title;
    QString text;
    std::optional<QString> truncatedNote;  // orange
    std::optional<QString> historicalNote; // orange
    QString observation;
    std::optional<QString> updated;
    std::optional<QString> linkLabel;
    std::optional<QUrl> linkURL;
    QString closingNote;

    bool operator==(const InstructionBlock&) const = default;
};

// A record is historical when "stale" is true, or when it was observed more
// than one day (86400 s) before now.
bool isHistoricalInstruction(const Json& record, const Clock& clock = Clock::current());
// One block per "official_instructions" record of a task or assessment.
QList<InstructionBlock> officialInstructionBlocks(const Json& document, const Clock& clock = Clock::current());

struct EvidenceRow {
    QString text;
    std::optional<QString> linkLabel;
    std::optional<QUrl> linkURL;

    bool operator==(const EvidenceRow&) const = default;
};

struct TaskDetailTexts {
    QString heading;
    QString closeButton;
    QString courseCode;
    QString title;
    QString time;
    QString stateLine;
    std::optional<QString> submitted;
    std::optional<QString> lastRecorded;
    std::optional<QString> deadlineHistoryTitle; // only with changes
    QStringList deadlineChanges;
    std::optional<QString> completionMethod;
    std::optional<QString> manualMarkNote;
    std::optional<QString> trustedStateNote;
    QString source;
    std::optional<QString> sourceLinkLabel;
    std::optional<QUrl> sourceLinkURL;
    std::optional<QString> evidenceTitle; // only with evidence
    QList<EvidenceRow> evidence;

    bool operator==(const TaskDetailTexts&) const = default;
};

// The texts of the sheet for the current task. The external facts, the
// grading line and the instruction blocks are built by their own functions.
TaskDetailTexts taskDetailTexts(const TaskItem& task, const Clock& clock = Clock::current());

} // namespace fw
