#pragma once

// The one announcement client of the desktop program: it remembers the
// announcement memory, fetches the feed from the deployment's source over
// the restricted transport, accepts or refuses each answer whole, and
// publishes the active announcements and a status word to the views. It
// polls at start, about every five minutes after a success, with a doubling
// back-off up to an hour after failures, and early when the network comes
// back, the computer wakes or the program becomes active. It never
// downloads or installs anything. Main thread only.

#include "platform/clock.h"
#include "product/services/announcements/announcement_memory.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <limits>
#include <memory>

class QNetworkAccessManager;

namespace fw {

class RestrictedExchange;

class ProductAnnouncements : public QObject {
    Q_OBJECT
public:
    // `uptime` is a monotonic clock in seconds (its origin does not matter);
    // `clock` gives the current date for applicability and runs the timers.
    ProductAnnouncements(AnnouncementDeployment deployment, QString directory, QString version, qint64 build,
                         Clock& clock, std::function<double()> uptime, bool automaticTimers,
                         QObject* parent = nullptr);
    ~ProductAnnouncements() override;

    // The process-wide reference the application sets at launch; empty when
    // no client runs (or the one set is gone).
    static ProductAnnouncements* current();
    static void setCurrent(ProductAnnouncements* client);

    const AnnouncementMemory& memory() const { return m_memory; }
    QString status() const { return m_status; }
    const AnnouncementDeployment& deployment() const { return m_deployment; }
    QString version() const { return m_version; }
    qint64 build() const { return m_build; }
    bool checking() const { return m_checking; }
    bool started() const { return m_started; }
    int failures() const { return m_failures; }
    double lastAttempt() const { return m_lastAttempt; }
    double nextAttempt() const { return m_nextAttempt; }
    double uptime() const { return m_uptime(); }
    bool automaticTimers() const { return m_automaticTimers; }
    bool networkAvailable() const { return m_networkAvailable; }

    QList<ProductAnnouncement> activeItems() const;
    std::optional<ProductAnnouncement> pendingAlertItem() const;
    std::optional<QUrl> downloadURL(const ProductAnnouncement& item) const;
    bool markSeen(const ProductAnnouncement& item);
    bool dismiss(const ProductAnnouncement& item);

    void checkNow(bool force);
    void setNetworkAvailable(bool available);
    void scheduleRecoveryCheck();
    void pauseForSleep();
    void resumeAfterWake();
    bool persistMemory();
    bool keepMemoryChange(const AnnouncementMemory& before);

    // Polling as the application starts it once at launch, and the nudge of
    // each activation.
    void startAnnouncementPolling();
    void checkAnnouncementsIfDue();

    // Called after every successful check.
    std::function<void()> onChange;

    // How often the published state is refreshed so that items appear and
    // expire without a check.
    static constexpr std::chrono::seconds kExpiryRefresh{60};

Q_SIGNALS:
    // The memory, the status or the clock's view of what is active changed.
    void changed();

private:
    void finishCheck(std::optional<QByteArray> body);
    void scheduleNextCheck();
    void setStatus(const QString& status);
    QString memoryPath() const;

    AnnouncementMemory m_memory;
    QString m_status = QStringLiteral("idle");
    AnnouncementDeployment m_deployment;
    QString m_directory;
    QString m_version;
    qint64 m_build;
    Clock& m_clock;
    std::function<double()> m_uptime;
    bool m_automaticTimers;
    std::unique_ptr<ClockTimer> m_timer;
    std::unique_ptr<ClockTimer> m_expiryTimer;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<RestrictedExchange> m_transport;
    std::unique_ptr<QObject> m_pathMonitor;
    bool m_started = false;
    bool m_checking = false;
    bool m_sleeping = false;
    bool m_networkAvailable = true;
    bool m_pendingRecovery = false;
    double m_lastAttempt = -std::numeric_limits<double>::infinity();
    double m_nextAttempt = -std::numeric_limits<double>::infinity();
    int m_failures = 0;
};

} // namespace fw
