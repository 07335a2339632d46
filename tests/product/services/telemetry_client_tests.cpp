/*
 * Drives the telemetry client against a loopback receiver and a fake clock, following events and
 * feedback from recording through the queue file to acknowledgement, retry or rejection. The
 * fixture owns the folder, the clock, the server and the scripted answers; clients are made in the
 * tests and can be destroyed and made again over the same folder to imitate another run. The
 * client works through a queue of its own, so the tests settle it before reading most results.
 * Retry delays pass when the fake clock is advanced, while network traffic takes real time. The
 * last test checks the text patterns without a client.
 */
#include "product/feedback_document.h"
#include "product/services/telemetry/product_telemetry_client.h"
#include "product/services/telemetry/telemetry_checks.h"
#include "core/uuid_text.h"
#include "support/fake_clock.h"
#include "support/loopback_deployment.h"
#include "support/loopback_http_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace fw {
namespace {

using test::HttpAnswer;
using test::HttpRequest;

// The receiver's answer that acknowledges exactly what a request carried.
HttpAnswer acknowledgeAll(const HttpRequest& request)
{
    // A batch holds an events list and is answered with one id for each event; a feedback body has
    // no such key and gets its own id back.
    const Json body = Json::parse(request.body.toStdString());
    Json ids = Json::array();
    if (body.contains("events"))
        for (const Json& event : body["events"])
            ids.push_back(event["event_id"]);
    else
        ids.push_back(body["feedback_id"]);
    return HttpAnswer::of(200, QByteArray::fromStdString(Json{{"schema", 1}, {"acknowledged_ids", ids}}.dump()));
}

// Shared set-up for the client tests. Clients are locals of the test bodies and so are gone before
// the clock and server they use.
class TelemetryClientTest : public ::testing::Test {
protected:
    TelemetryClientTest()
    {
        // Scripted answers are used up from the front, one for each request; once they run out,
        // everything is acknowledged. A test thus scripts its failures and gets the later success
        // for nothing.
        server.setHandler([this](const HttpRequest& request) {
            if (!answers.empty()) {
                // Copied before the erase, which destroys the stored function.
                auto answer = answers.front();
                answers.erase(answers.begin());
                return answer(request);
            }
            return acknowledgeAll(request);
        });
    }

    // Built anew on each call but with the same server address, so a second client finds the
    // receiver unchanged and keeps the saved consent.
    ProductDeployment deployment() const
    {
        return loopbackDeployment(server.url(), LoopbackFeedback::On);
    }

    std::unique_ptr<ProductTelemetryClient> makeClient(const ProductDeployment& d)
    {
        // The version and build given here are the ones that the events and feedback() carry. The
        // function at the end returns its text unchanged, so the tests can compare strings as
        // written.
        return std::make_unique<ProductTelemetryClient>(directory(), d, QStringLiteral("1.2.3"), QStringLiteral("45"),
                                                        true, clock, [](const QString& text) { return text; });
    }
    std::unique_ptr<ProductTelemetryClient> makeClient() { return makeClient(deployment()); }

    QString directory() const { return home.filePath(QStringLiteral("data/product_telemetry")); }
    // Some tests write this file directly to imitate a damaged or older queue; the client that
    // used it must be destroyed first.
    QString queueFile() const { return directory() + QStringLiteral("/queue.json"); }

