#pragma once

// The typed rows of the class session sheet and the course's source rules
// tied to no class, as their views lay them out.

#include <QObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace fw {

// One row of the class session sheet; `kind` says how the sheet draws it
// ("header", "divider", "heading", "item", "grading", "notice" or "link")
// and which of the other properties it fills; the rest stay empty.
struct SessionDetailRow {
    Q_GADGET
    QML_VALUE_TYPE(sessionDetailRow)
    Q_PROPERTY(QString kind MEMBER kind)
    // header
    Q_PROPERTY(QString courseCode MEMBER courseCode)
    Q_PROPERTY(QString typeAndSection MEMBER typeAndSection)
    Q_PROPERTY(QString unverified MEMBER unverified)
    Q_PROPERTY(QString date MEMBER date)
    Q_PROPERTY(QString time MEMBER time)
    Q_PROPERTY(QStringList allocations MEMBER allocations)
    Q_PROPERTY(QStringList pills MEMBER pills)
    Q_PROPERTY(QString stale MEMBER stale)
    // heading, notice and link
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(int size MEMBER size)
    Q_PROPERTY(QString tone MEMBER tone)
    Q_PROPERTY(QString url MEMBER url)
    // item and grading
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString detail MEMBER detail)
    Q_PROPERTY(QStringList badges MEMBER badges)
    Q_PROPERTY(QString linkText MEMBER linkText)
    Q_PROPERTY(QString linkURL MEMBER linkURL)
    Q_PROPERTY(QString evidenceLabel MEMBER evidenceLabel)
    Q_PROPERTY(QString evidence MEMBER evidence)
    Q_PROPERTY(QStringList lines MEMBER lines)
public:
    QString kind;
    QString courseCode;
    QString typeAndSection;
    QString unverified;
    QString date;
    QString time;
    QStringList allocations;
    QStringList pills;
    QString stale;
    QString text;
    int size = 12;
    QString tone = QStringLiteral("secondary");
    QString url;
    QString title;
    QString detail;
    QStringList badges;
    QString linkText;
    QString linkURL;
    QString evidenceLabel;
    QString evidence;
    QStringList lines;
    bool operator==(const SessionDetailRow&) const = default;
};

// A source rule of the course tied to no class.
struct UnmappedSourceRule {
    Q_GADGET
    QML_VALUE_TYPE(unmappedSourceRule)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QString sourceOnly MEMBER sourceOnly)
    Q_PROPERTY(QString stale MEMBER stale)
    Q_PROPERTY(QString linkText MEMBER linkText)
    Q_PROPERTY(QString linkURL MEMBER linkURL)
public:
    QString title;
    QString text;
    QString sourceOnly; // "" unless only the source text is known
    QString stale;      // "" unless the saved source may be out of date
    QString linkText;   // "" without an https source
    QString linkURL;
    bool operator==(const UnmappedSourceRule&) const = default;
};

// The course's source rules tied to no class, under a heading that calls
// them unverified; no rules (and empty texts) when there are none.
struct UnmappedSources {
    Q_GADGET
    QML_VALUE_TYPE(unmappedSources)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString note MEMBER note)
    Q_PROPERTY(QList<fw::UnmappedSourceRule> rules MEMBER rules)
public:
    QString title;
    QString note;
    QList<UnmappedSourceRule> rules;
    bool isEmpty() const { return rules.isEmpty(); }
    bool operator==(const UnmappedSources&) const = default;
};

} // namespace fw
