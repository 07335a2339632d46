#pragma once

// The observable model behind the technical coverage report: it reads the
// report through its own CoverageDiagnosticReader on a private serial queue
// ("Fernwhistle.CoverageDiagnostics") and publishes on the main thread what
// the report views show: the accepted summary, the failure sentence, the
// loading flag, the details read so far, the details whose read failed,
// and which courses and details the student has opened. It never writes a
// file and never starts the engine; regenerating the report is the host's.

#include "coverage_diagnostic_reader.h"
#include "platform/serial_queue.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

namespace fw {

// The one sentence every failed summary load shows (in both languages).
inline const QString kCoverageReportUnavailable = QStringLiteral("诊断信息暂时无法加载");

class CoverageDiagnosticsStore : public QObject {
    Q_OBJECT
public:
    // `output` is the report folder, the one that holds coverage_diagnostics.json.
    explicit CoverageDiagnosticsStore(QString output, QObject* parent = nullptr);
    ~CoverageDiagnosticsStore() override;

    // Published state; read and written on the main thread only.
    const std::optional<CoverageDiagnosticSnapshot>& snapshot() const { return m_snapshot; }
    const std::optional<QString>& message() const { return m_message; }
    bool loading() const { return m_loading; }
    const QHash<QString, CoverageDiagnosticDetail>& details() const { return m_details; }
    const QSet<QString>& detailErrors() const { return m_detailErrors; }
    const QSet<QString>& expandedCourses() const { return m_expandedCourses; }
    const QSet<QString>& expandedDetails() const { return m_expandedDetails; }

    // Starts a summary load; only the latest load's result is applied. With
    // force the reader forgets everything first, so the summary and every
    // detail read after it come from disk. Main thread only.
    void load(bool force);
    // Starts reading one detail unless it is loaded or being read.
    void loadDetail(const QString& key);

    bool courseExpansion(const QString& courseId) const { return m_expandedCourses.contains(courseId); }
    void setCourseExpansion(const QString& courseId, bool open);
    bool detailExpansion(const QString& key) const { return m_expandedDetails.contains(key); }
    // Opening a detail also starts its read.
    void setDetailExpansion(const QString& key, bool open);
    // Closes every course and detail (the report sheet opens this way).
    void closeEverything();

    // Kept, not shown: the figures of the last successful summary load and
    // the number of detail reads started.
    const CoverageLoadFigures& metrics() const { return m_metrics; }
    int detailReadCount() const { return m_detailReadCount; }

    // How results of the queue reach the main thread: by default a queued
    // call on this store (dropped if the store is gone). Tests hold results
    // back to apply them in an order of their choosing.
    using ResultDelivery = std::function<void(QObject* context, std::function<void()> apply)>;
    void setResultDelivery(ResultDelivery delivery) { m_deliver = std::move(delivery); }
    // Blocks until the queue has run everything handed to it (tests).
    void waitForQueue() { m_queue.waitForIdle(); }

Q_SIGNALS:
    // Any published field changed.
    void changed();

private:
    void applyLoadResult(int request, ReadResult<LoadedCoverageSnapshot> outcome);
    void applyDetailResult(const QString& key, ReadResult<CoverageDiagnosticDetail> outcome);

    std::optional<CoverageDiagnosticSnapshot> m_snapshot;
    std::optional<QString> m_message;
    bool m_loading = false;
    QHash<QString, CoverageDiagnosticDetail> m_details;
    QSet<QString> m_detailErrors;
    QSet<QString> m_expandedCourses;
    QSet<QString> m_expandedDetails;

    const QString m_output;
    int m_request = 0;
    QSet<QString> m_pendingDetails;
    CoverageLoadFigures m_metrics;
    int m_detailReadCount = 0;
    ResultDelivery m_deliver;
    // Used only on m_queue. Declared before the queue, so the queue, which
    // runs what is still queued when it goes, is destroyed first.
    CoverageDiagnosticReader m_reader;
    SerialQueue m_queue{QStringLiteral("Fernwhistle.CoverageDiagnostics")};
};

} // namespace fw