    // Lets the client's queue and the network run until the condition holds.
    void settleUntil(ProductTelemetryClient& client, const std::function<bool()>& condition)
    {
        // The wait runs the event loop, which the loopback traffic needs, and empties the client's
        // queue before each look at the condition. A timeout after 60 seconds marks the test
        // failed but returns only from this helper, so the test body carries on.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            client.waitForQueue();
            return condition();
        }, 60000));
        // The condition may hold while work is still queued or signals are undelivered, so both
        // are run down before the caller looks at the results.
        client.waitForQueue();
        QCoreApplication::processEvents();
    }
    // Used mostly to show that nothing happens: the condition holds at once, and the 50 real
    // milliseconds give an unwanted request time to reach the server.
    void settle(ProductTelemetryClient& client) { settleUntil(client, [] { return true; }); QTest::qWait(50); client.waitForQueue(); QCoreApplication::processEvents(); }

    // Counts the receiver's answers the client has taken in.
    void countAnswers(ProductTelemetryClient& client)
    {
        // A count tells a second retryPending from the first, which lastResult alone cannot do.
        // The client is also the context object, so the connection ends with it.
        QObject::connect(&client, &ProductTelemetryClient::statusChanged, &client, [this, &client] {
            const QString word = client.status().lastResult;
            if (word == ProductResult::sent || word == ProductResult::retryPending
                || word == ProductResult::receiverRejected)
                ++answered;
        });
    }

    // Returns a client whose notice is accepted and whose launch events are delivered. The
    // requests are cleared, so tests count from zero, but answered already includes the launch
    // upload and lastResult is already sent.
    std::unique_ptr<ProductTelemetryClient> acceptedClient()
    {
        auto client = makeClient();
        countAnswers(*client);
        client->acknowledgeNotice(true);
        settleUntil(*client, [&] { return client->status().lastResult == ProductResult::sent; });
        server.clearRequests();
        return client;
    }

    // Makes a new id on each call, so a test that compares the message later must keep the one it
    // sent.
    ReviewedProductFeedback feedback() const
    {
        return {1, newLowercaseUUID(), hourBucket(clock.now()), QStringLiteral("1.2.3"), QStringLiteral("45"),
                QStringLiteral("deadline"), QStringLiteral("The due time looks an hour off."), true};
    }

    QTemporaryDir home;
    // Half past nine, so that rounding down to the hour is visible: events carry 09:00.
    test::FakeClock clock{QDateTime(QDate(2026, 9, 14), QTime(9, 30), QTimeZone::utc())};
    test::LoopbackHttpServer server;
    // Read by the server's handler at each request, so a test may fill it at any point before the
    // upload it is meant for.
    std::vector<std::function<HttpAnswer(const HttpRequest&)>> answers;
    // Does not start at zero after acceptedClient(), which is why tests remember its value first
    // and compare with that.
    int answered = 0;
};

TEST_F(TelemetryClientTest, NothingBeforeTheNoticeThenLaunchEventsAreQueuedAndAcknowledged)
{
    auto client = makeClient();
    EXPECT_TRUE(client->status().configured);
    EXPECT_TRUE(client->status().noticeRequired);
    EXPECT_FALSE(client->status().enabled);
    // None of these three calls may leave a trace before the notice is answered, not even an
    // installation id.
    client->recordLaunchEventsThenFlush();
    client->recordAppOpen();
    client->setEnabled(true);
    settleUntil(*client, [&] { return client->status().lastResult == ProductResult::noticeRequired; });
    EXPECT_TRUE(client->stateSnapshot().events.isEmpty());
    EXPECT_FALSE(client->stateSnapshot().installationID) << "nothing is collected before the notice";
    EXPECT_TRUE(server.requests().isEmpty());

    // Accepting records the launch by itself, since the earlier calls were ignored: first_launch
    // and app_launch leave together in one request.
    client->acknowledgeNotice(true);
    settleUntil(*client, [&] { return client->status().lastResult == ProductResult::sent; });
    ASSERT_EQ(server.requests().size(), 1);
    const HttpRequest& request = server.requests().at(0);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/v1/events");
    EXPECT_EQ(request.headers.value("content-type"), "application/json");
    const Json body = Json::parse(request.body.toStdString());
    EXPECT_EQ(body["schema"], 1);
    ASSERT_EQ(body["events"].size(), 2u);
    EXPECT_EQ(body["events"][0]["event"], "first_launch");
    EXPECT_EQ(body["events"][1]["event"], "app_launch");
    EXPECT_EQ(body["events"][1]["occurred_at"], "2026-09-14T09:00:00Z");
    EXPECT_EQ(body["events"][1]["app_version"], "1.2.3");
    EXPECT_FALSE(client->status().noticeRequired);
    EXPECT_TRUE(client->status().enabled);
    EXPECT_EQ(client->status().queued, 0);
    // The mask covers owner, user, group and other, so a single permission for group or other
    // fails the comparison. Qt reports the current user's rights beside the owner's, hence the
    // four flags.
    EXPECT_EQ(QFileInfo(queueFile()).permissions() & 0x7777,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);

    // Accepting again in the same process records nothing more; an opening
    // is recorded once per activation.
    client->acknowledgeNotice(true);
    // Leaving the foreground makes a new opening possible; the first call below uses it up and the
    // second adds nothing.
    client->markInactive();
    client->recordAppOpen();
    client->recordAppOpen();
    settleUntil(*client, [&] { return server.requests().size() == 2 && client->status().queued == 0; });
    ASSERT_EQ(server.requests().size(), 2);
    const Json opened = Json::parse(server.requests().at(1).body.toStdString())["events"];
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]["event"], "app_open");

    // The next run keeps the answer and the installation.
    const ProductQueueState saved = client->stateSnapshot();
    // The first client must be gone before another one opens the same folder, so its state is
    // copied beforehand.
    client.reset();
    auto again = makeClient();
    EXPECT_FALSE(again->status().noticeRequired);
    EXPECT_EQ(again->stateSnapshot().installationID, saved.installationID);
    EXPECT_TRUE(again->stateSnapshot().firstLaunchRecorded);
}

