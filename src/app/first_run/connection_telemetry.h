#pragma once

// The usage-statistics client as the first-run connection sees it: one call
// that records how a connection attempt ended. The client itself belongs to
// the product services; the application delegate registers it here at launch
// and the connection reaches it through a weak reference, so a connection
// that ends after the client is gone records nothing.

#include <QString>

#include <memory>
#include <optional>

namespace fw {

class ConnectionTelemetry {
public:
    virtual ~ConnectionTelemetry() = default;
    // Queues a "connection_result" event with the outcome ("success" or
    // "failure") and the failure kind ("unknown", or none for a success).
    // Implementations hand the work to the client's own serial queue and
    // return at once: the caller is the main thread.
    virtual void recordConnectionResult(const QString& outcome, const std::optional<QString>& failureKind) = 0;
};

// The program's current telemetry client; main thread only.
void setConnectionTelemetry(std::weak_ptr<ConnectionTelemetry> client);
std::shared_ptr<ConnectionTelemetry> connectionTelemetry();

// Records one connection result with the current client; nothing when there
// is none.
void recordConnectionResult(const QString& outcome, const std::optional<QString>& failureKind);

} // namespace fw
