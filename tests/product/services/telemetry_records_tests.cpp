/*
 * Pins down when a ProductDeployment counts as configured and how the telemetry records pass
 * through JSON. Most deployment tests start from the complete value built by configured() and
 * change one or two fields, so a refusal can be put down to that change. The bundle test instead
 * goes through a resource file and an environment variable, where damaged data must load as the
 * unconfigured deployment, not as a half-filled one. The event and queue tests compare encoded and
 * decoded forms, then spoil a single member and expect the whole record to be refused.
 */
#include "core/temp_bundle.h"
#include "product/services/telemetry/product_deployment.h"
#include "product/services/telemetry/product_records.h"
#include "support/temp_project.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

// Satisfies both isConfigured() and isFeedbackConfigured(), which the tests below rely on when
// they change a single field. The 30 days of retention are the highest value the retention table
// accepts.
ProductDeployment configured()
{
    ProductDeployment deployment;
    deployment.endpoint = QStringLiteral("https://stats.example.org");
    deployment.receiverName = QStringLiteral("Example Lab");
    deployment.retentionDays = 30;
    deployment.policyConfirmed = true;
    deployment.feedbackPolicyConfirmed = true;
    deployment.feedbackRetentionDays = 90;
    return deployment;
}

struct EndpointCase {
    const char* endpoint;
    // Admits plain http to the numeric loopback address; the same endpoint appears below with the
    // flag off and is refused.
    bool localFixture;
    bool configured;
};

TEST(ProductDeploymentTest, EndpointRules)
{
    // An https endpoint may carry a port or a bare trailing slash, but a path, query, fragment or
    // user part refuses it. The fixture flag does not widen this to the name localhost or to the
    // ftp scheme, and an endpoint without a scheme fails as well.
    const EndpointCase cases[] = {
        {"https://stats.example.org", false, true},
        {"https://stats.example.org/", false, true},
        {"https://stats.example.org:8443", false, true},
        {"https://stats.example.org/v1", false, false},
        {"https://stats.example.org/?a=1", false, false},
        {"https://stats.example.org/#top", false, false},
        {"https://user@stats.example.org", false, false},
        {"https://user:pw@stats.example.org", false, false},
        {"http://127.0.0.1:8080", true, true},
        {"http://127.0.0.1:8080", false, false},
        {"http://localhost:8080", true, false},
        {"ftp://127.0.0.1", true, false},
        {"stats.example.org", false, false},
    };
    for (const EndpointCase& c : cases) {
        ProductDeployment deployment = configured();
        deployment.endpoint = QString::fromLatin1(c.endpoint);
        deployment.localFixture = c.localFixture;
        EXPECT_EQ(deployment.isConfigured(), c.configured) << c.endpoint << " fixture " << c.localFixture;
        EXPECT_EQ(deployment.isFeedbackConfigured(), c.configured) << c.endpoint;
    }
}

TEST(ProductDeploymentTest, RetentionPolicyAndReceiver)
{
    // Probes both edges of the accepted range, 1 to 30 days: 0 and 31 fail, and so does a missing
    // value, which shows up as -1 in a failure message.
    for (const auto& [days, expected] : std::initializer_list<std::pair<std::optional<qint64>, bool>>{
             {0, false}, {1, true}, {30, true}, {31, false}, {std::nullopt, false}}) {
        ProductDeployment deployment = configured();
        deployment.retentionDays = days;
        EXPECT_EQ(deployment.isConfigured(), expected) << days.value_or(-1);
        // Feedback has its own policy and retention.
        EXPECT_TRUE(deployment.isFeedbackConfigured());
    }
    ProductDeployment unconfirmed = configured();
    unconfirmed.policyConfirmed = false;
    EXPECT_FALSE(unconfirmed.isConfigured());
    EXPECT_TRUE(unconfirmed.isFeedbackConfigured());

    ProductDeployment shortFeedback = configured();
    // Thirty days satisfy the telemetry rule but are too short for feedback, so the two limits
    // cannot share one check.
    shortFeedback.feedbackRetentionDays = 30;
    EXPECT_TRUE(shortFeedback.isConfigured());
    EXPECT_FALSE(shortFeedback.isFeedbackConfigured());
    ProductDeployment noFeedbackPolicy = configured();
    // An unset confirmation counts as not confirmed.
    noFeedbackPolicy.feedbackPolicyConfirmed.reset();
    EXPECT_FALSE(noFeedbackPolicy.isFeedbackConfigured());

    ProductDeployment anonymous = configured();
    anonymous.receiverName.clear();
    EXPECT_FALSE(anonymous.isConfigured());
    EXPECT_FALSE(anonymous.isFeedbackConfigured());
    EXPECT_FALSE(ProductDeployment::unconfigured().isConfigured());
}