TEST_F(TelemetryClientTest, RetriesAfterAServerErrorAndADroppedConnectionWithGrowingDelays)
{
    auto client = acceptedClient();
    // A dropped connection may be sent again once by the network layer
    // itself, so the receiver drops both tries.
    int drops = 2;
    // The first upload gets a 500, and the two entries added below serve the dropped connection.
    answers = {[](const HttpRequest&) { return HttpAnswer::of(500, "{}"); }};
    for (int i = 0; i < 2; ++i)
        answers.push_back([&drops](const HttpRequest& request) {
            // The count is captured by reference, so both entries draw on the same two drops.
            return drops-- > 0 ? HttpAnswer::dropped() : acknowledgeAll(request);
        });
    client->recordConnectionResult(ProductOutcome::failure, ProductFailure::unknown);
    // The tests wait for the next answer relative to this value, because lastResult reads
    // retryPending after both failures.
    const int start = answered;
    settleUntil(*client, [&] { return answered == start + 1; });
    EXPECT_EQ(client->status().lastResult, ProductResult::retryPending);
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(client->status().queued, 1);

    // The first retry comes after 10 seconds, not before.
    clock.advance(std::chrono::seconds(9));
    settle(*client);
    EXPECT_EQ(server.requests().size(), 1);
    // Nine seconds and one make ten: the retry is due at the full delay, and the step before
    // showed that it does not come early.
    clock.advance(std::chrono::seconds(1));
    settleUntil(*client, [&] { return answered == start + 2; });
    EXPECT_EQ(client->status().lastResult, ProductResult::retryPending);
    // Taken as a base instead of a fixed number, because the network layer may or may not have
    // sent the dropped request twice.
    const qsizetype afterDrop = server.requests().size();

    // The second after 20.
    clock.advance(std::chrono::seconds(19));
    settle(*client);
    EXPECT_EQ(server.requests().size(), afterDrop);
    clock.advance(std::chrono::seconds(1));
    settleUntil(*client, [&] { return client->status().lastResult == ProductResult::sent; });
    EXPECT_EQ(client->status().queued, 0);
    // Every attempt carried the same event.
    for (const HttpRequest& request : server.requests())
        EXPECT_EQ(request.body, server.requests().at(0).body);
}

