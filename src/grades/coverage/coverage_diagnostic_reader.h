#pragma once

// Reads the technical coverage report from the report folder (the project's
// data/ folder). The summary is cached by the identity of its file
// (modification time, size, file identity), so an unchanged report costs
// one attribute query; detail files are cached by key, at most 128 at a
// time. The reader never writes and never decides what the student sees.
//
// No lock: its owner uses it from one serial queue only. The reading
// operations block on the disk and must not run on the main thread.

#include "coverage_diagnostic_records.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <optional>

namespace fw {

inline const QString kCoverageSummaryFileName = QStringLiteral("coverage_diagnostics.json");
inline const QString kCoverageDetailsFolderName = QStringLiteral("coverage_diagnostics_details");
inline constexpr int kCoverageDetailCacheLimit = 128;

// The timings of one summary load, in milliseconds, keyed "cache_hit",
// "read_ms", "decode_ms", "format_ms" and, after a read, "bytes".
using CoverageLoadFigures = QMap<QString, double>;

struct LoadedCoverageSnapshot {
    CoverageDiagnosticSnapshot snapshot;
    CoverageLoadFigures figures;
};

class CoverageDiagnosticReader {
public:
    ReadResult<LoadedCoverageSnapshot> loadCoverageSnapshot(const QString& reportFolder);
    ReadResult<CoverageDiagnosticDetail> loadCoverageDetail(const QString& reportFolder, const QString& key);
    // Forgets the summary and every detail: the next loads read the files.
    void invalidate();

    const QString& signature() const { return m_signature; }
    const std::optional<CoverageDiagnosticSnapshot>& cached() const { return m_cached; }
    const QHash<QString, CoverageDiagnosticDetail>& detailCache() const { return m_detailCache; }

private:
    QString m_signature;
    std::optional<CoverageDiagnosticSnapshot> m_cached;
    QHash<QString, CoverageDiagnosticDetail> m_detailCache;
};

} // namespace fw
