#pragma once

// The locked store of the local beta usage record. Every change is a
// read-modify-write of beta_telemetry/state.json under an exclusive flock
// on beta_telemetry/store.lock, run on the one serial usage queue, and each
// first takes in the sync receipts the engine appended to
// beta_telemetry/sync-events.jsonl. Other stores on the same folder, in this
// process or another, share only these files.

#include "beta_usage_state.h"
#include "core/store/store_services.h"
#include "platform/read_error.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace fw {

class SerialQueue;

// The process-wide serial queue "Fernwhistle.beta-usage". Work queued on it
// runs after every usage update queued before.
SerialQueue& betaUsageQueue();

// Sync results taken in from the receipts go on to the usage statistics
// client, when one listens; called on the usage queue.
using BetaSyncResultListener = std::function<void(const QString& operationID, const QString& kind, bool success)>;
void setBetaSyncResultListener(BetaSyncResultListener listener);

// The files of one usage folder and what the store writes into the record.
struct BetaUsageFiles {
    QString directory;
    QString version;
    QString build;
};

using BetaUsageMutation = std::function<void(BetaUsageState&)>;
// A locked operation's outcome: the record, or nothing when the folder is
// missing and may not be created.
using BetaUsageResult = ReadResult<std::optional<BetaUsageState>>;

// The locked read-modify-write; on the usage queue only. `skipped` counts
// receipt lines that could not be used.
BetaUsageResult lockedUpdate(const BetaUsageFiles& files, bool create, bool existingProfile,
                             const BetaUsageMutation& mutation, int* skipped = nullptr);
BetaUsageResult lockedRead(const BetaUsageFiles& files, bool create, bool existingProfile);

// Applies the new complete receipt lines to the state and moves its offset
// past them. A line that is damaged, too long or not a receipt is skipped
// and counted; it never stops the lines after it. Fails only when the file
// cannot be read at all.
std::optional<ReadError> importSyncReceipts(BetaUsageState& state, const QString& directory, int& skipped);

// The incident reason of a source's reasons and manual-verification flag.
std::optional<QString> betaIncidentReason(const QStringList& reasons, bool manualVerification);

class LockedBetaUsageStore final : public QObject, public BetaUsageStore {
    Q_OBJECT
public:
    LockedBetaUsageStore(const QString& directory, const QString& version, const QString& build,
                         QObject* parent = nullptr);

    const QString& directory() const { return m_files->directory; }
    const std::optional<BetaUsageState>& snapshot() const { return m_snapshot; }
    bool unavailable() const { return m_unavailable; }
    const std::optional<QString>& visiblePage() const { return m_visiblePage; }
    // Receipt lines skipped by this store's locked operations.
    int skippedReceiptLines() const { return m_skippedReceiptLines; }

    // Queues a locked update; the result is published on the main thread.
    void update(bool create, bool existingProfile, BetaUsageMutation mutation);
    // Takes in pending receipts and republishes the snapshot.
    void refresh();

    // BetaUsageStore
    void markFirstValueStart(bool existingProfile, bool flag, const QDateTime& time) override;
    void recordUsageEvent(int kind, const QDateTime& date, const AcademicCalendar& calendar) override;
    std::optional<QString> incidentReason(const QStringList& reasons, bool manual) const override;
    void recordSyncEvents(const QList<BetaCoverageObservation>& observations, const QDateTime& time) override;
    void update(bool create, bool existingProfile, const QDateTime& time) override;
    std::optional<QString> installationSalt() const override;
    void recordVisiblePage(const QString& key, bool interaction, const QDateTime& time,
                           const AcademicCalendar& calendar) override;
    void recordTodayOpen(bool reliable, const QDateTime& time, const AcademicCalendar& calendar) override;
    void clearVisiblePage() override { m_visiblePage.reset(); }
    bool snapshotInWindow(const QDateTime& date) const override;
    bool hasSnapshot() const override { return m_snapshot.has_value(); }

    const BetaUsageFiles& files() const { return *m_files; }

Q_SIGNALS:
    void snapshotChanged();
    void unavailableChanged();

private:
    void publish(const BetaUsageResult& result, int skipped);

    std::shared_ptr<const BetaUsageFiles> m_files;
    std::optional<BetaUsageState> m_snapshot;
    bool m_unavailable = false;
    std::optional<QString> m_visiblePage;
    int m_skippedReceiptLines = 0;
};

// The factory the application hands to the central store.
std::shared_ptr<BetaUsageStore> makeBetaUsageStore(const QString& directory, const QString& version,
                                                   const QString& build);

} // namespace fw