TEST_F(TelemetryClientTest, OnlyAnExactAcknowledgementDelivers)
{
    auto client = acceptedClient();
    // Three answers that look like replies but do not confirm the batch: a foreign id, a wrong
    // schema and a redirection.
    answers = {[](const HttpRequest&) {
                   return HttpAnswer::of(200, R"({"schema":1,"acknowledged_ids":["not-what-was-sent"]})");
               },
               [](const HttpRequest& request) {
                   HttpAnswer answer = acknowledgeAll(request);
                   // Relies on the compact output of dump(), which puts no space after the colon.
                   // The new text is as long as the old, so a length already computed still fits.
                   answer.raw.replace("\"schema\":1", "\"schema\":2");
                   return answer;
               },
               [](const HttpRequest&) { return HttpAnswer::of(301, QByteArray(), "text/plain", {"Location: /elsewhere"}); }};
    client->markInactive();
    const int start = answered;
    client->recordAppOpen();
    for (int attempt = 0; attempt < 3; ++attempt) {
        settleUntil(*client, [&] { return answered == start + attempt + 1; });
        EXPECT_EQ(client->status().lastResult, ProductResult::retryPending);
        EXPECT_EQ(client->status().queued, 1);
        // The delay doubles with each failure: 10 << 0, 10 << 1 and 10 << 2 give 10, 20 and 40
        // seconds. After the last step the script is empty and the batch is acknowledged.
        clock.advance(std::chrono::seconds(10 << attempt));
    }
    settleUntil(*client, [&] { return client->status().lastResult == ProductResult::sent; });
    for (const HttpRequest& request : server.requests())
        EXPECT_EQ(request.path, "/v1/events") << "a redirection was followed";
}

TEST_F(TelemetryClientTest, RejectionDropsTheBatchAndCountsIt)
{
    auto client = acceptedClient();
    // Unlike the 500 and 503 answers of the other tests, a 413 is final: the event is removed from
    // the queue and counted as dropped.
    answers = {[](const HttpRequest&) { return HttpAnswer::of(413, QByteArray()); }};
    client->recordConnectionResult(ProductOutcome::success, std::nullopt);
    settleUntil(*client, [&] { return client->status().lastResult == ProductResult::receiverRejected; });
    EXPECT_EQ(client->status().queued, 0);
    EXPECT_EQ(client->status().dropped, 1);
    // Far beyond the first delay of ten seconds, so a retry left behind would show up.
    clock.advance(std::chrono::minutes(30));
    settle(*client);
    EXPECT_EQ(server.requests().size(), 1) << "no retry after a rejection";
}

TEST_F(TelemetryClientTest, LargeQueuesLeaveInBatchesOfFifty)
{
    auto client = acceptedClient();
    client->requestFlush(false);
    // Hold the uploads back while 120 results are queued.
    answers = {[](const HttpRequest&) { return HttpAnswer::of(503, QByteArray()); }};
    // Each result gets its own operation id, since results sharing one are recorded once. A single
    // 503 is enough to hold them all: the next try waits for ten seconds on a clock that stands
    // still.
    for (int i = 0; i < 120; ++i)
        client->recordSyncResult(newLowercaseUUID(), ProductSyncKind::external, ProductOutcome::success);
    settleUntil(*client, [&] { return client->status().queued == 120 && client->status().lastResult == ProductResult::retryPending; });
    // Forgets the failed attempt, so that the three requests counted below are the batches alone.
    server.clearRequests();
    // One step of the clock releases everything: the batches of 50, 50 and 20 follow one another
    // without further waiting.
    clock.advance(std::chrono::seconds(10));
    settleUntil(*client, [&] { return client->status().queued == 0 && client->status().lastResult == ProductResult::sent; });
    ASSERT_EQ(server.requests().size(), 3);
    EXPECT_EQ(Json::parse(server.requests().at(0).body.toStdString())["events"].size(), 50u);
    EXPECT_EQ(Json::parse(server.requests().at(1).body.toStdString())["events"].size(), 50u);
    EXPECT_EQ(Json::parse(server.requests().at(2).body.toStdString())["events"].size(), 20u);
}

TEST_F(TelemetryClientTest, ASyncOperationIsRecordedOnceEvenAfterDelivery)
{
    auto client = acceptedClient();
    // Given in upper case first and in lower case the second time. The two must count as one
    // operation, and the id that is sent is in lower case.
    const QString operation = QStringLiteral("6F9619FF-8B86-4011-B42D-00C04FC964FF");
    client->recordSyncResult(operation, ProductSyncKind::fast, ProductOutcome::failure);
    settleUntil(*client, [&] { return client->status().lastResult == ProductResult::sent; });
    client->recordSyncResult(operation.toLower(), ProductSyncKind::fast, ProductOutcome::failure);
    settle(*client);
    ASSERT_EQ(server.requests().size(), 1);
    const Json event = Json::parse(server.requests().at(0).body.toStdString())["events"][0];
    EXPECT_EQ(event["event_id"], operation.toLower().toStdString());
    EXPECT_EQ(event["kind"], "fast");
    EXPECT_EQ(event["result"], "failure");
    // No failure class was passed, so a failed sync is reported as unknown.
    EXPECT_EQ(event["failure_class"], "unknown");
}

