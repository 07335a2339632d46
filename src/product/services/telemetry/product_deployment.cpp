/*
 * Loads a deployment description from the bundle, decides whether it permits sending, and derives
 * the keys that tie a consent to it. Loading falls back to the unconfigured value, whose
 * unconfirmed policies fail both checks, so callers need no separate error path. The feedback
 * check reuses the usage check for receiver and endpoint, so both kinds of data obey the same
 * address rules.
 */
#include "product/services/telemetry/product_deployment.h"

#include "core/json_optional_member.h"
#include "core/url_components.h"
#include "platform/bounded_file.h"
#include "platform/bundle.h"
#include "product/services/strict_fields.h"

namespace fw {
namespace {

// A missing period is written as 0, so a key built without one equals a key built with an explicit
// 0.
QString decimal(const std::optional<qint64>& days)
{
    return QString::number(days.value_or(0));
}

} // namespace

bool testingEnvironment()
{
    // Only the exact text 1 counts; an unset variable or a text such as "true" leaves fixtures
    // refused.
    return qgetenv("FERNWHISTLE_TESTING") == "1";
}

std::optional<ProductDeployment> ProductDeployment::decode(const Json& object)
{
    strict::Reader reader(object);
    ProductDeployment deployment;
    deployment.endpoint = reader.optionalText("endpoint");
    deployment.receiverName = reader.requiredText("receiverName");
    deployment.retentionDays = reader.optionalInt("retentionDays");
    deployment.policyConfirmed = reader.requiredBool("policyConfirmed");
    deployment.initialCollectionEnabled = reader.requiredBool("initialCollectionEnabled");
    deployment.feedbackPolicyConfirmed = reader.optionalBool("feedbackPolicyConfirmed");
    deployment.feedbackRetentionDays = reader.optionalInt("feedbackRetentionDays");
    deployment.localFixture = reader.requiredBool("localFixture");
    if (!reader.ok())
        return std::nullopt;
    return deployment;
}

Json ProductDeployment::encode() const
{
    Json object = Json::object();
    putIfPresent(object, "endpoint", endpoint);
    object["receiverName"] = receiverName.toStdString();
    putIfPresent(object, "retentionDays", retentionDays);
    object["policyConfirmed"] = policyConfirmed;
    object["initialCollectionEnabled"] = initialCollectionEnabled;
    putIfPresent(object, "feedbackPolicyConfirmed", feedbackPolicyConfirmed);
    putIfPresent(object, "feedbackRetentionDays", feedbackRetentionDays);
    object["localFixture"] = localFixture;
    return object;
}

std::optional<Json> bundledDeploymentObject(const QString& fileName)
{
    const QString path = Bundle::resourcePath(fileName);
    if (path.isEmpty())
        return std::nullopt;
    const BoundedRead read = readBoundedFile(path, FileKind::ProductDeployment);
    if (!read)
        return std::nullopt;
    return parseJsonObject(read.bytes());
}

ProductDeployment ProductDeployment::loadBundled()
{
    // A shipped bundle never talks to a plain-HTTP fixture: only the test
    // harness may ask for one.
    return loadBundledDeployment(QStringLiteral("ProductTelemetryDeployment.json"), unconfigured());
}

bool ProductDeployment::isConfigured() const
{
    if (!policyConfirmed)
        return false;
    // Both ends are included: 1 and 30 pass, 0, 31 and a missing period do not.
    if (!retentionDays || *retentionDays < 1 || *retentionDays > 30)
        return false;
    if (receiverName.isEmpty() || !endpoint)
        return false;
    const auto parts = urlComponents(*endpoint);
    if (!parts || parts->hasUser || parts->hasPassword || parts->hasQuery || parts->hasFragment)
        return false;
    // The endpoint must name just the server: an empty path or "/" passes, "/v1" does not.
    if (!parts->path.isEmpty() && parts->path != QStringLiteral("/"))
        return false;
    if (parts->host.isEmpty())
        return false;
    if (parts->scheme == QStringLiteral("https"))
        return true;
    // Plain HTTP needs the fixture flag and this literal host; the name "localhost" is refused
    // even with the flag.
    return localFixture && parts->scheme == QStringLiteral("http") && parts->host == QStringLiteral("127.0.0.1");
}

bool ProductDeployment::isFeedbackConfigured() const
{
    // A missing period compares unequal to 90, so it is refused without a check of its own.
    if (!feedbackPolicyConfirmed.value_or(false) || feedbackRetentionDays != 90)
        return false;
    // The usage policy and period are overwritten in a copy with values that pass, which leaves
    // only receiver and endpoint to decide. Feedback can thus be configured while usage statistics
    // are not.
    ProductDeployment usageRules = *this;
    usageRules.retentionDays = 30;
    usageRules.policyConfirmed = true;
    return usageRules.isConfigured();
}

QString ProductDeployment::currentNoticePolicyKey() const
{
    // Without endpoint and period, a receiver named Desk gives "v1||Desk|0". Changing the format
    // or prefix changes every key, so stored acknowledgements would no longer match.
    return QStringLiteral("v1|") + endpoint.value_or(QString()) + QLatin1Char('|') + receiverName + QLatin1Char('|')
        + decimal(retentionDays);
}

QString ProductDeployment::currentFeedbackPolicyKey() const
{
    // The different prefix keeps this key from ever equaling a notice key, so agreeing to one
    // policy cannot count for the other.
    return QStringLiteral("feedback-v1|") + endpoint.value_or(QString()) + QLatin1Char('|') + receiverName
        + QLatin1Char('|') + decimal(feedbackRetentionDays);
}

} // namespace fw
