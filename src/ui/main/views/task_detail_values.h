#pragma once

// The task detail sheet's texts as its view lays them out; a line that does
// not apply is empty, and every text is empty while no task is shown.

#include "instruction_block_value.h"
#include "ui/main/grades/grading_significance_value.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace fw {

// A line of the task's source evidence and the label of its link.
struct TaskEvidenceRow {
    Q_GADGET
    QML_VALUE_TYPE(taskEvidenceRow)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QString linkLabel MEMBER linkLabel)
public:
    QString text;
    QString linkLabel; // "" without an https link
    bool operator==(const TaskEvidenceRow&) const = default;
};

struct TaskDetailContent {
    Q_GADGET
    QML_VALUE_TYPE(taskDetailContent)
    Q_PROPERTY(QString heading MEMBER heading)
    Q_PROPERTY(QString closeButton MEMBER closeButton)
    Q_PROPERTY(QString courseCode MEMBER courseCode)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString time MEMBER time)
    Q_PROPERTY(QStringList facts MEMBER facts)
    Q_PROPERTY(QList<fw::InstructionBlockValue> instructions MEMBER instructions)
    Q_PROPERTY(QString stateLine MEMBER stateLine)
    Q_PROPERTY(QString submitted MEMBER submitted)
    Q_PROPERTY(QString lastRecorded MEMBER lastRecorded)
    Q_PROPERTY(QString deadlineHistoryTitle MEMBER deadlineHistoryTitle)
    Q_PROPERTY(QStringList deadlineChanges MEMBER deadlineChanges)
    Q_PROPERTY(QString completionMethod MEMBER completionMethod)
    Q_PROPERTY(QString manualMarkNote MEMBER manualMarkNote)
    Q_PROPERTY(QString trustedStateNote MEMBER trustedStateNote)
    Q_PROPERTY(QString source MEMBER source)
    Q_PROPERTY(QString sourceLinkLabel MEMBER sourceLinkLabel)
    Q_PROPERTY(QString evidenceTitle MEMBER evidenceTitle)
    Q_PROPERTY(QList<fw::TaskEvidenceRow> evidence MEMBER evidence)
    Q_PROPERTY(fw::TaskGradingValue grading MEMBER grading)
public:
    QString heading;
    QString closeButton;
    QString courseCode;
    QString title;
    QString time;
    QStringList facts;
    QList<InstructionBlockValue> instructions;
    QString stateLine;
    QString submitted;
    QString lastRecorded;
    QString deadlineHistoryTitle;
    QStringList deadlineChanges;
    QString completionMethod;
    QString manualMarkNote;
    QString trustedStateNote;
    QString source;
    QString sourceLinkLabel;
    QString evidenceTitle;
    QList<TaskEvidenceRow> evidence;
    // With the detailed significance.
    TaskGradingValue grading;
    bool operator==(const TaskDetailContent&) const = default;
};

} // namespace fw