TEST_F(TelemetryClientTest, FeedbackTravelsAloneAfterEventsAndStopsWhenCollectionIsOff)
{
    auto client = acceptedClient();
    // Collection is switched off before the message is sent, which shows that feedback does not
    // depend on it.
    client->setEnabled(false);
    settleUntil(*client, [&] { return !client->status().enabled; });
    bool queued = false;
    const ReviewedProductFeedback message = feedback();
    client->enqueueFeedback(message, [&](bool result) { queued = result; });
    settleUntil(*client, [&] { return client->status().lastResult == ProductResult::sent; });
    EXPECT_TRUE(queued);
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().at(0).path, "/v1/feedback");
    // The body is the encoded message itself, with no list or wrapper around it, unlike an event
    // batch.
    EXPECT_EQ(Json::parse(server.requests().at(0).body.toStdString()), message.encode());

    // A message that fails the checks is refused and the status stays.
    bool refused = true;
    ReviewedProductFeedback tooLong = feedback();
    // One character beyond the 2000 that the message may have.
    tooLong.message = QString(2001, QLatin1Char('x'));
    client->enqueueFeedback(tooLong, [&](bool result) { refused = !result; });
    settle(*client);
    EXPECT_TRUE(refused);
    EXPECT_EQ(client->status().lastResult, ProductResult::sent);
}

TEST_F(TelemetryClientTest, SwitchingOffEmptiesTheQueueAndForgetsTheRetry)
{
    auto client = acceptedClient();
    // Leaves an event waiting for its retry, so that switching off has both a queue and a timer to
    // clear.
    answers = {[](const HttpRequest&) { return HttpAnswer::of(500, QByteArray()); }};
    client->recordAppOpen();
    settleUntil(*client, [&] { return client->status().lastResult == ProductResult::retryPending; });
    client->setEnabled(false);
    settleUntil(*client, [&] { return client->status().lastResult == ProductResult::idle; });
    EXPECT_EQ(client->status().queued, 0);
    // The pending retry was due after ten seconds; five minutes without a second request show that
    // it is forgotten.
    clock.advance(std::chrono::minutes(5));
    settle(*client);
    EXPECT_EQ(server.requests().size(), 1);
    // The next run remembers the choice.
    client.reset();
    auto again = makeClient();
    EXPECT_FALSE(again->status().enabled);
    EXPECT_FALSE(again->status().noticeRequired);
    EXPECT_EQ(again->stateSnapshot().optedOut, true);
}

TEST_F(TelemetryClientTest, StoredQueueIsCheckedWhenRead)
{
    auto client = acceptedClient();
    ProductQueueState state = client->stateSnapshot();
    // The client goes before the file is rewritten below, so that it cannot write over the
    // prepared contents.
    client.reset();

    // A changed receiver asks again and discards queued events.
    ProductEvent stale;
    stale.event_id = newLowercaseUUID();
    stale.event = ProductEventName::app_open;
    stale.occurred_at = hourBucket(clock.now());
    stale.source = QStringLiteral("app");
    stale.app_version = QStringLiteral("1.2.3");
    stale.app_build = QStringLiteral("45");
    stale.installation_id = *state.installationID;
    ProductEvent future = stale;
    future.event_id = newLowercaseUUID();
    // 09:30 plus 25 hours is 10:30 the next day, rounded down to 10:00: still 24.5 hours ahead and
    // so too far in the future.
    future.occurred_at = hourBucket(clock.now().addSecs(25 * 3600));
    ProductEvent old = stale;
    old.event_id = newLowercaseUUID();
    // One day beyond the 30 that an event may be old.
    old.occurred_at = hourBucket(clock.now().addDays(-31));
    state.events = {stale, future, old};
    QFile file(queueFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray::fromStdString(state.encode().dump()));
    file.close();
    // Events outside the time limits are removed one by one, and the good one beside them is kept.
    EXPECT_EQ(makeClient()->stateSnapshot().events, QList<ProductEvent>{stale});

    ProductDeployment renamed = deployment();
    // The address stays the same; a different receiver name is enough to make the earlier consent
    // void.
    renamed.receiverName = QStringLiteral("Another Lab");
    auto moved = makeClient(renamed);
    EXPECT_TRUE(moved->status().noticeRequired);
    EXPECT_FALSE(moved->status().enabled);
    EXPECT_TRUE(moved->stateSnapshot().events.isEmpty());

    // 201 events: the whole file is discarded.
    state.events = QList<ProductEvent>(201, stale);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray::fromStdString(state.encode().dump()));
    file.close();
    // The consent and the installation id are lost along with the events, as the state equals a
    // fresh one.
    EXPECT_EQ(makeClient()->stateSnapshot(), ProductQueueState::freshState());

    // An unconfigured deployment creates no folder.
    QDir(directory()).removeRecursively();
    auto unconfigured = makeClient(ProductDeployment::unconfigured());
    unconfigured->recordLaunchEventsThenFlush();
    unconfigured->setEnabled(true);
    settleUntil(*unconfigured, [&] { return unconfigured->status().lastResult == ProductResult::notConfigured; });
    EXPECT_FALSE(QFileInfo::exists(directory()));
}

