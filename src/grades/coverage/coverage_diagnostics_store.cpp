/*
 * Reads the coverage report on a serial queue and applies the results to the published state on
 * the main thread. Summary and detail loads take the same path: a job calls the shared reader,
 * then the delivery function carries the outcome back to an apply step that updates the state and
 * emits changed(). Summary results are matched by request number, detail results by key. Opening a
 * detail also feeds into this path by requesting its read.
 */
#include "coverage_diagnostics_store.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace fw {
namespace {

void postToMainThread(QObject* context, std::function<void()> apply)
{
    // Queued on the store: when the store is gone the call is dropped.
    QMetaObject::invokeMethod(context, std::move(apply), Qt::QueuedConnection);
}

} // namespace

CoverageDiagnosticsStore::CoverageDiagnosticsStore(QString output, QObject* parent)
    : QObject(parent), m_output(std::move(output)), m_deliver(postToMainThread)
{
}

CoverageDiagnosticsStore::~CoverageDiagnosticsStore() = default;

void CoverageDiagnosticsStore::load(bool force)
{
    Q_ASSERT(QThread::currentThread() == thread());
    // The job carries this number back. If loads 1 and 2 are started, result 1 finds m_request at
    // 2 and is dropped, and m_loading stays true until result 2 arrives.
    const int request = ++m_request;
    m_loading = true;
    m_message.reset();
    Q_EMIT changed();
    m_queue.async([this, force, request, output = m_output, deliver = m_deliver] {
        if (force)
            m_reader.invalidate();
        // std::function needs a copyable callable, so the outcome travels behind a shared pointer.
        // It is moved out on delivery, so the callback must run only once.
        auto outcome = std::make_shared<ReadResult<LoadedCoverageSnapshot>>(m_reader.loadCoverageSnapshot(output));
        deliver(this, [this, request, outcome] { applyLoadResult(request, std::move(*outcome)); });
    });
}

void CoverageDiagnosticsStore::applyLoadResult(int request, ReadResult<LoadedCoverageSnapshot> outcome)
{
    // A newer load was started after this one: its result is the one shown.
    if (request != m_request)
        return;
    m_loading = false;
    if (!outcome) {
        // With no snapshot left, the next successful load installs its report whatever its
        // version.
        m_snapshot.reset();
        m_message = kCoverageReportUnavailable;
        m_details.clear();
        Q_EMIT changed();
        return;
    }
    m_metrics = outcome.value().figures;
    // The same version is the same report: what the student opened and the
    // details read stay as they are.
    if (!m_snapshot || m_snapshot->version != outcome.value().snapshot.version) {
        m_snapshot = std::move(outcome).value().snapshot;
        m_details.clear();
        m_expandedDetails.clear();
    }
    Q_EMIT changed();
}

void CoverageDiagnosticsStore::loadDetail(const QString& key)
{
    Q_ASSERT(QThread::currentThread() == thread());
    // A key whose read failed is in neither set, so asking again retries it.
    if (m_details.contains(key) || m_pendingDetails.contains(key))
        return;
    m_pendingDetails.insert(key);
    m_detailErrors.remove(key);
    ++m_detailReadCount;
    Q_EMIT changed();
    m_queue.async([this, key, output = m_output, deliver = m_deliver] {
        auto outcome = std::make_shared<ReadResult<CoverageDiagnosticDetail>>(m_reader.loadCoverageDetail(output, key));
        deliver(this, [this, key, outcome] { applyDetailResult(key, std::move(*outcome)); });
    });
}

void CoverageDiagnosticsStore::applyDetailResult(const QString& key, ReadResult<CoverageDiagnosticDetail> outcome)
{
    // Cleared before changed() is emitted, so a listener can already request a failed key again.
    m_pendingDetails.remove(key);
    if (outcome)
        m_details.insert(key, std::move(outcome).value());
    else
        m_detailErrors.insert(key);
    Q_EMIT changed();
}

void CoverageDiagnosticsStore::setCourseExpansion(const QString& courseId, bool open)
{
    if (open == m_expandedCourses.contains(courseId))
        return;
    if (open)
        m_expandedCourses.insert(courseId);
    else
        m_expandedCourses.remove(courseId);
    Q_EMIT changed();
}

void CoverageDiagnosticsStore::setDetailExpansion(const QString& key, bool open)
{
    if (open) {
        if (!m_expandedDetails.contains(key)) {
            m_expandedDetails.insert(key);
            Q_EMIT changed();
        }
        // Called even when the detail was already open, so opening it again retries a failed read.
        loadDetail(key);
        return;
    }
    if (m_expandedDetails.remove(key))
        Q_EMIT changed();
}

void CoverageDiagnosticsStore::closeEverything()
{
    if (m_expandedCourses.isEmpty() && m_expandedDetails.isEmpty())
        return;
    m_expandedCourses.clear();
    // The details already read are kept, so reopening one needs no new read.
    m_expandedDetails.clear();
    Q_EMIT changed();
}

} // namespace fw