TEST(ProductDeploymentTest, PolicyKeysFollowEveryPolicyField)
{
    const ProductDeployment deployment = configured();
    // The key joins a version prefix, endpoint, receiver and retention days with bars, so a change
    // to one of these gives a different key. The feedback key has its own prefix and uses the
    // feedback retention, 90 here.
    EXPECT_EQ(deployment.currentNoticePolicyKey(), QStringLiteral("v1|https://stats.example.org|Example Lab|30"));
    EXPECT_EQ(deployment.currentFeedbackPolicyKey(),
              QStringLiteral("feedback-v1|https://stats.example.org|Example Lab|90"));
    ProductDeployment renamed = deployment;
    renamed.receiverName = QStringLiteral("Other Lab");
    EXPECT_NE(renamed.currentNoticePolicyKey(), deployment.currentNoticePolicyKey());
    EXPECT_NE(renamed.currentFeedbackPolicyKey(), deployment.currentFeedbackPolicyKey());
    ProductDeployment noRetention = deployment;
    noRetention.retentionDays.reset();
    // Missing retention is written as 0, which keeps the key at four parts.
    EXPECT_EQ(noRetention.currentNoticePolicyKey(), QStringLiteral("v1|https://stats.example.org|Example Lab|0"));
}

TEST(ProductDeploymentTest, BundleResourceDecodesStrictlyAndFixturesOnlyUnderTests)
{
    test::TempBundle bundle;
    // Holds no feedback members, so the comparison with encode() below also shows that unset
    // optional fields are left out of the JSON.
    const Json fixture = {{"endpoint", "http://127.0.0.1:9"}, {"receiverName", "Loopback"}, {"retentionDays", 7},
                          {"policyConfirmed", true}, {"initialCollectionEnabled", true}, {"localFixture", true}};
    bundle.writeResource(QStringLiteral("ProductTelemetryDeployment.json"), QByteArray::fromStdString(fixture.dump()));
    {
        test::ScopedEnv testing("FERNWHISTLE_TESTING", "1");
        const ProductDeployment deployment = ProductDeployment::loadBundled();
        EXPECT_TRUE(deployment.isConfigured());
        EXPECT_EQ(deployment.encode(), fixture);
    }
    {
        // The resource is still the valid one written above; the missing variable alone makes the
        // loader refuse a fixture deployment.
        auto notTesting = test::ScopedEnv::unset("FERNWHISTLE_TESTING");
        EXPECT_EQ(ProductDeployment::loadBundled(), ProductDeployment::unconfigured());
    }
    // Stays set for the rest of the test, so the refusals below come from the damaged resource and
    // not from the environment.
    test::ScopedEnv testing("FERNWHISTLE_TESTING", "1");
    for (const char* damage : {"receiverName", "policyConfirmed", "localFixture"}) {
        Json broken = fixture;
        broken.erase(damage);
        bundle.writeResource(QStringLiteral("ProductTelemetryDeployment.json"), QByteArray::fromStdString(broken.dump()));
        EXPECT_EQ(ProductDeployment::loadBundled(), ProductDeployment::unconfigured()) << damage;
    }
    Json wrongType = fixture;
    // A number written as a string is refused, not converted.
    wrongType["retentionDays"] = "7";
    bundle.writeResource(QStringLiteral("ProductTelemetryDeployment.json"), QByteArray::fromStdString(wrongType.dump()));
    EXPECT_EQ(ProductDeployment::loadBundled(), ProductDeployment::unconfigured());
    bundle.writeResource(QStringLiteral("ProductTelemetryDeployment.json"), "{not json");
    EXPECT_EQ(ProductDeployment::loadBundled(), ProductDeployment::unconfigured());
}