TEST_F(TelemetryClientTest, AFullQueueKeepsItsFirstLaunchEvent)
{
    // The receiver holds everything back, so the queue fills.
    server.setHandler([](const HttpRequest&) { return HttpAnswer::of(503, QByteArray()); });
    // acceptedClient() cannot be used here: it waits for a delivery that this receiver never
    // grants.
    auto client = makeClient();
    client->acknowledgeNotice(true);
    settleUntil(*client, [&] { return client->status().lastResult == ProductResult::retryPending; });
    // The two launch events and these 198 results make 200, the most the queue holds.
    for (int i = 0; i < 198; ++i)
        client->recordConnectionResult(ProductOutcome::success, std::nullopt);
    // Taken without settling first, so the test relies on the snapshot including the results
    // recorded just before it.
    ProductQueueState state = client->stateSnapshot();
    ASSERT_EQ(state.events.size(), 200);
    ASSERT_EQ(state.events.at(0).event, ProductEventName::first_launch);
    ASSERT_EQ(state.events.at(1).event, ProductEventName::app_launch);

    // The 201st event pushes out app_launch at index 1, so a connection result moves up to that
    // place. Its failure class tells it from the 198 successes.
    client->recordConnectionResult(ProductOutcome::failure, ProductFailure::unknown);
    state = client->stateSnapshot();
    ASSERT_EQ(state.events.size(), 200);
    EXPECT_EQ(state.events.at(0).event, ProductEventName::first_launch) << "the first launch is never evicted";
    EXPECT_EQ(state.events.at(1).event, ProductEventName::connection_result) << "the oldest other event goes";
    EXPECT_EQ(state.events.constLast().failure_class, ProductFailure::unknown);
    EXPECT_EQ(state.dropped, 1);
    client.reset();
    EXPECT_TRUE(makeClient()->stateSnapshot().events == state.events) << "the full queue is read back whole";

    // A stored queue of nothing but first launches (a damaged or foreign
    // file) cannot make room: the new event is the one dropped, and the
    // file stays within its bounds.
    ProductEvent first = state.events.at(0);
    state.events.clear();
    for (int i = 0; i < 200; ++i) {
        // Each copy gets its own id, so that the events differ in something and a repeated id
        // plays no part.
        first.event_id = newLowercaseUUID();
        state.events.append(first);
    }
    QFile file(queueFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray::fromStdString(state.encode().dump()));
    file.close();
    auto stuck = makeClient();
    stuck->recordConnectionResult(ProductOutcome::success, std::nullopt);
    EXPECT_TRUE(stuck->stateSnapshot().events == state.events);
    // The stored count was 1 from the eviction above and becomes 2: the count is read back from
    // the file and carried on.
    EXPECT_EQ(stuck->stateSnapshot().dropped, state.dropped + 1);
    stuck.reset();
    EXPECT_EQ(makeClient()->stateSnapshot().events.size(), 200) << "the stored queue is still readable";
}

