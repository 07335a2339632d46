#pragma once

// Where usage statistics and reviewed feedback may go, as the bundle's
// ProductTelemetryDeployment.json says. Without a confirmed policy, a
// retention period and a usable HTTPS endpoint nothing is collected or sent;
// the policy keys bind the student's acknowledgement of the collection
// notice to one exact deployment, so a changed receiver asks again.

#include "core/json_document.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace fw {

struct ProductDeployment {
    std::optional<QString> endpoint;
    QString receiverName;
    std::optional<qint64> retentionDays;
    bool policyConfirmed = false;
    // Read and kept, but collection starts only through the notice.
    bool initialCollectionEnabled = false;
    std::optional<bool> feedbackPolicyConfirmed;
    std::optional<qint64> feedbackRetentionDays;
    // Allows a plain-HTTP receiver on 127.0.0.1 (a test receiver).
    bool localFixture = false;

    static ProductDeployment unconfigured() { return {}; }
    // The bundle resource "ProductTelemetryDeployment.json"; the unconfigured
    // value when it is missing, unreadable or does not decode, and also when
    // it asks for a local fixture outside a test run (FERNWHISTLE_TESTING=1).
    static ProductDeployment loadBundled();
    // Nothing when a required key is missing or a value has the wrong type.
    static std::optional<ProductDeployment> decode(const Json& object);
    Json encode() const;

    bool isConfigured() const;
    bool isFeedbackConfigured() const;
    QString currentNoticePolicyKey() const;
    QString currentFeedbackPolicyKey() const;

    bool operator==(const ProductDeployment&) const = default;
};

// Whether this process runs under the test harness, the only place a
// deployment may point at a local fixture.
bool testingEnvironment();

// The JSON object of a deployment file in the bundle's resources; nothing
// when there is no bundle, or the file is missing, unreadable or not an object.
std::optional<Json> bundledDeploymentObject(const QString& fileName);

// A service's deployment as the bundle ships it, decoded by T::decode; the
// fallback when it is missing or refused, and when it points at a local
// fixture outside the test harness (a shipped bundle never does).
template <typename T>
T loadBundledDeployment(const QString& fileName, T fallback)
{
    const std::optional<Json> object = bundledDeploymentObject(fileName);
    const std::optional<T> deployment = object ? T::decode(*object) : std::nullopt;
    if (!deployment || (deployment->localFixture && !testingEnvironment()))
        return fallback;
    return *deployment;
}

} // namespace fw
