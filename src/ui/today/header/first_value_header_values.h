#pragma once

// The first-value header as its view lays it out: the primary action's
// lines and buttons, or the verdict of how far "nothing to do" reaches,
// and the week's glance. A line that does not apply is empty. Built here,
// registered with QML by the views.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace fw {

// The week's glance: one row per remaining action through Sunday.
struct FirstValueWeek {
    Q_GADGET
    QML_VALUE_TYPE(firstValueWeek)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString caption MEMBER caption)
    Q_PROPERTY(QStringList rows MEMBER rows)
    Q_PROPERTY(QString empty MEMBER empty)
public:
    QString label;
    QString caption;
    QStringList rows;
    QString empty; // "" unless there are no rows
    bool operator==(const FirstValueWeek&) const = default;
};

struct FirstValueHeaderValues {
    Q_GADGET
    QML_VALUE_TYPE(firstValueHeader)
    Q_PROPERTY(QString heading MEMBER heading)
    Q_PROPERTY(bool hasPrimary MEMBER hasPrimary)
    Q_PROPERTY(QString courseCode MEMBER courseCode)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString time MEMBER time)
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(QString why MEMBER why)
    Q_PROPERTY(QString grading MEMBER grading)
    Q_PROPERTY(QString source MEMBER source)
    Q_PROPERTY(QString primaryButton MEMBER primaryButton)
    Q_PROPERTY(QString secondaryButton MEMBER secondaryButton)
    Q_PROPERTY(bool secondaryMarks MEMBER secondaryMarks)
    Q_PROPERTY(bool secondaryEnabled MEMBER secondaryEnabled)
    Q_PROPERTY(QString verdict MEMBER verdict)
    Q_PROPERTY(QString verdictNote MEMBER verdictNote)
    Q_PROPERTY(fw::FirstValueWeek week MEMBER week)
public:
    QString heading;
    bool hasPrimary = false;
    // The primary action, empty without one.
    QString courseCode;
    QString title;
    QString time;
    QString status;
    QString why;
    QString grading;
    QString source;
    QString primaryButton;
    QString secondaryButton; // "" for an assessment or a class
    bool secondaryMarks = false; // the secondary button marks the task complete
    bool secondaryEnabled = true;
    // Without a primary action.
    QString verdict;
    QString verdictNote;
    FirstValueWeek week;
    bool operator==(const FirstValueHeaderValues&) const = default;
};

} // namespace fw
