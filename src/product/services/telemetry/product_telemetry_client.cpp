/*
 * Queues product events and reviewed feedback and uploads them to the deployment's endpoint.
 * Recording and settings calls post blocks to the serial m_queue, where m_state is changed, saved
 * by persistQueue and offered to flush, which picks one batch of events or one feedback item. The
 * request lives on the main thread in startUpload, and its answer returns to the queue in
 * handleUploadResponse, which removes records or arranges a retry. m_savedForFlush ties sending to
 * a saved queue, m_sending allows one request at a time, and m_epoch voids answers and retries
 * that began before a switch-off.
 */
#include "product/services/telemetry/product_telemetry_client.h"

#include "core/uuid_text.h"
#include "platform/bounded_file.h"
#include "platform/secure_file.h"
#include "product/feedback_document.h"
#include "product/services/telemetry/telemetry_checks.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <algorithm>

namespace fw {
namespace {

// Holds no ownership: the QPointer turns null by itself once the client is destroyed, so current()
// cannot return a dangling pointer.
QPointer<ProductTelemetryClient>& currentClient()
{
    static QPointer<ProductTelemetryClient> client;
    return client;
}

// The receiver will never take these records; retrying cannot help.
bool isRejection(int status)
{
    // Other failures, such as 429 or 500, are not listed here and so take the retry path in
    // handleUploadResponse.
    return status == 400 || status == 409 || status == 413 || status == 415 || status == 422;
}

constexpr std::chrono::seconds kResourceTimeout{5};
// The acknowledgement is a short list of identifiers; a longer answer is
// not read.
constexpr qsizetype kAnswerLimit = 65'536;
// Caps the shift that gives the retry delay: 5 << 8 is 1280 seconds, the longest wait that
// results.
constexpr int kMostFailures = 8;

// Stands for "no wait": the result lies in 1870, so the test of now against m_retryAfter in flush
// passes at once.
QDateTime distantPast()
{
    return QDateTime::fromMSecsSinceEpoch(0, QTimeZone::utc()).addYears(-100);
}

} // namespace

ProductTelemetryClient* ProductTelemetryClient::current()
{
    return currentClient().data();
}

void ProductTelemetryClient::setCurrent(ProductTelemetryClient* client)
{
    currentClient() = client;
}

// Restores the saved queue and cuts it down to what the current deployment and the stored choices
// still allow. No block has been queued yet, so it may touch the queue-only members and m_status
// directly.
ProductTelemetryClient::ProductTelemetryClient(QString directory, ProductDeployment deployment,
                                               const QString& version, const QString& build, bool automaticFlush,
                                               Clock& clock, Redaction outgoingRedaction, QObject* parent)
    : QObject(parent),
      m_deployment(std::move(deployment)),
      m_directory(std::move(directory)),
      m_version(sanitizedVersion(version)),
      m_build(sanitizedBuild(build)),
      m_clock(clock),
      m_redaction(std::move(outgoingRedaction)),
      m_retryAfter(distantPast()),
      m_automaticFlush(automaticFlush)
{
    // Tells a first run from a later one; a file that was read but refused below still counts as
    // existing.
    bool storedStateExisted = false;
    const BoundedRead read = readBoundedFile(queuePath(), FileKind::TelemetryQueue);
    if (read) {
        storedStateExisted = true;
        const auto object = parseJsonObject(read.bytes());
        const auto decoded = object ? ProductQueueState::decode(*object) : std::nullopt;
        // A file with another schema or with more entries than the limits is refused as a whole,
        // and m_state keeps its defaults.
        if (decoded && decoded->schema == 1 && decoded->events.size() <= kMaxEvents
            && decoded->feedback.size() <= kMaxFeedback && decoded->seenOperations.size() <= kMaxSeenOperations)
            m_state = *decoded;
    }
    // A stored answer to the notice with collection off and no opt-out on record is taken as an
    // opt-out.
    if (!m_state.optedOut && m_state.noticePolicyKey && !m_state.enabled)
        m_state.optedOut = true;
    const QDateTime now = m_clock.now();
    // Records are checked again on loading because they age: an hour bucket that was valid when
    // queued fails once it is over 30 days old.
    m_state.events.removeIf([&](const ProductEvent& event) { return !isValidEvent(event, now); });
    m_state.feedback.removeIf([&](const ReviewedProductFeedback& item) {
        return !isValidFeedback(item, m_redaction(item.message), now);
    });
    // Dropping a malformed identifier also clears firstLaunchRecorded, so the replacement
    // identifier gets a first_launch event of its own.
    if (m_state.installationID && !isRandomUUIDText(*m_state.installationID)) {
        m_state.installationID.reset();
        m_state.firstLaunchRecorded = false;
    }
    // Stored events survive only if the deployment is configured, the notice was answered under
    // the current policy key and there is no opt-out. Clearing enabled here is what lets
    // collecting() skip the notice check later.
    const bool clearEvents = !(m_deployment.isConfigured() && noticeAcknowledged() && m_state.optedOut != true);
    if (clearEvents) {
        m_state.enabled = false;
        m_state.events.clear();
    }
    // Feedback hangs on its own policy key, not on the events' consent, so it can outlive the
    // events cleared above and the other way round.
    if (!(m_deployment.isFeedbackConfigured() && m_state.feedbackPolicyKey == m_deployment.currentFeedbackPolicyKey()))
        m_state.feedback.clear();
    // What was just read is already on disk, so a flush may run before the next save.
    m_savedForFlush = storedStateExisted;
    m_status.configured = m_deployment.isConfigured();
    m_status.enabled = m_state.enabled;
    m_status.queued = m_state.events.size() + m_state.feedback.size();
    m_status.dropped = m_state.dropped;
    m_status.noticeRequired = m_deployment.isConfigured() && !noticeAcknowledged();
    // Writes the clearing back at once, so that the removed events do not return at the next
    // start. A first run has no file and creates none here.
    if (storedStateExisted && clearEvents)
        persistQueue();
}

ProductTelemetryClient::~ProductTelemetryClient()
{
    // Only a registration that still points at this client is withdrawn; another client may have
    // been made current since. The QPointer would clear itself only later, in the QObject
    // destructor.
    if (currentClient() == this)
        currentClient() = nullptr;
    if (FeedbackReceiver::current() == this)
        FeedbackReceiver::setCurrent(nullptr);
    // Ends the exchange and the timer while the client is still whole, before member destruction
    // starts.
    m_inFlight.reset();
    m_retryWork.reset();
}

QString ProductTelemetryClient::queuePath() const
{
    return QDir(m_directory).filePath(QStringLiteral("queue.json"));
}

// A new policy key in the deployment makes an older answer count as none, so the notice is due
// again.
bool ProductTelemetryClient::noticeAcknowledged() const
{
    return m_state.noticePolicyKey == m_deployment.currentNoticePolicyKey();
}

// Does not look at the notice itself. It relies on enabled being true only after an answer: the
// constructor clears it otherwise, setEnabled refuses, and acknowledgeNotice stores the key
// together with it.
bool ProductTelemetryClient::collecting() const
{
    return m_deployment.isConfigured() && m_state.enabled;
}

ProductQueueState ProductTelemetryClient::stateSnapshot()
{
    ProductQueueState copy;
    m_queue.async([&] { copy = m_state; });
    // The block above holds a reference to the local copy, so this wait must come before the
    // return.
    m_queue.waitForIdle();
    return copy;
}

// --- Operations callers request -------------------------------------------

void ProductTelemetryClient::recordLaunchEventsThenFlush()
{
    m_queue.async([this] {
        recordLaunchEvents();
        flush(false);
    });
}

void ProductTelemetryClient::recordAppOpen()
{
    m_queue.async([this] {
        // Repeated calls count as one opening until markInactive clears the flag.
        if (m_active)
            return;
        m_active = true;
        recordEvent(ProductEventName::app_open, newLowercaseUUID(), std::nullopt, std::nullopt, std::nullopt);
        usualEnding();
    });
}

void ProductTelemetryClient::markInactive()
{
    m_queue.async([this] { m_active = false; });
}

// An event that recordEvent refuses, for example while collection is off, is dropped without a
// word to the caller; the usual ending still saves and tries a flush.
void ProductTelemetryClient::recordConnectionResult(ProductOutcome outcome, std::optional<ProductFailure> failure)
{
    m_queue.async([this, outcome, failure] {
        recordEvent(ProductEventName::connection_result, newLowercaseUUID(), outcome, std::nullopt, failure);
        usualEnding();
    });
}

// Reports each operation once. The identifier is lowercased first, so the same UUID in capitals is
// recognised, and the list of seen ones is saved with the queue, so the check also holds after a
// restart.
void ProductTelemetryClient::recordSyncResult(const QString& operationUUID, ProductSyncKind kind,
                                              ProductOutcome outcome)
{
    m_queue.async([this, id = operationUUID.toLower(), kind, outcome] {
        if (!collecting() || m_state.seenOperations.contains(id))
            return;
        m_state.seenOperations.append(id);
        // The oldest identifiers go first: the 1001st pushes out the first, and that operation
        // could then be counted again.
        while (m_state.seenOperations.size() > kMaxSeenOperations)
            m_state.seenOperations.removeFirst();
        // An event may carry a failure class only with a failure outcome; isValidEvent would
        // refuse it with any other.
        const std::optional<ProductFailure> failure =
            outcome == ProductOutcome::failure ? std::optional(ProductFailure::unknown) : std::nullopt;
        recordEvent(ProductEventName::sync_result, id, outcome, kind, failure);
        usualEnding();
    });
}

// Switching on needs a configured deployment and an answered notice, and otherwise only publishes
// the reason. Switching off has no conditions and also discards the waiting feedback.
void ProductTelemetryClient::setEnabled(bool enabled)
{
    m_queue.async([this, enabled] {
        if (enabled && !m_deployment.isConfigured()) {
            updateStatus(ProductResult::notConfigured);
            return;
        }
        if (enabled && !noticeAcknowledged()) {
            updateStatus(ProductResult::noticeRequired);
            return;
        }
        m_state.enabled = enabled;
        m_state.optedOut = !enabled;
        if (enabled) {
            // Saving comes before the flush, which does nothing while the queue is unsaved.
            persistQueue();
            updateStatus(ProductResult::idle);
            recordLaunchEvents();
            flush(false);
            return;
        }
        // Switching off forgets what is pending and every answer or retry
        // of earlier requests.
        ++m_epoch;
        // The answer to a request in flight now carries an old epoch and will be ignored, so it
        // can no longer clear this flag; left set, it would block later uploads.
        m_sending = false;
        QPointer<ProductTelemetryClient> self(this);
        // The exchange and the timer belong to the main thread and must be released there, not on
        // this queue.
        runOnMainThread([self] {
            if (self) {
                self->m_inFlight.reset();
                self->m_retryWork.reset();
            }
        });
        m_state.events.clear();
        m_state.feedback.clear();
        m_retryAfter = distantPast();
        persistQueue();
        updateStatus(ProductResult::idle);
    });
}

// Stores the answer, yes or no, under the current policy key. A refusal is an answer too, so the
// notice is no longer required afterwards.
void ProductTelemetryClient::acknowledgeNotice(bool collectionOn)
{
    m_queue.async([this, collectionOn] {
        if (!m_deployment.isConfigured())
            return;
        // Kept so that a failed write can be undone: an answer that is not on disk must not take
        // effect, and the notice stays due.
        const ProductQueueState before = m_state;
        m_state.noticePolicyKey = m_deployment.currentNoticePolicyKey();
        m_state.enabled = collectionOn;
        m_state.optedOut = !collectionOn;
        if (!persistQueue()) {
            m_state = before;
            updateStatus(ProductResult::localStoreFailed);
            return;
        }
        updateStatus(ProductResult::idle);
        if (collectionOn) {
            recordLaunchEvents();
            flush(false);
        }
    });
}

void ProductTelemetryClient::enqueueFeedback(const ReviewedProductFeedback& feedback,
                                             std::function<void(bool)> completion)
{
    QPointer<ProductTelemetryClient> self(this);
    // Brings the result to the main thread. If the client is destroyed before then, the completion
    // is not called.
    const auto answer = [self, completion](bool result) {
        runOnMainThread([self, completion, result] {
            if (self && completion)
                completion(result);
        });
    };
    m_queue.async([this, feedback, answer] {
        // All three conditions are checked on the queue, so the count of waiting items cannot
        // change between the test and the append.
        if (!m_deployment.isFeedbackConfigured()
            || !isValidFeedback(feedback, m_redaction(feedback.message), m_clock.now())
            || m_state.feedback.size() >= kMaxFeedback) {
            answer(false);
            return;
        }
        m_state.feedbackPolicyKey = m_deployment.currentFeedbackPolicyKey();
        // Handing in the same feedback_id again adds no second copy, yet it is saved and answered
        // like a new one.
        const bool present = std::any_of(m_state.feedback.cbegin(), m_state.feedback.cend(),
                                         [&](const ReviewedProductFeedback& item) {
                                             return item.feedback_id == feedback.feedback_id;
                                         });
        if (!present)
            m_state.feedback.append(feedback);
        const bool written = persistQueue();
        updateStatus(written ? ProductResult::queued : ProductResult::localStoreFailed);
        answer(written);
        flush(false);
    });
}

// Decoding happens on the caller's thread. A refusal is still answered through the main thread, as
// in enqueueFeedback, so callers meet one way of completion.
void ProductTelemetryClient::enqueueReviewedFeedback(const Json& record, std::function<void(bool)> completion)
{
    if (const std::optional<ReviewedProductFeedback> feedback = ReviewedProductFeedback::decode(record)) {
        enqueueFeedback(*feedback, std::move(completion));
        return;
    }
    QPointer<ProductTelemetryClient> self(this);
    runOnMainThread([self, completion] {
        if (self && completion)
            completion(false);
    });
}

void ProductTelemetryClient::requestFlush(bool force)
{
    m_queue.async([this, force] { flush(force); });
}

// --- Recording, on the client queue ----------------------------------------

void ProductTelemetryClient::recordLaunchEvents()
{
    // The flag is set only while collecting, so a client started with collection off still records
    // its launch when that is switched on. It is not cleared by switching off, so toggling gives
    // no second app_launch.
    if (!collecting() || m_launchRecorded)
        return;
    m_launchRecorded = true;
    if (!m_state.installationID)
        m_state.installationID = newLowercaseUUID();
    // Set in the saved state, unlike m_launchRecorded, so that first_launch is recorded once per
    // installation identifier and not once per start.
    if (!m_state.firstLaunchRecorded) {
        recordEvent(ProductEventName::first_launch, newLowercaseUUID(), std::nullopt, std::nullopt, std::nullopt);
        m_state.firstLaunchRecorded = true;
    }
    recordEvent(ProductEventName::app_launch, newLowercaseUUID(), std::nullopt, std::nullopt, std::nullopt);
    persistQueue();
    updateStatus(ProductResult::queued);
}

// Builds one event, checks it and appends it in memory; saving is left to the caller. The callers
// here follow it with persistQueue, directly or through usualEnding.
void ProductTelemetryClient::recordEvent(ProductEventName name, const QString& eventID,
                                         std::optional<ProductOutcome> result, std::optional<ProductSyncKind> kind,
                                         std::optional<ProductFailure> failure)
{
    if (!collecting())
        return;
    // App openings and results may arrive before the launch events have created the identifier.
    if (!m_state.installationID)
        m_state.installationID = newLowercaseUUID();
    const QDateTime now = m_clock.now();
    ProductEvent event;
    event.event_id = eventID;
    event.event = name;
    // Only the hour is kept: 09:42 becomes 09:00.
    event.occurred_at = hourBucket(now);
    event.source = QStringLiteral("app");
    event.app_version = m_version;
    event.app_build = m_build;
    event.installation_id = *m_state.installationID;
    event.result = result;
    event.kind = kind;
    event.failure_class = failure;
    if (!isValidEvent(event, now))
        return;
    if (std::any_of(m_state.events.cbegin(), m_state.events.cend(),
                    [&](const ProductEvent& queued) { return queued.event_id == eventID; }))
        return;
    // At 200 events the oldest one that is not a first_launch makes room. With first_launch at the
    // front and an app_launch second, the app_launch goes.
    if (m_state.events.size() >= kMaxEvents) {
        const auto evicted = std::find_if(m_state.events.begin(), m_state.events.end(), [](const ProductEvent& queued) {
            return queued.event != ProductEventName::first_launch;
        });
        ++m_state.dropped;
        // A queue of nothing but first launches (only a damaged or foreign
        // file holds more than one) has no room to make: the new event is
        // the one dropped, so the file never outgrows what is read back.
        if (evicted == m_state.events.end())
            return;
        m_state.events.erase(evicted);
    }
    m_state.events.append(event);
}

// The order matters: persistQueue sets m_savedForFlush, without which flush returns at once.
void ProductTelemetryClient::usualEnding()
{
    persistQueue();
    updateStatus(ProductResult::queued);
    flush(false);
}

bool ProductTelemetryClient::persistQueue()
{
    // With nothing configured and no folder there is nothing worth keeping, so this counts as
    // success and leaves the disk untouched.
    if (!m_deployment.isConfigured() && !m_deployment.isFeedbackConfigured() && !QFileInfo::exists(m_directory))
        return true;
    // Cleared before the attempt, so that each failing return below keeps flush from sending
    // records that are not on disk.
    m_savedForFlush = false;
    const QByteArray bytes = QByteArray::fromStdString(m_state.encode().dump());
    // An oversized queue is not written, and the file from the last good save stays as it is.
    if (bytes.size() > kQueueFileLimit)
        return false;
    if (!ensurePrivateFolder(m_directory) || !writeFileAtomically(queuePath(), bytes))
        return false;
    m_savedForFlush = true;
    return true;
}

// Collects the values here, where m_state may be read, and passes a copy to the main thread.
// m_status is replaced before the signal, so a slot that calls status() sees the new values.
void ProductTelemetryClient::updateStatus(const QString& word)
{
    ProductClientStatus status;
    status.configured = m_deployment.isConfigured();
    status.enabled = m_state.enabled;
    status.queued = m_state.events.size() + m_state.feedback.size();
    status.dropped = m_state.dropped;
    status.noticeRequired = m_deployment.isConfigured() && !noticeAcknowledged();
    status.lastResult = word;
    QPointer<ProductTelemetryClient> self(this);
    runOnMainThread([self, status] {
        if (!self)
            return;
        self->m_status = status;
        Q_EMIT self->statusChanged();
    });
}

// --- Upload, on the client queue --------------------------------------------

void ProductTelemetryClient::flush(bool force)
{
    // Sends at most one request and is harmless to call often: each condition that is not met
    // simply returns. Events go first, and feedback gets its turn when no event batch is due.
    const bool feedbackOn = m_deployment.isFeedbackConfigured();
    if (!m_deployment.isConfigured() && !feedbackOn)
        return;
    // force stands in for the automatic setting alone; a forced flush still waits for the save,
    // for the request in flight and for the end of the retry delay.
    if (!m_savedForFlush || m_sending || !(m_automaticFlush || force) || m_clock.now() < m_retryAfter)
        return;
    const QUrl base(m_deployment.endpoint.value_or(QString()), QUrl::StrictMode);
    if (!m_deployment.endpoint || !base.isValid())
        return;
    QList<ProductEvent> batch;
    // Feedback is not bound to this flag, so with collection off a reviewed message can still go
    // out.
    if (m_state.enabled)
        batch = m_state.events.mid(0, kBatchSize);
    QByteArray body;
    QString path;
    // The identifiers in this request, against which the acknowledgement is compared and by which
    // records are removed later.
    QSet<QString> sent;
    if (!batch.isEmpty()) {
        body = QByteArray::fromStdString(encodeEventBatch(batch).dump());
        path = QStringLiteral("v1/events");
        for (const ProductEvent& event : batch)
            sent.insert(event.event_id);
    } else if (feedbackOn && !m_state.feedback.isEmpty()) {
        const ReviewedProductFeedback& candidate = m_state.feedback.constFirst();
        body = QByteArray::fromStdString(candidate.encode().dump());
        path = QStringLiteral("v1/feedback");
        sent.insert(candidate.feedback_id);
    } else {
        return;
    }
    if (body.size() > kBodyLimit) {
        updateStatus(ProductResult::payloadLimit);
        return;
    }
    QUrl url = base;
    // An empty base path gives "/v1/events". A base path is joined unchanged, so "/in/" gives
    // "/in/v1/events"; it must end in a slash.
    url.setPath(base.path().isEmpty() ? QStringLiteral("/") + path : base.path() + path);
    // Set before the hop to the main thread, so that flushes queued in the meantime do not send
    // the same records twice.
    m_sending = true;
    QPointer<ProductTelemetryClient> self(this);
    runOnMainThread([self, epoch = m_epoch, url, body, sent, force] {
        if (self)
            self->startUpload(epoch, url, body, sent, force);
    });
}

// Posts the body and keeps the exchange in m_inFlight. The epoch, the identifiers and force travel
// through the callback unchanged, so the answer can be judged without asking what is queued by
// then.
void ProductTelemetryClient::startUpload(int epoch, const QUrl& url, const QByteArray& body, const QSet<QString>& sent,
                                         bool force)
{
    // Created at the first upload, on the main thread where it is used, and kept for later ones.
    if (!m_network)
        m_network = makeRestrictedNetworkAccess();
    QNetworkRequest request = restrictedRequest(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply* reply = m_network->post(request, body);
    QPointer<ProductTelemetryClient> self(this);
    m_inFlight = std::make_unique<RestrictedExchange>(
        reply, kAnswerLimit, m_clock, kResourceTimeout, RestrictedExchange::Accept(),
        [self, epoch, sent, force](RestrictedResponse response) {
            if (!self)
                return;
            // The answer changes m_state, so it must be handled on the client queue.
            self->m_queue.async([self = self.data(), epoch, response, sent, force] {
                self->handleUploadResponse(epoch, response, sent, force);
            });
            // The exchange is done; let it go after its callback returns.
            runOnMainThread([self] {
                if (self)
                    self->m_inFlight.reset();
            });
        });
}

// Ends a request in one of three ways: delivered, refused for good, or to be tried again. Records
// leave the queue in the first two; in the third they stay.
void ProductTelemetryClient::handleUploadResponse(int epoch, const RestrictedResponse& response,
                                                  const QSet<QString>& sent, bool force)
{
    // Collection was switched off after this request began. m_sending is left alone because it may
    // by now belong to a newer request.
    if (epoch != m_epoch)
        return;
    m_sending = false;
    std::optional<ProductAcknowledgement> acknowledgement;
    if (!response.transportError && !response.body.isEmpty())
        if (const auto object = parseJsonObject(response.body))
            acknowledgement = ProductAcknowledgement::decode(*object);
    // The identifiers are compared as sets, so order and repeats do not matter. If 50 were sent
    // and 49 are acknowledged, the whole batch stays queued and is sent again.
    const bool delivered = !response.transportError && response.status == 200 && acknowledgement
        && acknowledgement->schema == 1
        && QSet<QString>(acknowledgement->acknowledged_ids.cbegin(), acknowledgement->acknowledged_ids.cend()) == sent;
    const auto removeSent = [&] {
        m_state.events.removeIf([&](const ProductEvent& event) { return sent.contains(event.event_id); });
        m_state.feedback.removeIf(
            [&](const ReviewedProductFeedback& item) { return sent.contains(item.feedback_id); });
    };
    if (delivered) {
        removeSent();
        m_failureCount = 0;
        m_retryAfter = distantPast();
        persistQueue();
        updateStatus(ProductResult::sent);
        // Goes on with the rest: 120 waiting events leave as 50, 50 and 20, followed by the
        // feedback one by one.
        flush(force);
        return;
    }
    if (!response.transportError && isRejection(response.status)) {
        removeSent();
        // Refused records count as dropped, like those pushed out by a full queue, and show up in
        // the published status.
        m_state.dropped += sent.size();
        persistQueue();
        updateStatus(ProductResult::receiverRejected);
        return;
    }
    m_failureCount = std::min(m_failureCount + 1, kMostFailures);
    // The wait doubles with each failure in a row: 10 seconds after the first, 20 after the
    // second, 40 after the third.
    const std::chrono::seconds delay(std::min<qint64>(5LL << m_failureCount, 3600));
    m_retryAfter = m_clock.now().addSecs(delay.count());
    updateStatus(ProductResult::retryPending);
    if (m_automaticFlush)
        scheduleRetry(delay, epoch);
}

// Replaces a timer that is still held, so one retry is pending at most.
void ProductTelemetryClient::scheduleRetry(std::chrono::seconds delay, int epoch)
{
    QPointer<ProductTelemetryClient> self(this);
    runOnMainThread([self, delay, epoch] {
        if (!self)
            return;
        self->m_retryWork = self->m_clock.schedule(delay, false, [self, epoch] {
            if (!self)
                return;
            self->m_queue.async([client = self.data(), epoch] {
                // Checked on the queue, where m_epoch changes, because a switch-off may come
                // between the timer firing and this block.
                if (client->m_epoch == epoch)
                    client->flush(false);
            });
        });
    });
}

} // namespace fw
