#pragma once

// The technical coverage report the engine saves in the project's data
// folder: the summary (coverage_diagnostics.json) with every course and its
// sources, and one detail file per source with an excerpt of its evidence.
// Both are decoded strictly: every key below must be present with its type,
// and every length, count and uniqueness rule must hold, or nothing of the
// file is accepted. Lengths are user-perceived characters.

#include "platform/read_error.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace fw {

struct CoverageDiagnosticSource {
    QString id;
    QString name;
    QStringList types;
    QString state;
    QString taskState;
    QString gradeState;
    QString reason;
    QString lastCheckedAt;
    std::int64_t evidenceCount = 0;
    QString detailKey;

    bool operator==(const CoverageDiagnosticSource&) const = default;
};

struct CoverageDiagnosticCourse {
    QString id;
    QString name;
    QString taskCoverage;
    QString gradeCoverage;
    QList<CoverageDiagnosticSource> sources;

    bool operator==(const CoverageDiagnosticCourse&) const = default;
};

struct CoverageDiagnosticSnapshot {
    std::int64_t schemaVersion = 0;
    QString version;
    QString checkedAt;
    QString validUntil;
    QList<CoverageDiagnosticCourse> courses;

    bool operator==(const CoverageDiagnosticSnapshot&) const = default;
};

struct CoverageDiagnosticDetail {
    struct Field {
        QString name;
        QString value;

        bool operator==(const Field&) const = default;
    };
    struct Evidence {
        QString kind;
        QString quote;
        QString sourceTitle;
        QString sourceUrl;
        QString page;

        bool operator==(const Evidence&) const = default;
    };

    QList<Evidence> evidence;
    std::int64_t evidenceTotal = 0;
    QList<Field> fields;
    QString fallback;

    bool operator==(const CoverageDiagnosticDetail&) const = default;
};

// Exactly 64 characters of lowercase hexadecimal. Holds no state.
bool isValidDetailKey(const QString& key);

// The report's own failure: the file is there but is not a report this
// program accepts (no regular file, too large, empty, breaking a rule), or
// a detail key is invalid. Other failures keep the file-read error they
// arrived with; callers treat every failure alike.
struct CoverageDiagnosticError {
    static ReadError unavailable();
    static bool isUnavailable(const ReadError& error);
};

// The summary or detail the bytes hold; the corrupt-file error when they
// are not a JSON object, lack a key or hold a key of another type.
ReadResult<CoverageDiagnosticSnapshot> decodeCoverageSnapshot(const QByteArray& bytes);
ReadResult<CoverageDiagnosticDetail> decodeCoverageDetail(const QByteArray& bytes);

// Whether a decoded record keeps every length, count and uniqueness rule
// of the report (a summary's detail keys included). One broken rule
// anywhere refuses the whole record.
bool followsReportRules(const CoverageDiagnosticSnapshot& snapshot);
bool followsReportRules(const CoverageDiagnosticDetail& detail);

} // namespace fw
