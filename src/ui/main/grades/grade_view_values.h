#pragma once

// The typed values of the grade sheets as their views lay them out: the
// category confirmation sheet of a course and the review of manually
// imported external scores. Built here, registered with QML by the views.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace fw {

// A grade record's source link; both empty when its address fails the guard.
struct GradeLink {
    Q_GADGET
    QML_VALUE_TYPE(gradeLink)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString url MEMBER url)
    // Its whole screen-reader name where several links of one view cite one
    // source ("View source · Homework · Course Syllabus · MATH 221"); empty:
    // the title and the view's target name it.
    Q_PROPERTY(QString name MEMBER name)
public:
    QString title;
    QString url;
    QString name;
    bool operator==(const GradeLink&) const = default;
};

// One entry under review: option 0 of the picker is the placeholder,
// option i > 0 offered category i - 1; the link is the chosen category's.
struct GradeMappingCard {
    Q_GADGET
    QML_VALUE_TYPE(gradeMappingCard)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString groupLine MEMBER groupLine)
    Q_PROPERTY(QString reason MEMBER reason)
    Q_PROPERTY(QString pickerLabel MEMBER pickerLabel)
    Q_PROPERTY(QStringList options MEMBER options)
    Q_PROPERTY(int selected MEMBER selected)
    Q_PROPERTY(fw::GradeLink link MEMBER link)
public:
    QString title;
    QString groupLine;
    QString reason;
    QString pickerLabel;
    QStringList options;
    int selected = 0;
    GradeLink link;
    bool operator==(const GradeMappingCard&) const = default;
};

struct GradeMappingContent {
    Q_GADGET
    QML_VALUE_TYPE(gradeMappingContent)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString explanation MEMBER explanation)
    Q_PROPERTY(QString countLine MEMBER countLine)
    Q_PROPERTY(QList<fw::GradeMappingCard> cards MEMBER cards)
    Q_PROPERTY(QString error MEMBER error)
    Q_PROPERTY(QString notNow MEMBER notNow)
    Q_PROPERTY(bool notNowEnabled MEMBER notNowEnabled)
    Q_PROPERTY(QString confirm MEMBER confirm)
    Q_PROPERTY(bool confirmEnabled MEMBER confirmEnabled)
public:
    QString title;
    QString explanation;
    QString countLine;
    QList<GradeMappingCard> cards;
    QString error; // "" while none
    QString notNow;
    bool notNowEnabled = false;
    QString confirm;
    bool confirmEnabled = false;
    bool operator==(const GradeMappingContent&) const = default;
};

// One score candidate's category picker: option 0 is the placeholder,
// option i > 0 category i - 1.
struct ManualReviewPicker {
    Q_GADGET
    QML_VALUE_TYPE(manualReviewPicker)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QStringList options MEMBER options)
    Q_PROPERTY(int selected MEMBER selected)
public:
    QString label;
    QStringList options;
    int selected = 0;
    bool operator==(const ManualReviewPicker&) const = default;
};

struct ManualReviewContent {
    Q_GADGET
    QML_VALUE_TYPE(manualReviewContent)
    Q_PROPERTY(QString explanation MEMBER explanation)
    Q_PROPERTY(QString save MEMBER save)
    Q_PROPERTY(bool saveEnabled MEMBER saveEnabled)
public:
    QString explanation;
    // One per candidate, however many: views reach them through a list
    // model, never as one property.
    QList<ManualReviewPicker> pickers;
    QString save;
    bool saveEnabled = false;
    bool operator==(const ManualReviewContent&) const = default;
};

} // namespace fw
