#pragma once

// The typed academic source map of Settings: per course, its sources with
// their purpose, state, capabilities, connection buttons and evidence.

#include "ui/main/views/official_fallback_value.h"
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace fw {

// An evidence record; the link text is "" without an https address.
struct SourceEvidenceRow {
    Q_GADGET
    QML_VALUE_TYPE(sourceEvidenceRow)
    Q_PROPERTY(QString quote MEMBER quote)
    Q_PROPERTY(QString linkText MEMBER linkText)
public:
    QString quote;
    QString linkText;
    bool operator==(const SourceEvidenceRow&) const = default;
};

// One source. The official fallback stays the map that the Today page's
// fallback view shares until that view has a type of its own; the
// connection titles are "" where no button shows.
struct SourceMapSourceRow {
    Q_GADGET
    QML_VALUE_TYPE(sourceMapSource)
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString purpose MEMBER purpose)
    Q_PROPERTY(QString reason MEMBER reason)
    Q_PROPERTY(bool showsFallback MEMBER showsFallback)
    Q_PROPERTY(fw::OfficialFallbackValue fallback MEMBER fallback)
    Q_PROPERTY(QStringList capabilities MEMBER capabilities)
    Q_PROPERTY(QString connectTitle MEMBER connectTitle)
    Q_PROPERTY(QString freshTitle MEMBER freshTitle)
    Q_PROPERTY(QString lastVerified MEMBER lastVerified)
    Q_PROPERTY(QList<fw::SourceEvidenceRow> evidence MEMBER evidence)
public:
    QString key; // the source's identity, kept across reloads: course, then source id
    QString title;
    QString purpose;
    QString reason;
    bool showsFallback = false; // external sources only
    OfficialFallbackValue fallback;
    QStringList capabilities;
    QString connectTitle;
    QString freshTitle;
    QString lastVerified;
    QList<SourceEvidenceRow> evidence;
    bool operator==(const SourceMapSourceRow&) const = default;
};

struct SourceMapCourse {
    Q_GADGET
    QML_VALUE_TYPE(sourceMapCourse)
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString gradeLine MEMBER gradeLine)
    Q_PROPERTY(QList<fw::SourceMapSourceRow> sources MEMBER sources)
public:
    QString key; // the course's identity, kept across reloads
    QString title;
    QString gradeLine;
    QList<SourceMapSourceRow> sources;
    bool operator==(const SourceMapCourse&) const = default;
};

struct SourceMapValue {
    Q_GADGET
    QML_VALUE_TYPE(sourceMap)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString intro MEMBER intro)
    Q_PROPERTY(QList<fw::SourceMapCourse> courses MEMBER courses)
public:
    QString title;
    QString intro;
    QList<SourceMapCourse> courses;
    bool operator==(const SourceMapValue&) const = default;
};

} // namespace fw
