#pragma once

// A usage-statistics deployment that names a test's own loopback receiver:
// allowed only because the tests run with FERNWHISTLE_TESTING=1.

#include "product/services/telemetry/product_deployment.h"

namespace fw {

enum class LoopbackFeedback { Off, On };

inline ProductDeployment loopbackDeployment(const QString& endpoint, LoopbackFeedback feedback = LoopbackFeedback::Off)
{
    ProductDeployment d;
    d.endpoint = endpoint;
    d.receiverName = QStringLiteral("Loopback Lab");
    d.retentionDays = 7;
    d.policyConfirmed = true;
    d.localFixture = true;
    if (feedback == LoopbackFeedback::On) {
        d.feedbackPolicyConfirmed = true;
        d.feedbackRetentionDays = 90;
    }
    return d;
}

} // namespace fw
