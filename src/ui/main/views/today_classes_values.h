#pragma once

// The typed values of "Today's classes": the focus card of the next or
// running class with its session highlights, and the timeline rows of the
// later classes.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace fw {

// One group of the focus card's highlights: a heading and its bullet rows.
struct SessionHighlightSection {
    Q_GADGET
    QML_VALUE_TYPE(sessionHighlightSection)
    Q_PROPERTY(QString heading MEMBER heading)
    Q_PROPERTY(QStringList rows MEMBER rows)
public:
    QString heading;
    QStringList rows;
    bool operator==(const SessionHighlightSection&) const = default;
};

// What the focus card shows of its session; no sections and no note when
// the session has nothing to prepare, do or bring.
struct SessionHighlights {
    Q_GADGET
    QML_VALUE_TYPE(sessionHighlights)
    Q_PROPERTY(QList<fw::SessionHighlightSection> sections MEMBER sections)
    Q_PROPERTY(QString note MEMBER note)
public:
    QList<SessionHighlightSection> sections;
    QString note;
    bool isEmpty() const { return sections.isEmpty() && note.isEmpty(); }
    bool operator==(const SessionHighlights&) const = default;
};

// The card of today's next or running class; every text empty without one.
struct TodayClassFocus {
    Q_GADGET
    QML_VALUE_TYPE(todayClassFocus)
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(QString badge MEMBER badge)
    Q_PROPERTY(QString badgeTone MEMBER badgeTone)
    Q_PROPERTY(QString courseCode MEMBER courseCode)
    Q_PROPERTY(QString courseName MEMBER courseName)
    Q_PROPERTY(QString typeAndSection MEMBER typeAndSection)
    Q_PROPERTY(QString time MEMBER time)
    Q_PROPERTY(QString location MEMBER location)
    Q_PROPERTY(QString locationGlyph MEMBER locationGlyph)
    Q_PROPERTY(QString conflict MEMBER conflict)
    Q_PROPERTY(fw::SessionHighlights highlights MEMBER highlights)
    Q_PROPERTY(QString detailsLabel MEMBER detailsLabel)
public:
    QString status;
    QString badge;
    QString badgeTone = QStringLiteral("accent");
    QString courseCode;
    QString courseName;
    QString typeAndSection;
    QString time;
    QString location;
    QString locationGlyph;
    QString conflict; // "" unless the class overlaps another
    SessionHighlights highlights;
    QString detailsLabel;
    bool operator==(const TodayClassFocus&) const = default;
};

// A later class of today on the timeline.
struct TodayLaterClass {
    Q_GADGET
    QML_VALUE_TYPE(todayLaterClass)
    Q_PROPERTY(QString start MEMBER start)
    Q_PROPERTY(QString end MEMBER end)
    Q_PROPERTY(QString heading MEMBER heading)
    Q_PROPERTY(QString subline MEMBER subline)
    Q_PROPERTY(QString running MEMBER running)
    Q_PROPERTY(QStringList pills MEMBER pills)
public:
    QString start;
    QString end;
    QString heading;
    QString subline;
    QString running; // "" unless the class has begun
    QStringList pills;
    bool operator==(const TodayLaterClass&) const = default;
};

} // namespace fw
