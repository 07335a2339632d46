#pragma once

// The one usage-statistics client of the desktop program. It owns the queue
// of usage events and reviewed feedback waiting for delivery and keeps it in
// queue.json (0600, written atomically); it records nothing unless the
// deployment is configured, the student answered the current collection
// notice and did not switch collection off; every record is checked before
// it is queued; and it delivers the queue to the receiver one request at a
// time, removing records only when the receiver acknowledges exactly what
// was sent and retrying later with a growing delay otherwise.
//
// Every change of the queue state runs on the client's own serial queue;
// callers return at once. The published status is written on the main
// thread, as are the requests in flight.

#include "platform/clock.h"
#include "platform/serial_queue.h"
#include "product/feedback_receiver.h"
#include "product/services/restricted_network.h"
#include "product/services/telemetry/product_deployment.h"
#include "product/services/telemetry/product_records.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <functional>
#include <memory>

namespace fw {

class ProductTelemetryClient : public QObject, public FeedbackReceiver {
    Q_OBJECT
public:
    // The redaction a reviewed feedback message must already have had.
    using Redaction = std::function<QString(const QString&)>;

    ProductTelemetryClient(QString directory, ProductDeployment deployment, const QString& version,
                           const QString& build, bool automaticFlush, Clock& clock, Redaction outgoingRedaction,
                           QObject* parent = nullptr);
    ~ProductTelemetryClient() override;

    static ProductTelemetryClient* current();
    static void setCurrent(ProductTelemetryClient* client);

    // Main thread.
    const ProductClientStatus& status() const { return m_status; }
    bool feedbackConfigured() const override { return m_deployment.isFeedbackConfigured(); }
    const ProductDeployment& deployment() const { return m_deployment; }
    QString version() const { return m_version; }
    QString build() const { return m_build; }
    QString appVersion() const override { return m_version; }
    QString appBuild() const override { return m_build; }

    // Queued onto the client queue; each returns at once.
    void recordLaunchEventsThenFlush();
    void recordAppOpen();
    void markInactive();
    void recordConnectionResult(ProductOutcome outcome, std::optional<ProductFailure> failure);
    void recordSyncResult(const QString& operationUUID, ProductSyncKind kind, ProductOutcome outcome);
    void setEnabled(bool enabled);
    void acknowledgeNotice(bool collectionOn);
    // The completion runs on the main thread with whether the message was
    // queued and written.
    void enqueueFeedback(const ReviewedProductFeedback& feedback, std::function<void(bool)> completion);
    // The feedback window's record; one that does not decode is refused.
    void enqueueReviewedFeedback(const Json& record, std::function<void(bool)> completion) override;
    void requestFlush(bool force);

    // Tests: waits until every queued operation has run.
    void waitForQueue() { m_queue.waitForIdle(); }
    // Tests: a copy of the queue state, read on the client queue.
    ProductQueueState stateSnapshot();

    static constexpr int kMaxEvents = 200;
    static constexpr int kMaxFeedback = 20;
    static constexpr int kMaxSeenOperations = 1000;
    static constexpr qsizetype kQueueFileLimit = 300'000;
    static constexpr qsizetype kBodyLimit = 32'768;
    static constexpr int kBatchSize = 50;

Q_SIGNALS:
    void statusChanged();

private:
    // Everything below runs on the client queue.
    void recordLaunchEvents();
    void recordEvent(ProductEventName name, const QString& eventID, std::optional<ProductOutcome> result,
                     std::optional<ProductSyncKind> kind, std::optional<ProductFailure> failure);
    void usualEnding();
    bool persistQueue();
    void updateStatus(const QString& word);
    void flush(bool force);
    void handleUploadResponse(int epoch, const RestrictedResponse& response, const QSet<QString>& sent, bool force);
    void scheduleRetry(std::chrono::seconds delay, int epoch);
    bool collecting() const;
    bool noticeAcknowledged() const;
    QString queuePath() const;

    // Main thread.
    void startUpload(int epoch, const QUrl& url, const QByteArray& body, const QSet<QString>& sent, bool force);

    ProductClientStatus m_status;
    const ProductDeployment m_deployment;
    const QString m_directory;
    const QString m_version;
    const QString m_build;
    Clock& m_clock;
    const Redaction m_redaction;

    // Client queue only.
    ProductQueueState m_state;
    bool m_sending = false;
    int m_epoch = 0;
    bool m_launchRecorded = false;
    bool m_active = false;
    QDateTime m_retryAfter;
    int m_failureCount = 0;
    const bool m_automaticFlush;
    bool m_savedForFlush = false;

    // Main thread only: the request in flight and the scheduled retry.
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<RestrictedExchange> m_inFlight;
    std::unique_ptr<ClockTimer> m_retryWork;

    // Last, so that it is destroyed first and its remaining blocks still
    // find every other member alive.
    SerialQueue m_queue{QStringLiteral("Fernwhistle.product-telemetry")};
};

} // namespace fw
