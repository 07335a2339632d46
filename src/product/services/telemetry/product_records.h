#pragma once

// The records of usage statistics: the events and reviewed feedback waiting
// in the queue file, the queue file itself, the bodies sent to the receiver
// and its acknowledgement, and the status the interface shows. Enumerations
// are written as their raw texts; any other text makes the record (and the
// file or message holding it) undecodable.

#include "core/json_document.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace fw {

enum class ProductEventName { first_launch, app_launch, app_open, connection_result, sync_result };
enum class ProductOutcome { success, failure };
enum class ProductSyncKind { initial, fast, full, external };
enum class ProductFailure { auth, network, service, unknown };

QString rawValue(ProductEventName value);
QString rawValue(ProductOutcome value);
QString rawValue(ProductSyncKind value);
QString rawValue(ProductFailure value);
std::optional<ProductEventName> productEventName(const QString& raw);
std::optional<ProductOutcome> productOutcome(const QString& raw);
std::optional<ProductSyncKind> productSyncKind(const QString& raw);
std::optional<ProductFailure> productFailure(const QString& raw);

struct ProductEvent {
    QString event_id;
    ProductEventName event = ProductEventName::app_launch;
    QString occurred_at;
    QString source;
    QString app_version;
    QString app_build;
    QString installation_id;
    std::optional<ProductOutcome> result;
    std::optional<ProductSyncKind> kind;
    std::optional<ProductFailure> failure_class;

    static std::optional<ProductEvent> decode(const Json& object);
    Json encode() const;
    bool operator==(const ProductEvent&) const = default;
};

// The nine outgoing feedback categories.
const QStringList& outgoingFeedbackCategories();

struct ReviewedProductFeedback {
    qint64 schema = 1;
    QString feedback_id;
    QString occurred_at;
    QString app_version;
    QString app_build;
    QString category;
    QString message;
    bool reviewed = true;

    static std::optional<ReviewedProductFeedback> decode(const Json& object);
    Json encode() const;
    bool operator==(const ReviewedProductFeedback&) const = default;
};

struct ProductQueueState {
    qint64 schema = 1;
    bool enabled = false;
    std::optional<bool> optedOut;
    std::optional<QString> noticePolicyKey;
    std::optional<QString> feedbackPolicyKey;
    std::optional<QString> installationID;
    bool firstLaunchRecorded = false;
    QStringList seenOperations;
    QList<ProductEvent> events;
    QList<ReviewedProductFeedback> feedback;
    qint64 dropped = 0;

    static ProductQueueState freshState() { return {}; }
    static std::optional<ProductQueueState> decode(const Json& object);
    Json encode() const;
    bool operator==(const ProductQueueState&) const = default;
};

// The body of an upload of events: schema 1 and 1 to 50 events.
Json encodeEventBatch(const QList<ProductEvent>& events);

struct ProductAcknowledgement {
    qint64 schema = 0;
    QStringList acknowledged_ids;

    static std::optional<ProductAcknowledgement> decode(const Json& object);
};

// The words of ProductClientStatus::lastResult.
namespace ProductResult {
inline const QString idle = QStringLiteral("idle");
inline const QString queued = QStringLiteral("queued");
inline const QString sent = QStringLiteral("sent");
inline const QString receiverRejected = QStringLiteral("receiver_rejected");
inline const QString retryPending = QStringLiteral("retry_pending");
inline const QString notConfigured = QStringLiteral("not_configured");
inline const QString noticeRequired = QStringLiteral("notice_required");
inline const QString invalidLocalPayload = QStringLiteral("invalid_local_payload");
inline const QString payloadLimit = QStringLiteral("payload_limit");
inline const QString localStoreFailed = QStringLiteral("local_store_failed");
} // namespace ProductResult

struct ProductClientStatus {
    bool configured = false;
    bool enabled = false;
    qint64 queued = 0;
    qint64 dropped = 0;
    bool noticeRequired = false;
    QString lastResult = ProductResult::idle;

    bool operator==(const ProductClientStatus&) const = default;
};

} // namespace fw
