/*
 * Polls the announcement feed with one request at a time and keeps the accepted result in
 * m_memory, from which the queries pick what applies now. A check runs from checkNow through the
 * exchange callback to finishCheck, which sets m_nextAttempt and lets scheduleNextCheck arm the
 * timer that leads back to checkNow. Network, wake and activation events can bring the next
 * attempt forward through scheduleRecoveryCheck, though not closer than 60 seconds to the last
 * one. Intervals are measured with m_uptime, while m_clock supplies dates and timers.
 */
#include "product/services/announcements/product_announcements.h"

#include "core/assign_if_changed.h"

#include "platform/bounded_file.h"
#include "platform/secure_file.h"
#include "platform/serial_queue.h"
#include "product/services/restricted_network.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QNetworkReply>
#include <algorithm>
#include <cmath>

namespace fw {
namespace {

// The QPointer clears itself when the client is destroyed, so current() then returns null and not
// a dangling pointer.
QPointer<ProductAnnouncements>& currentClient()
{
    static QPointer<ProductAnnouncements> client;
    return client;
}

constexpr double kSuccessInterval = 300;
constexpr double kLongestInterval = 3600;
constexpr double kRecoverySpacing = 60;
// Bounds the failure count, and so the back-off exponent, which runs from 0 to 7.
constexpr int kMostFailures = 8;
constexpr std::chrono::seconds kResourceTimeout{5};

// The feed answer the client takes: status 200 and the media type
// application/json (parameters such as a charset allowed).
bool acceptableFeedAnswer(QNetworkReply& reply)
{
    if (reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
        return false;
    const QString contentType = reply.header(QNetworkRequest::ContentTypeHeader).toString();
    // Reduces "Application/JSON; charset=utf-8" to "application/json" before comparing.
    const QString mediaType = contentType.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
    return mediaType == QStringLiteral("application/json");
}

// Reachability as the network information backend reports it. Without a
// backend nothing is reported and the network counts as available.
class NetworkPathMonitor final : public QObject {
public:
    explicit NetworkPathMonitor(ProductAnnouncements& client)
    {
        if (!QNetworkInformation::instance())
            QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
        QNetworkInformation* information = QNetworkInformation::instance();
        if (!information || !information->supports(QNetworkInformation::Feature::Reachability))
            return;
        QPointer<ProductAnnouncements> weak(&client);
        const auto update = [weak](QNetworkInformation::Reachability reachability) {
            // An unknown state is ignored, so the last known availability stands.
            if (weak && reachability != QNetworkInformation::Reachability::Unknown)
                weak->setNetworkAvailable(reachability != QNetworkInformation::Reachability::Disconnected);
        };
        connect(information, &QNetworkInformation::reachabilityChanged, this, update);
        // The signal reports only later changes, so the current state has to be applied once by
        // hand.
        update(information->reachability());
    }
};

} // namespace

ProductAnnouncements* ProductAnnouncements::current()
{
    return currentClient().data();
}

void ProductAnnouncements::setCurrent(ProductAnnouncements* client)
{
    currentClient() = client;
}

// The automaticTimers argument matters only for a local fixture; for other deployments the timers
// are on regardless. That initializer reads m_deployment, which must therefore stay declared
// before m_automaticTimers. The clock is held by reference and must outlive the client.
ProductAnnouncements::ProductAnnouncements(AnnouncementDeployment deployment, QString directory, QString version,
                                           qint64 build, Clock& clock, std::function<double()> uptime,
                                           bool automaticTimers, QObject* parent)
    : QObject(parent),
      m_deployment(std::move(deployment)),
      m_directory(std::move(directory)),
      m_version(std::move(version)),
      m_build(build),
      m_clock(clock),
      m_uptime(std::move(uptime)),
      m_automaticTimers(automaticTimers || !m_deployment.localFixture)
{
    // Set before reading, so a refused file still leaves memory bound to this source.
    m_memory = AnnouncementMemory::fresh(m_deployment);
    // A file above the limit is not read; the bounded reader refuses it.
    const BoundedRead read = readBoundedFile(memoryPath(), FileKind::AnnouncementMemory);
    if (!read)
        return;
    const auto object = parseJsonObject(read.bytes());
    m_memory = acceptedMemory(object ? AnnouncementMemory::decode(*object) : std::nullopt, m_deployment);
}

// Stops the timers and the monitor first, then ends the exchange while m_network, which created
// its reply, still exists.
ProductAnnouncements::~ProductAnnouncements()
{
    m_timer.reset();
    m_expiryTimer.reset();
    m_pathMonitor.reset();
    m_transport.reset();
}

QString ProductAnnouncements::memoryPath() const
{
    return QDir(m_directory).filePath(QStringLiteral("announcements.json"));
}

void ProductAnnouncements::setStatus(const QString& status)
{
    m_status = status;
    Q_EMIT changed();
}

QList<ProductAnnouncement> ProductAnnouncements::activeItems() const
{
    QList<ProductAnnouncement> items;
    if (!m_deployment.isValidSourceURL() || !m_memory.feed)
        return items;
    const QDateTime now = m_clock.now();
    for (const ProductAnnouncement& item : m_memory.feed->items)
        if (item.isApplicable(m_version, m_build, now) && !m_memory.dismissed.contains(item.id))
            items.append(item);
    return items;
}

// Returns the first match in feed order. Dismissed items never get this far, because activeItems
// has already left them out.
std::optional<ProductAnnouncement> ProductAnnouncements::pendingAlertItem() const
{
    for (const ProductAnnouncement& item : activeItems())
        if (item.kind == QStringLiteral("update") && item.importance == QStringLiteral("important")
            && !m_memory.seen.contains(item.id))
            return item;
    return std::nullopt;
}

std::optional<QUrl> ProductAnnouncements::downloadURL(const ProductAnnouncement& item) const
{
    // Looks the item up again by id, so the link comes from the current feed and not from the
    // caller's copy. An item that has expired or been dismissed yields nothing.
    for (const ProductAnnouncement& active : activeItems())
        if (active.id == item.id)
            return active.download_url ? m_deployment.validatedDownloadURL(*active.download_url) : std::nullopt;
    return std::nullopt;
}

bool ProductAnnouncements::markSeen(const ProductAnnouncement& item)
{
    bool active = false;
    for (const ProductAnnouncement& candidate : activeItems())
        active = active || candidate.id == item.id;
    // False also covers an id that was already seen; in that case nothing is written and no signal
    // is sent.
    if (!active || m_memory.seen.contains(item.id) || m_memory.seen.size() >= kAnnouncementIdListLimit)
        return false;
    const AnnouncementMemory before = m_memory;
    m_memory.seen.append(item.id);
    return keepMemoryChange(before);
}

bool ProductAnnouncements::dismiss(const ProductAnnouncement& item)
{
    if (m_memory.dismissed.size() >= kAnnouncementIdListLimit)
        return false;
    const AnnouncementMemory before = m_memory;
    // Below the limit, dismissing an id twice keeps a single entry but still saves again.
    if (!m_memory.dismissed.contains(item.id))
        m_memory.dismissed.append(item.id);
    return keepMemoryChange(before);
}

// A change to what is remembered stands only once it is on disk; a failed
// save puts the memory back as it was.
bool ProductAnnouncements::keepMemoryChange(const AnnouncementMemory& before)
{
    if (!persistMemory()) {
        m_memory = before;
        setStatus(QStringLiteral("storage_failed"));
        return false;
    }
    Q_EMIT changed();
    return true;
}

bool ProductAnnouncements::persistMemory()
{
    if (!m_deployment.isValidSourceURL())
        return false;
    const QByteArray bytes = QByteArray::fromStdString(m_memory.encode().dump());
    // Checked before anything is written, so an oversized memory leaves the file on disk as it
    // was.
    if (bytes.size() > kAnnouncementMemoryByteLimit)
        return false;
    if (!ensurePrivateFolder(m_directory))
        return false;
    return writeFileAtomically(memoryPath(), bytes);
}

void ProductAnnouncements::checkNow(bool force)
{
    // Calls that arrive in these states are dropped, not queued, and force does not override them;
    // it skips only the waiting time below.
    if (!m_deployment.isValidSourceURL() || m_checking || m_sleeping || !m_networkAvailable)
        return;
    const QUrl url(*m_deployment.source_url, QUrl::StrictMode);
    if (!url.isValid())
        return;
    // A call that comes too early just arms the timer again for the remaining time.
    if (!force && m_uptime() < m_nextAttempt) {
        scheduleNextCheck();
        return;
    }
    m_timer.reset();
    // Cleared at the start so that finishCheck sees only recovery requests made while this check
    // was running.
    m_pendingRecovery = false;
    m_checking = true;
    // Taken before the request is sent, so intervals count from the start of a check and not from
    // its answer.
    m_lastAttempt = m_uptime();
    setStatus(QStringLiteral("checking"));

    // A fresh transport for every check, as an ephemeral session would be.
    m_network = makeRestrictedNetworkAccess();
    QNetworkRequest request = restrictedRequest(url);
    request.setRawHeader("Accept", "application/json");
    QNetworkReply* reply = m_network->get(request);
    QPointer<ProductAnnouncements> self(this);
    m_transport = std::make_unique<RestrictedExchange>(
        reply, kAnnouncementFeedByteLimit, m_clock, kResourceTimeout, acceptableFeedAnswer,
        [self](RestrictedResponse response) {
            // Ends the exchange after its own callback has returned.
            runOnMainThread([self, response] {
                // A transport error becomes an empty body, which finishCheck counts as a failure
                // just like a refused feed.
                if (self)
                    self->finishCheck(response.transportError ? std::nullopt : std::optional(response.body));
            });
        });
}

void ProductAnnouncements::finishCheck(std::optional<QByteArray> body)
{
    m_checking = false;
    // The exchange goes before m_network, because the manager owns the reply it works on.
    m_transport.reset();
    m_network.reset();
    const auto feed = body ? decodeFeed(*body, m_deployment) : std::nullopt;
    int exponent = 0;
    if (feed) {
        m_failures = 0;
    } else {
        m_failures = std::min(m_failures + 1, kMostFailures);
        exponent = m_failures - 1;
    }
    // The first failure waits 300 seconds, the same as a success. The third has exponent 2 and
    // waits 1200; the fifth would wait 4800 and is cut to 3600.
    m_nextAttempt = m_lastAttempt + std::min(kSuccessInterval * std::pow(2.0, exponent), kLongestInterval);
    // Honours a recovery request made during the check. If a check began at 1000 and the next is
    // due at 1600, a finish at 1010 moves it to 1060.
    if (m_pendingRecovery)
        m_nextAttempt = std::min(m_nextAttempt, std::max(m_uptime(), m_lastAttempt + kRecoverySpacing));
    // A failed check leaves the stored feed alone, so its items stay active until they expire.
    if (!feed) {
        setStatus(QStringLiteral("unavailable"));
    } else {
        m_memory.feed = *feed;
        // Ids of items that left the feed are forgotten, so neither list
        // fills up for good and stops new alerts or dismissals.
        const auto inFeed = [&feed](const QString& id) {
            return std::any_of(feed->items.cbegin(), feed->items.cend(),
                               [&id](const ProductAnnouncement& item) { return item.id == id; });
        };
        m_memory.seen.removeIf([&](const QString& id) { return !inFeed(id); });
        m_memory.dismissed.removeIf([&](const QString& id) { return !inFeed(id); });
        m_memory.lastSuccess = secondsSinceReferenceDate(m_clock.now());
        // Unlike keepMemoryChange, a failed save is not rolled back: the new feed stays in use for
        // this run and onChange is still called.
        setStatus(persistMemory() ? QStringLiteral("ready") : QStringLiteral("storage_failed"));
        if (onChange)
            onChange();
    }
    scheduleNextCheck();
}

void ProductAnnouncements::scheduleNextCheck()
{
    m_timer.reset();
    if (!m_started || !m_automaticTimers || !m_networkAvailable || m_checking || m_sleeping)
        return;
    // The floor turns an overdue time, or the initial minus infinity, into a short positive delay.
    // Rounding up to whole milliseconds keeps the timer from being set short of the due time,
    // where checkNow would only arm it again.
    const double delay = std::max(m_nextAttempt - m_uptime(), 0.05);
    QPointer<ProductAnnouncements> self(this);
    m_timer = m_clock.schedule(std::chrono::milliseconds(static_cast<qint64>(std::ceil(delay * 1000))), false,
                               [self] {
                                   if (self)
                                       self->checkNow(false);
                               });
}

void ProductAnnouncements::scheduleRecoveryCheck()
{
    if (!m_deployment.isValidSourceURL() || !m_started)
        return;
    // Set before the next test so that a request made during a check is remembered for
    // finishCheck. After sleep or a lost network, the matching event calls this method again.
    m_pendingRecovery = true;
    if (m_checking || m_sleeping || !m_networkAvailable)
        return;
    // The min means a recovery can only bring the attempt forward, never delay it. Before any
    // check m_lastAttempt is minus infinity, so the spacing imposes no wait.
    m_nextAttempt = std::min(m_nextAttempt, std::max(m_uptime(), m_lastAttempt + kRecoverySpacing));
    checkNow(false);
}

void ProductAnnouncements::setNetworkAvailable(bool available)
{
    // Repeated reports of the same state stop here and trigger no extra checks.
    if (!assignIfChanged(m_networkAvailable, available))
        return;
    if (available) {
        scheduleRecoveryCheck();
        return;
    }
    m_timer.reset();
    // While a check is running, finishCheck sets the status when it ends.
    if (!m_checking)
        setStatus(QStringLiteral("unavailable"));
}

void ProductAnnouncements::pauseForSleep()
{
    // A running exchange is not cancelled; when it finishes, this flag keeps scheduleNextCheck
    // from arming a timer.
    m_sleeping = true;
    m_timer.reset();
}

void ProductAnnouncements::resumeAfterWake()
{
    m_sleeping = false;
    scheduleRecoveryCheck();
}

void ProductAnnouncements::startAnnouncementPolling()
{
    if (!m_deployment.isValidSourceURL() || m_started)
        return;
    // Must be set before the first check, since scheduleNextCheck arms nothing until polling has
    // started.
    m_started = true;
    checkNow(false);
    if (!m_automaticTimers)
        return;
    QPointer<ProductAnnouncements> self(this);
    // Repeats without touching the network; views simply ask again for the active items.
    m_expiryTimer = m_clock.schedule(kExpiryRefresh, true, [self] {
        if (self)
            Q_EMIT self->changed();
    });
    // Created after the first check has been tried; its constructor may report the network state
    // straight away.
    if (!m_deployment.localFixture)
        m_pathMonitor = std::make_unique<NetworkPathMonitor>(*this);
}

void ProductAnnouncements::checkAnnouncementsIfDue()
{
    // After failures an activation does not shorten the back-off. After a success at 1000, one at
    // 1090 checks at once instead of at 1300, while one at 1030 only arms the timer again.
    if (m_checking || m_failures != 0)
        checkNow(false);
    else if (m_lastAttempt + kRecoverySpacing <= m_uptime())
        scheduleRecoveryCheck();
    else
        checkNow(false);
}

} // namespace fw
