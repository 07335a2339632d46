/*
 * Holds the registered client as a weak reference in one function-local static. Recording locks it
 * first, which keeps the client alive until the call returns; a null lock drops the result.
 */
#include "connection_telemetry.h"

namespace fw {
namespace {

std::weak_ptr<ConnectionTelemetry>& currentClient()
{
    static std::weak_ptr<ConnectionTelemetry> client;
    return client;
}

} // namespace

void setConnectionTelemetry(std::weak_ptr<ConnectionTelemetry> client)
{
    currentClient() = std::move(client);
}

std::shared_ptr<ConnectionTelemetry> connectionTelemetry()
{
    return currentClient().lock();
}

void recordConnectionResult(const QString& outcome, const std::optional<QString>& failureKind)
{
    if (const auto client = connectionTelemetry())
        client->recordConnectionResult(outcome, failureKind);
}

} // namespace fw
