#pragma once

// The typed rows of an expanded course card: its upcoming classes, open
// task rows, official schedule section and unconfirmed entries.

#include "ui/main/views/completion_controls_value.h"
#include <QObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace fw {

// An upcoming class of the confirmed timetable.
struct UpcomingClassRow {
    Q_GADGET
    QML_VALUE_TYPE(upcomingClassRow)
    Q_PROPERTY(QString typeAndSection MEMBER typeAndSection)
    Q_PROPERTY(QString startAndLocation MEMBER startAndLocation)
    // At most two indicator labels in the interface language.
    Q_PROPERTY(QStringList indicators MEMBER indicators)
    // The row's name to screen readers: its lines in one.
    Q_PROPERTY(QString accessibleName MEMBER accessibleName)
public:
    QString typeAndSection;
    QString startAndLocation;
    QStringList indicators;
    QString accessibleName;
    bool operator==(const UpcomingClassRow&) const = default;
};

// An entry of the official schedule; the link and button texts are ""
// where neither shows.
struct OfficialEntryRow {
    Q_GADGET
    QML_VALUE_TYPE(officialEntryRow)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString time MEMBER time)
    Q_PROPERTY(QString reason MEMBER reason)
    Q_PROPERTY(QString scheduleLink MEMBER scheduleLink)
    Q_PROPERTY(QString detailsButton MEMBER detailsButton)
public:
    QString id;
    QString title;
    QString time;
    QString reason;
    QString scheduleLink;
    QString detailsButton;
    bool operator==(const OfficialEntryRow&) const = default;
};

// The official schedule section; an absent part is an empty text or list.
struct OfficialScheduleValue {
    Q_GADGET
    QML_VALUE_TYPE(officialSchedule)
    Q_PROPERTY(QString inWindowTitle MEMBER inWindowTitle)
    Q_PROPERTY(QList<fw::OfficialEntryRow> inWindowRows MEMBER inWindowRows)
    Q_PROPERTY(QString historicalLabel MEMBER historicalLabel)
    Q_PROPERTY(QList<fw::OfficialEntryRow> historicalRows MEMBER historicalRows)
    Q_PROPERTY(QString emptyListNote MEMBER emptyListNote)
    Q_PROPERTY(QString completedLabel MEMBER completedLabel)
public:
    QString inWindowTitle;
    QList<OfficialEntryRow> inWindowRows;
    QString historicalLabel;
    QList<OfficialEntryRow> historicalRows;
    QString emptyListNote;
    QString completedLabel;
    bool operator==(const OfficialScheduleValue&) const = default;
};

// An open task of the course.
struct CourseTaskRowValue {
    Q_GADGET
    QML_VALUE_TYPE(courseTaskRow)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString viewButton MEMBER viewButton)
    Q_PROPERTY(QString timeAndSource MEMBER timeAndSource)
    Q_PROPERTY(QString detailsButton MEMBER detailsButton)
    Q_PROPERTY(fw::CompletionControlsValue controls MEMBER controls)
public:
    QString id;
    QString title;
    QString viewButton; // "" without a Canvas page
    QString timeAndSource;
    QString detailsButton;
    CompletionControlsValue controls;
    bool operator==(const CourseTaskRowValue&) const = default;
};

// The exams whose applicability nobody confirmed; empty texts without any.
struct UnconfirmedEntries {
    Q_GADGET
    QML_VALUE_TYPE(unconfirmedEntries)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QStringList titles MEMBER titles)
    Q_PROPERTY(QString note MEMBER note)
public:
    QString label;
    QStringList titles;
    QString note;
    bool operator==(const UnconfirmedEntries&) const = default;
};

} // namespace fw