TEST(ProductRecordsTest, EventOptionalFieldsAndVocabulary)
{
    const Json plain = {{"event_id", "a"}, {"event", "app_open"}, {"occurred_at", "2026-09-14T09:00:00Z"},
                        {"source", "app"}, {"app_version", "1.0.0"}, {"app_build", "1"}, {"installation_id", "b"}};
    const auto event = ProductEvent::decode(plain);
    ASSERT_TRUE(event);
    // The three optional members stay unset when absent, and encode() must not write them back as
    // nulls.
    EXPECT_FALSE(event->result || event->kind || event->failure_class);
    EXPECT_EQ(event->encode(), plain);

    Json sync = plain;
    sync["event"] = "sync_result";
    sync["result"] = "failure";
    sync["kind"] = "external";
    sync["failure_class"] = "unknown";
    const auto decodedSync = ProductEvent::decode(sync);
    ASSERT_TRUE(decodedSync);
    EXPECT_EQ(decodedSync->encode(), sync);

    // Each entry overwrites or adds one member of a valid event: four words outside the
    // vocabulary, then a number where a string belongs.
    for (const auto& [key, value] : std::initializer_list<std::pair<const char*, Json>>{
             {"event", "app_close"}, {"result", "maybe"}, {"kind", "partial"}, {"failure_class", "disk"},
             {"event_id", 4}}) {
        Json bad = plain;
        bad[key] = value;
        EXPECT_FALSE(ProductEvent::decode(bad)) << key;
    }
    Json missing = plain;
    missing.erase("source");
    EXPECT_FALSE(ProductEvent::decode(missing));
}

TEST(ProductRecordsTest, QueueStateRoundTripsAndRefusesABadMember)
{
    ProductQueueState state = ProductQueueState::freshState();
    // The opt-out choice, policy key and installation ID have no value yet and so do not appear in
    // the encoded state.
    EXPECT_EQ(state.encode(), Json::parse(R"({"schema":1,"enabled":false,"firstLaunchRecorded":false,
        "seenOperations":[],"events":[],"feedback":[],"dropped":0})"));
    state.enabled = true;
    // An explicit false differs from the unset value of a fresh state, and the round trip has to
    // keep that difference.
    state.optedOut = false;
    state.noticePolicyKey = QStringLiteral("v1|x|y|1");
    state.installationID = QStringLiteral("id");
    state.seenOperations = {QStringLiteral("op")};
    state.feedback.append({1, QStringLiteral("f"), QStringLiteral("t"), QStringLiteral("1.0.0"), QStringLiteral("1"),
                           QStringLiteral("other"), QStringLiteral("hello"), true});
    const auto decoded = ProductQueueState::decode(state.encode());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, state);

    Json broken = state.encode();
    // The damage sits inside a feedback entry, yet the whole state is refused; the entry is not
    // silently dropped.
    broken["feedback"][0].erase("reviewed");
    EXPECT_FALSE(ProductQueueState::decode(broken));
}

TEST(ProductRecordsTest, AcknowledgementNeedsBothMembers)
{
    EXPECT_TRUE(ProductAcknowledgement::decode(Json::parse(R"({"schema":1,"acknowledged_ids":["a"]})")));
    EXPECT_FALSE(ProductAcknowledgement::decode(Json::parse(R"({"schema":1})")));
    // The list is checked element by element, so a number among the IDs refuses the
    // acknowledgement.
    EXPECT_FALSE(ProductAcknowledgement::decode(Json::parse(R"({"schema":1,"acknowledged_ids":[1]})")));
    EXPECT_FALSE(ProductAcknowledgement::decode(Json::parse(R"([1])")));
}

} // namespace
} // namespace fw
