// Engine syncs: the start (refusals, busy state, the process), the end after
// the documents were reloaded (message, justSynced, the external check), and
// the sync status the engine leaves in data/sync_status.json.
#include "sync_runs.h"

#include "core/academic_calendar.h"
#include "core/academic_dates.h"
#include "core/bilingual_text.h"
#include "core/project_documents.h"
#include "core/ui_language_preference.h"
#include "platform/clock.h"
#include "platform/serial_queue.h"
#include "whistle_store.h"

#include <QFile>

#include <unistd.h>

namespace fw {
namespace {

const QString kLaunchFailedMessage = QStringLiteral("无法启动同步，请重新打开应用后重试。");
const QString kAnotherSyncMessage = QStringLiteral("已有同步正在进行，请稍后刷新。");
const QString kAuthorizationMessage = QStringLiteral("Canvas 授权不可用，请在设置中查看有效期。");
const QString kNetworkMessage = QStringLiteral("网络或 Canvas 暂时不可用，请稍后重试。");
const QString kGenericFailureMessage = QStringLiteral("同步未完成，请稍后重试。");
const QString kIncompleteConfigMarker = QStringLiteral("config.json 缺少必要字段");

// Codes of a source whose tasks are read, one way or another.
bool isCoveredCode(const QString& code)
{
    return code == QStringLiteral("covered") || code == QStringLiteral("covered_by_fallback")
        || code == QStringLiteral("covered_by_generic_reader");
}

// The academic sources of every course of a coverage document, in course
// order, read in place: the status can list many thousand courses.
std::vector<const Json*> allAcademicSources(const Json* coverage)
{
    std::vector<const Json*> sources;
    const Json* courses = coverage && coverage->is_object() ? member(*coverage, "courses") : nullptr;
    if (!courses || !courses->is_array())
        return sources;
    for (const Json& course : *courses) {
        const Json* list = member(course, "academic_sources");
        if (!list || !list->is_array())
            continue;
        for (const Json& source : *list) {
            if (source.is_object())
                sources.push_back(&source);
        }
    }
    return sources;
}

} // namespace

QString syncFailureMessage(int exitStatus, const QString& output, const UILanguagePreference& preference)
{
    if (exitStatus == kEngineBusyStatus)
        return kAnotherSyncMessage;
    if (output.contains(kIncompleteConfigMarker))
        return bilingualText(
            QStringLiteral("保存的连接配置不完整。请在设置中重新连接 Canvas（保留历史），或重新打开应用以恢复旧配置。"),
            QStringLiteral("The saved connection settings are incomplete. Reconnect Canvas in Settings while keeping "
                           "history, or reopen the app to recover the previous settings."),
            preference);
    const QString lowered = output.toLower();
    if (output.contains(QStringLiteral("401")) || output.contains(QStringLiteral("403"))
        || lowered.contains(QStringLiteral("token")))
        return kAuthorizationMessage;
    if (lowered.contains(QStringLiteral("curl")) || lowered.contains(QStringLiteral("timeout")))
        return kNetworkMessage;
    return kGenericFailureMessage;
}

QStringList lowercasedValues(const QList<const char*>& keys, const Json& dictionary)
{
    QStringList values;
    for (const char* key : keys)
        values.append(stringValue(dictionary, key).toLower());
    return values;
}

QList<BetaCoverageObservation> coverageObservations(const Json& syncStatus, const BetaUsageStore& usage)
{
    QList<BetaCoverageObservation> observations;
    for (const Json* row : allAcademicSources(member(syncStatus, "task_source_coverage"))) {
        const Json& source = *row;
        const QStringList codes = lowercasedValues({"task_state", "connection_state", "state"}, source);
        const bool manual = strictBoolValue(member(source, "human_action_required"))
            && strictBoolValue(member(source, "manual_verification_required"));
        BetaCoverageObservation observation;
        observation.reason = usage.incidentReason(codes, manual);
        const QString sourceID = stringValue(source, "source_id");
        observation.sourceKey = QString::number(strictIntValue(member(source, "course_id")).value_or(0))
            + QLatin1Char('|') + (sourceID.isEmpty() ? stringValue(source, "source") : sourceID);
        // The connection state is compared as written: only the engine's own
        // lower-case "connected" counts.
        observation.resolved = !observation.reason
            && (std::any_of(codes.begin(), codes.end(), isCoveredCode)
                || stringValue(source, "connection_state") == QStringLiteral("connected"));
        observations.append(observation);
    }
    return observations;
}

QString backgroundAgentTarget(const QString& label)
{
    return QStringLiteral("gui/") + QString::number(::getuid()) + QLatin1Char('/') + label;
}

void WhistleStore::startEngineSync(bool full, bool automatic, const QString& source, std::function<void(bool)> completion)
{
    auto answer = [](const std::function<void(bool)>& handler, bool ok) {
        if (handler)
            handler(ok);
    };
    // A read-only project runs no engine; the caller still sees fresh documents.
    if (!dailyWritesEnabled()) {
        startLoad([completion, answer] { answer(completion, false); });
        return;
    }
    // A sync the student asked for is activity, even when it is refused below.
    if (!automatic && m_usage)
        m_usage->recordUsageEvent(0, clock().now(), AcademicCalendar::forClock(clock()));
    if (m_processRunning || busy()) {
        answer(completion, false);
        return;
    }
    if (!automatic) {
        setBusy(true);
        setFullSyncRunning(full);
        setError(std::nullopt);
        setJustSynced(std::nullopt);
        m_syncPresentation->setActive(true);
    }
    const QStringList flags{QStringLiteral("--run-source"), source, QStringLiteral("--sync-mode"),
                            full ? QStringLiteral("full") : QStringLiteral("fast")};
    if (!launchSyncProcess(flags, full, automatic, completion))
        failSyncLaunch(automatic, std::move(completion));
}

void WhistleStore::failSyncLaunch(bool automatic, std::function<void(bool)> completion)
{
    if (!automatic)
        setError(kLaunchFailedMessage);
    m_syncPresentation->setActive(false);
    m_syncPresentation->setHealth(QStringLiteral("ERROR"));
    setBusy(false);
    // No sync runs, so none is a full one.
    setFullSyncRunning(false);
    m_processRunning = false;
    if (completion)
        completion(false);
}

void WhistleStore::finishSync(bool full, int exitStatus, bool automatic, std::function<void(bool)> completion,
                              const QString& output)
{
    setBusy(false);
    setFullSyncRunning(false);
    m_syncPresentation->setActive(false);
    refreshTaskSourceCoverage();
    if (full)
        refreshAutomaticStatus();
    const bool ok = exitStatus == 0;
    if (automatic) {
        // An automatic run never speaks up; it only clears an old message
        // once the data is fresh again.
        if (ok)
            setError(std::nullopt);
    } else if (!ok) {
        setError(syncFailureMessage(exitStatus, output, UILanguagePreference::shared()));
    } else {
        setJustSynced(clock().now());
        QPointer<WhistleStore> self(this);
        runOnMainThread([self] {
            if (self)
                self->externalController().startBackgroundCheck(std::nullopt, true, {});
        });
    }
    if (completion)
        completion(ok);
}

void WhistleStore::refreshTaskSourceCoverage()
{
    if (!m_loadQueue)
        return; // a scratch store has no sync status of its own
    const QString path = documentURL(QStringLiteral("sync_status.json"));
    QPointer<WhistleStore> self(this);
    // On the load queue, so the read never overlaps a document load.
    m_loadQueue->async([path, self] { readSyncStatus(path, self); });
}

void WhistleStore::readSyncStatus(const QString& path, QPointer<WhistleStore> store)
{
    auto document = fw::readJSONDocument(path);
    if (!document)
        return;
    const OptionalDate lastSuccess = parseDate(stringValue(*document, "last_success_at"));
    const QString health = stringValue(*document, "health");
    // Moved, never copied: the status document can be megabytes.
    runOnMainThread([store, lastSuccess, health, details = std::move(*document)]() mutable {
        if (store)
            store->applySyncStatus(lastSuccess, health, std::move(details));
    });
}

void WhistleStore::applySyncStatus(const OptionalDate& lastSuccess, const QString& health, Json details)
{
    beginPublication();
    if (m_syncPresentation->lastSuccess() != lastSuccess)
        m_syncPresentation->setLastSuccess(lastSuccess);
    if (m_syncPresentation->health() != health)
        m_syncPresentation->setHealth(health);
    m_syncPresentation->setDetails(std::move(details));
    endPublication();
    if (m_usage) {
        recordSourceCoverage();
        m_usage->update(false, true, clock().now());
    }
}

void WhistleStore::recordSourceCoverage()
{
    if (m_usage)
        m_usage->recordSyncEvents(coverageObservations(m_syncPresentation->details(), *m_usage), clock().now());
}

} // namespace fw
