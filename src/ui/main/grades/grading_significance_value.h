#pragma once

// How an item counts toward the course grade as the grading views lay it
// out: the short form under a class session or in the header, the detailed
// one in the task sheet. Built here, registered with QML by the views.

#include "grade_view_values.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace fw {

// A provenance entry of the grading record: its evidence and source link.
struct GradingEvidenceValue {
    Q_GADGET
    QML_VALUE_TYPE(gradingEvidence)
    Q_PROPERTY(QString evidence MEMBER evidence)
    Q_PROPERTY(fw::GradeLink link MEMBER link)
public:
    QString evidence;
    GradeLink link;
    bool operator==(const GradingEvidenceValue&) const = default;
};

// A piece of evidence the item was matched to its category by.
struct GradingMatchValue {
    Q_GADGET
    QML_VALUE_TYPE(gradingMatch)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(fw::GradeLink link MEMBER link)
public:
    QString label;
    GradeLink link;
    bool operator==(const GradingMatchValue&) const = default;
};

// The short form fills the summary and the supporting lines only; the
// detailed one the rest too. A line that does not apply is empty.
struct GradingSignificanceValue {
    Q_GADGET
    QML_VALUE_TYPE(gradingSignificance)
    Q_PROPERTY(QString summary MEMBER summary)
    Q_PROPERTY(QStringList supportingLines MEMBER supportingLines)
    Q_PROPERTY(QString points MEMBER points)
    Q_PROPERTY(QString evidenceTitle MEMBER evidenceTitle)
    Q_PROPERTY(QStringList details MEMBER details)
    Q_PROPERTY(QList<fw::GradingEvidenceValue> provenance MEMBER provenance)
    Q_PROPERTY(QList<fw::GradingMatchValue> matching MEMBER matching)
    Q_PROPERTY(QString unresolvedNote MEMBER unresolvedNote)
    Q_PROPERTY(QString helpButton MEMBER helpButton)
public:
    QString summary;
    QStringList supportingLines;
    QString points;
    QString evidenceTitle;
    QStringList details;
    QList<GradingEvidenceValue> provenance;
    QList<GradingMatchValue> matching;
    QString unresolvedNote;
    QString helpButton;
    bool operator==(const GradingSignificanceValue&) const = default;
};

// A task's published score ("17 / 20", empty when there is none) above its
// grading significance.
struct TaskGradingValue {
    Q_GADGET
    QML_VALUE_TYPE(taskGrading)
    Q_PROPERTY(QString score MEMBER score)
    Q_PROPERTY(fw::GradingSignificanceValue significance MEMBER significance)
public:
    QString score;
    GradingSignificanceValue significance;
    bool operator==(const TaskGradingValue&) const = default;
};

} // namespace fw
