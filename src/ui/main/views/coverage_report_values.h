#pragma once

// The typed values of the technical coverage report sheet: its fixed texts,
// the courses and their sources, and an open source's detail.

#include <QObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace fw {

struct CoverageReportTexts {
    Q_GADGET
    QML_VALUE_TYPE(coverageReportTexts)
    Q_PROPERTY(QString launcherLabel MEMBER launcherLabel)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString close MEMBER close)
    Q_PROPERTY(QString note MEMBER note)
    Q_PROPERTY(QString loadingText MEMBER loadingText)
    Q_PROPERTY(QString detailLoading MEMBER detailLoading)
    Q_PROPERTY(QString detailFailed MEMBER detailFailed)
    Q_PROPERTY(QString retry MEMBER retry)
    Q_PROPERTY(QString previousPage MEMBER previousPage)
    Q_PROPERTY(QString nextPage MEMBER nextPage)
    Q_PROPERTY(QString sourceLink MEMBER sourceLink)
    Q_PROPERTY(QString excerptNote MEMBER excerptNote)
public:
    QString launcherLabel;
    QString title;
    QString close;
    QString note;
    QString loadingText;
    QString detailLoading;
    QString detailFailed;
    QString retry;
    QString previousPage;
    QString nextPage;
    QString sourceLink;
    QString excerptNote;
    bool operator==(const CoverageReportTexts&) const = default;
};

struct CoverageSourceRow {
    Q_GADGET
    QML_VALUE_TYPE(coverageSourceRow)
    Q_PROPERTY(QString heading MEMBER heading)
    Q_PROPERTY(QString typesLine MEMBER typesLine)
    Q_PROPERTY(QString reason MEMBER reason)
    Q_PROPERTY(QString lastChecked MEMBER lastChecked)
    Q_PROPERTY(QString detailLabel MEMBER detailLabel)
    Q_PROPERTY(QString detailKey MEMBER detailKey)
public:
    QString heading;
    QString typesLine;
    QString reason;
    QString lastChecked;
    QString detailLabel;
    QString detailKey;
    bool operator==(const CoverageSourceRow&) const = default;
};

struct CoverageCourseRowValue {
    Q_GADGET
    QML_VALUE_TYPE(coverageCourseRow)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString gradeLine MEMBER gradeLine)
    Q_PROPERTY(QList<fw::CoverageSourceRow> sources MEMBER sources)
public:
    QString id;
    QString label;
    QString gradeLine;
    QList<CoverageSourceRow> sources;
    bool operator==(const CoverageCourseRowValue&) const = default;
};

// One evidence item of a detail page; `linked` when its address may open.
struct CoverageEvidenceItem {
    Q_GADGET
    QML_VALUE_TYPE(coverageEvidenceItem)
    Q_PROPERTY(QString heading MEMBER heading)
    Q_PROPERTY(QString quote MEMBER quote)
    Q_PROPERTY(bool linked MEMBER linked)
public:
    QString heading;
    QString quote;
    bool linked = false;
    bool operator==(const CoverageEvidenceItem&) const = default;
};

struct CoverageEvidencePage {
    Q_GADGET
    QML_VALUE_TYPE(coverageEvidencePage)
    Q_PROPERTY(QList<fw::CoverageEvidenceItem> items MEMBER items)
    Q_PROPERTY(QString pagerText MEMBER pagerText)
    Q_PROPERTY(bool previousEnabled MEMBER previousEnabled)
    Q_PROPERTY(bool nextEnabled MEMBER nextEnabled)
public:
    QList<CoverageEvidenceItem> items;
    QString pagerText;
    bool previousEnabled = false;
    bool nextEnabled = false;
    bool operator==(const CoverageEvidencePage&) const = default;
};

// An open source's detail: `state` is "loaded", "failed" or "loading", or ""
// while the detail is closed; fields, fallback and pages only once loaded,
// with at least one page then.
struct CoverageDetailValue {
    Q_GADGET
    QML_VALUE_TYPE(coverageDetail)
    Q_PROPERTY(QString state MEMBER state)
    Q_PROPERTY(QStringList fields MEMBER fields)
    Q_PROPERTY(QString fallback MEMBER fallback)
    Q_PROPERTY(QList<fw::CoverageEvidencePage> pages MEMBER pages)
public:
    QString state;
    QStringList fields;
    QString fallback;
    QList<CoverageEvidencePage> pages;
    bool operator==(const CoverageDetailValue&) const = default;
};

// The course ids or detail keys shown open.
struct CoverageOpenKeys {
    Q_GADGET
    QML_VALUE_TYPE(coverageOpenKeys)
public:
    QStringList keys; // sorted
    Q_INVOKABLE bool contains(const QString& key) const { return keys.contains(key); }
    bool operator==(const CoverageOpenKeys&) const = default;
};

// The open details by key, each as far as it is loaded.
struct CoverageDetails {
    Q_GADGET
    QML_VALUE_TYPE(coverageDetails)
public:
    QMap<QString, CoverageDetailValue> byKey;
    // The detail of the key; state "" when it is not open.
    Q_INVOKABLE fw::CoverageDetailValue of(const QString& key) const { return byKey.value(key); }
    bool operator==(const CoverageDetails&) const = default;
};

} // namespace fw
