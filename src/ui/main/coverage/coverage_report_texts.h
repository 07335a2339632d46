#pragma once

// The wording of the technical coverage report: its label tables, the
// lines of courses, sources and details, the evidence pages and which
// evidence addresses may become links. Most report texts are Chinese in
// both interface languages; only the launcher label, the sheet title and
// the close button follow the interface language.

#include "grades/coverage/coverage_diagnostic_records.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace fw::coverage_report {

inline constexpr int kEvidencePerPage = 5;

// A course's task or grade coverage level; anything unknown is "待核验".
QString coverageLevelLabel(const QString& level);
// A source's state; a state not in the table is shown as written.
QString sourceStateLabel(const QString& state);
// The source's roles, each labelled (unknown ones as written), joined by " · ".
QString sourceTypesLabel(const QStringList& types);

QString launcherLabel();
QString sheetTitle();
QString closeLabel();

QString summaryLine(const CoverageDiagnosticSnapshot& snapshot);
QString courseLabel(const CoverageDiagnosticCourse& course);
QString gradeCoverageLine(const CoverageDiagnosticCourse& course);
QString sourceHeading(const CoverageDiagnosticSource& source);
// Empty when the source was never checked.
QString lastCheckedLine(const CoverageDiagnosticSource& source);
QString detailDisclosureLabel(const CoverageDiagnosticSource& source);
QStringList fieldLines(const CoverageDiagnosticDetail& detail);
// Empty when the detail has no fallback.
QString fallbackLine(const CoverageDiagnosticDetail& detail);

// The address an evidence item may link to: "https" exactly as written,
// with a host and without a user or password part; nothing otherwise.
std::optional<QUrl> evidenceLinkURL(const QString& address);

struct EvidenceLine {
    QString heading; // source title · kind
    QString quote;
    bool linked = false;
};

struct EvidencePage {
    QList<EvidenceLine> items;
    QString pagerText; // "依据 first–last / total"
    bool previousEnabled = false;
    bool nextEnabled = false;
};

// The pages of a detail's evidence, five items each; a detail without
// evidence has one empty page ("依据 1–0 / total").
QList<EvidencePage> evidencePages(const CoverageDiagnosticDetail& detail);

} // namespace fw::coverage_report
