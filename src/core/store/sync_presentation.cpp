/*
 * Derives one status code, a bilingual headline and an attention level from stored sync facts: a
 * running flag, a local error, the engine's health word, the last success and the details
 * document. Setters store a changed fact and signal it; the derived values are worked out anew on
 * each read, with staleness measured against the clock. A state can therefore turn stale without a
 * signal from here. The code is decided first, and both headline and level consult the coverage
 * sources only when it does not settle them.
 */
#include "sync_presentation.h"

#include "core/assign_if_changed.h"

#include "platform/clock.h"
#include "core/bilingual_text.h"

namespace fw {
namespace {

const QString kSyncing = QStringLiteral("SYNCING");
const QString kError = QStringLiteral("ERROR");
const QString kOffline = QStringLiteral("OFFLINE");
const QString kStale = QStringLiteral("STALE");

// A last success older than this makes the records stale.
constexpr qint64 kStaleAfterSeconds = 600;

} // namespace

// Calling an empty std::function throws, so the default stands in here and later calls to
// m_coverage need no check.
SyncPresentation::SyncPresentation(TaskCoverageSources coverage, Clock* clock, QObject* parent)
    : QObject(parent), m_coverage(coverage ? std::move(coverage) : TaskCoverageSources(defaultTaskCoverageSources)),
      m_clock(clock)
{
}

Clock& SyncPresentation::clock() const
{
    return m_clock ? *m_clock : Clock::current();
}

// The value is stored before the signals go out, so directly connected handlers already read the
// new state. stateChanged follows each change, even one that leaves the derived code as it was.
void SyncPresentation::setLastSuccess(const std::optional<QDateTime>& value)
{
    if (!assignIfChanged(m_lastSuccess, value))
        return;
    Q_EMIT lastSuccessChanged();
    Q_EMIT stateChanged();
}

void SyncPresentation::setHealth(const QString& value)
{
    if (!assignIfChanged(m_health, value))
        return;
    Q_EMIT healthChanged();
    Q_EMIT stateChanged();
}

void SyncPresentation::setDetails(Json value)
{
    // Compared whole: the coverage inside may change while the health word
    // stays the same. A status read every ten seconds that finds the same
    // document announces nothing, since the pages built from it would be
    // rebuilt for nothing (about a second of the main thread for a heavy
    // semester's Today page, and its freed memory kept by the program);
    // texts that age with the clock have their own minute timers.
    if (*m_details == value)
        return;
    // A fresh document replaces the pointer, so holders of sharedDetails() keep reading the old
    // one undisturbed.
    m_details = std::make_shared<const Json>(std::move(value));
    Q_EMIT detailsChanged();
    Q_EMIT stateChanged();
}

void SyncPresentation::setActive(bool value)
{
    if (!assignIfChanged(m_active, value))
        return;
    Q_EMIT activeChanged();
    Q_EMIT stateChanged();
}

void SyncPresentation::setLocalError(const std::optional<QString>& value)
{
    if (!assignIfChanged(m_localError, value))
        return;
    Q_EMIT localErrorChanged();
    Q_EMIT stateChanged();
}

// The first matching rule wins: a running sync hides every failure, and a local error outranks the
// health word. An age of exactly 600,000 ms is not yet stale; 600,001 ms is.
QString SyncPresentation::syncStateCode() const
{
    if (m_active)
        return kSyncing;
    if (m_localError)
        return kError;
    // Tested before the age, so an hour-old success with health OFFLINE reads OFFLINE, not STALE.
    if (m_health == kError || m_health == kOffline)
        return m_health;
    // The exact age: secsTo drops the fraction, so 600.9 seconds would pass
    // for 600.
    if (m_lastSuccess && m_lastSuccess->msecsTo(clock().now()) > kStaleAfterSeconds * 1000)
        return kStale;
    // Without a health word even a recent success counts as stale.
    if (m_health.isEmpty())
        return kStale;
    return m_health;
}

// False during a sync and once records are stale, even if the health word is READY.
bool SyncPresentation::isSyncReady() const
{
    const QString code = syncStateCode();
    return code == QStringLiteral("READY") || code == QStringLiteral("READY_WITH_LIMITATIONS");
}

bool SyncPresentation::isSourceAttentionState(const QString& state)
{
    return state == QStringLiteral("authentication_required") || state == QStringLiteral("expired")
        || state == QStringLiteral("session_expired");
}

QString SyncPresentation::syncHeadline(const QString& code, const Json& details, const QDateTime& now) const
{
    if (code == kSyncing)
        return bilingualText(QStringLiteral("正在同步…"), QStringLiteral("Syncing…"));
    if (code == kStale)
        return bilingualText(QStringLiteral("数据需要更新"), QStringLiteral("Records need updating"));
    if (code == kOffline)
        return bilingualText(QStringLiteral("离线 · 使用最近记录"), QStringLiteral("Offline · recent records"));
    if (code == kError)
        return bilingualText(QStringLiteral("同步需要处理"), QStringLiteral("Sync needs attention"));

    const JsonList sources = m_coverage(details, std::nullopt, now);
    // Without this return, an empty list would leave reconnect true and announce 0 sources.
    if (sources.empty())
        return bilingualText(QStringLiteral("同步详情"), QStringLiteral("Sync details"));
    // One source that needs no renewal changes the wording for all: two expired and one other give
    // "3 sources need review".
    bool reconnect = true;
    for (const Json& source : sources) {
        const QString taskState = stringValue(source, "task_state");
        const bool renew = isSourceAttentionState(taskState)
            || isSourceAttentionState(stringValue(source, "connection_state"));
        if (!renew) {
            reconnect = false;
            break;
        }
    }
    const qsizetype n = static_cast<qsizetype>(sources.size());
    const QString count = QString::number(n);
    const QString chinese = count + QStringLiteral(" 个来源需要") + (reconnect ? QStringLiteral("重新连接") : QStringLiteral("确认"));
    const QString english = count + (n == 1 ? QStringLiteral(" source needs ") : QStringLiteral(" sources need "))
        + (reconnect ? QStringLiteral("reconnection") : QStringLiteral("review"));
    return bilingualText(chinese, english);
}

QString SyncPresentation::currentSyncHeadline() const
{
    return syncHeadline(syncStateCode(), *m_details, clock().now());
}

// SYNCING is not among the level 3 codes, so a running sync still shows 2 when sources need
// attention.
int SyncPresentation::attentionLevel(const QString& code, const Json& details, const QDateTime& now) const
{
    if (code == kError || code == kOffline || code == kStale)
        return 3;
    return m_coverage(details, std::nullopt, now).empty() ? 0 : 2;
}

int SyncPresentation::syncAttentionLevel() const
{
    return attentionLevel(syncStateCode(), *m_details, clock().now());
}

SyncPresentation::StatusColor SyncPresentation::syncStatusColor() const
{
    switch (syncAttentionLevel()) {
    case 3:
        return StatusColor::Red;
    case 2:
        return StatusColor::Orange;
    default:
        return StatusColor::Secondary;
    }
}

} // namespace fw