TEST_F(TelemetryClientTest, TheFeedbackWindowsRecordIsQueuedOnlyWhenItDecodes)
{
    // The receiver holds the message back, so it stays queued.
    server.setHandler([](const HttpRequest&) { return HttpAnswer::of(503, QByteArray()); });
    auto client = makeClient();
    // Empty until the callback has run, which keeps "not answered yet" apart from "refused".
    std::optional<bool> answer;
    const auto enqueue = [&](const Json& record) {
        // Cleared for each record, or the wait below would end at once on the previous answer.
        answer.reset();
        client->enqueueReviewedFeedback(record, [&](bool queued) { answer = queued; });
        settleUntil(*client, [&] { return answer.has_value(); });
        return answer.value_or(false);
    };
    // A record without one of its keys is refused, as is one whose schema is text instead of a
    // number; neither leaves anything in the queue.
    Json incomplete = feedback().encode();
    incomplete.erase("reviewed");
    EXPECT_FALSE(enqueue(incomplete));
    Json wrongType = feedback().encode();
    wrongType["schema"] = "1";
    EXPECT_FALSE(enqueue(wrongType));
    EXPECT_TRUE(client->stateSnapshot().feedback.isEmpty());
    const ReviewedProductFeedback message = feedback();
    EXPECT_TRUE(enqueue(message.encode()));
    // value(0) gives a default message when the list is empty, so a lost message fails the
    // comparison rather than reading past the end.
    EXPECT_EQ(client->stateSnapshot().feedback.value(0).feedback_id, message.feedback_id);
}

TEST(TelemetryChecksTest, Patterns)
{
    EXPECT_EQ(sanitizedVersion(QStringLiteral("1.2.3-beta1")), QStringLiteral("1.2.3-beta1"));
    // Text that does not fit is not repaired but replaced as a whole, by "0.0.0" for a version and
    // by "0" for a build.
    EXPECT_EQ(sanitizedVersion(QStringLiteral("1.2")), QStringLiteral("0.0.0"));
    EXPECT_EQ(sanitizedVersion(QStringLiteral("1.2.3\n")), QStringLiteral("0.0.0"));
    EXPECT_EQ(sanitizedBuild(QStringLiteral("123456789")), QStringLiteral("0"));
    EXPECT_EQ(sanitizedBuild(QStringLiteral("42-ci7")), QStringLiteral("42-ci7"));
    EXPECT_TRUE(isRandomUUIDText(QStringLiteral("6F9619FF-8B86-4011-B42D-00C04FC964FF")));
    // Differs from the line before in the first digit of the third group, which is the UUID
    // version: 4 is random, 1 is based on time.
    EXPECT_FALSE(isRandomUUIDText(QStringLiteral("6F9619FF-8B86-1011-B42D-00C04FC964FF")));
    // One second before the next hour, which makes the distances below uneven: 21:00 the next day
    // is 23 hours and a second ahead, and 23:00 is 25 hours and a second ahead.
    const QDateTime now(QDate(2026, 9, 14), QTime(21, 59, 59), QTimeZone::utc());
    EXPECT_TRUE(isHourBucket(QStringLiteral("2026-09-15T21:00:00Z"), now));
    EXPECT_FALSE(isHourBucket(QStringLiteral("2026-09-15T23:00:00Z"), now));
    EXPECT_FALSE(isHourBucket(QStringLiteral("2026-08-14T21:00:00Z"), now));
    // Close enough to the present, but half past is not a full hour.
    EXPECT_FALSE(isHourBucket(QStringLiteral("2026-09-14T21:30:00Z"), now));
    // At most 30 days old, to the millisecond.
    const QDateTime onTheHour(QDate(2026, 9, 14), QTime(21, 0), QTimeZone::utc());
    // From 15 August 21:00 to 14 September 21:00 is exactly 30 days, which still passes; one
    // millisecond more does not.
    EXPECT_TRUE(isHourBucket(QStringLiteral("2026-08-15T21:00:00Z"), onTheHour));
    EXPECT_FALSE(isHourBucket(QStringLiteral("2026-08-15T21:00:00Z"), onTheHour.addMSecs(1)));
}

} // namespace
} // namespace fw
