/*
 * Keeps the beta usage record on disk in step with the app and with the sync receipts left beside
 * it. A store method turns its event into a mutation and queues it; on the usage queue,
 * lockedUpdate takes the file lock, loads or creates the record, imports new receipts, applies the
 * mutation and writes the file if the encoded bytes differ. The outcome then goes to the main
 * thread, where publish replaces the snapshot. Conditions that depend on the record are tested
 * inside the mutation, on the freshly loaded state, because the snapshot may lag behind the file.
 */
#include "beta_usage_store.h"

#include "platform/native_path.h"
#include "core/academic_calendar.h"
#include "core/uuid_text.h"
#include "platform/bounded_file.h"
#include "platform/exclusive_file_lock.h"
#include "platform/secure_file.h"
#include "platform/serial_queue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QPointer>

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fw {
namespace {

// Bytes one import pass reads at most, which bounds its memory; a larger backlog is taken in over
// several updates.
constexpr qint64 kLargestReceiptRead = 8'000'000;
constexpr qsizetype kLargestReceiptLine = 1023;
// A stored record with more identifiers than this is refused as corrupt, so 40,000 load and 40,001
// do not.
constexpr qsizetype kLargestCompletedOperations = 40'000;

ReadError readError(int code, const QString& description)
{
    return ReadError{fileReadErrorDomain, code, description, QString()};
}

QMutex& listenerMutex()
{
    static QMutex mutex;
    return mutex;
}

// Reached only with listenerMutex held, since the listener may be set on one thread and read on
// the usage queue.
BetaSyncResultListener& listener()
{
    static BetaSyncResultListener current;
    return current;
}

void handOnSyncResult(const QString& id, const QString& kind, bool success)
{
    static const QStringList kinds{QStringLiteral("initial"), QStringLiteral("fast"), QStringLiteral("full"),
                                   QStringLiteral("external")};
    // Only the hand-over is filtered here. A receipt with another kind or a non-UUID id is still
    // passed to recordSyncResult by applyReceipt.
    if (!isUUIDText(id) || !kinds.contains(kind))
        return;
    // The listener is copied under the mutex and called after it is released, so a listener that
    // sets a new one does not deadlock. A listener replaced just after the copy can still get this
    // one call.
    BetaSyncResultListener current;
    {
        QMutexLocker locker(&listenerMutex());
        current = listener();
    }
    if (current)
        current(id, kind, success);
}

// One receipt line, applied; false when it is not a usable receipt.
bool applyReceipt(BetaUsageState& state, const QByteArray& line)
{
    // Checked before parsing, so an overlong line costs no JSON work. A line of 1023 bytes passes,
    // one of 1024 does not.
    if (line.size() > kLargestReceiptLine)
        return false;
    const std::optional<Json> receipt = parseJsonObject(line);
    if (!receipt)
        return false;
    const Json* id = member(*receipt, "id");
    const Json* at = member(*receipt, "at");
    const Json* kind = member(*receipt, "kind");
    const Json* success = member(*receipt, "success");
    const Json* reference = member(*receipt, "reference");
    const Json* reason = member(*receipt, "reason");
    // The id, time and kind are required; success, reference and reason may be absent but must
    // have the right type when present.
    if (!id || !id->is_string() || !at || !at->is_number() || !kind || !kind->is_string())
        return false;
    if ((success && !success->is_boolean()) || (reference && !reference->is_string()) || (reason && !reason->is_string()))
        return false;
    const double time = at->get<double>();
    if (!std::isfinite(time))
        return false;
    const QString kindText = stringValue(*receipt, "kind");
    // A coverage receipt needs both reference and reason to be recorded as an incident. With
    // either one absent it goes on to the success check below like any other kind.
    if (kindText == QStringLiteral("coverage") && reference && reason) {
        state.recordCoverageIncident(stringValue(*receipt, "reference"), stringValue(*receipt, "reason"), time);
        return true;
    }
    // Well formed but without a result: the line is accepted and changes nothing, so it is not
    // counted as skipped.
    if (!success)
        return true;
    const QString operation = stringValue(*receipt, "id");
    handOnSyncResult(operation, kindText, success->get<bool>());
    state.recordSyncResult(operation, kindText, success->get<bool>(), time);
    return true;
}

// Reads up to length bytes at a fixed position without moving the descriptor's offset. Short reads
// are continued and interrupted ones repeated. If the file ends early the data is cut to what
// arrived; nothing is returned only on a read error.
std::optional<QByteArray> readFrom(int fd, qint64 offset, qint64 length)
{
    QByteArray data(length, Qt::Uninitialized);
    qint64 done = 0;
    while (done < length) {
        const ssize_t got = ::pread(fd, data.data() + done, static_cast<size_t>(length - done), offset + done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        done += got;
    }
    data.truncate(done);
    return data;
}

} // namespace

SerialQueue& betaUsageQueue()
{
    // A process queue: drained before the program's run ends.
    static SerialQueue& queue = processSerialQueue(QStringLiteral("Fernwhistle.beta-usage"));
    return queue;
}

void setBetaSyncResultListener(BetaSyncResultListener newListener)
{
    // An empty function turns the hand-over off, as handOnSyncResult tests it before calling.
    QMutexLocker locker(&listenerMutex());
    listener() = std::move(newListener);
}

std::optional<ReadError> importSyncReceipts(BetaUsageState& state, const QString& directory, int& skipped)
{
    const QByteArray path = nativePath(QDir(directory).filePath(QStringLiteral("sync-events.jsonl")));
    // O_NOFOLLOW makes a symbolic link at this path fail to open, and O_NONBLOCK keeps a FIFO from
    // blocking the queue until a writer appears; the file type check below then refuses it.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        // No receipt file yet means nothing to import, which is not an error.
        if (errno == ENOENT)
            return std::nullopt;
        return readError(fileReadUnknownCode, QStringLiteral("The receipt file couldn’t be opened."));
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return readError(fileReadUnknownCode, QStringLiteral("The receipt file couldn’t be read."));
    if (!S_ISREG(info.st_mode))
        return corruptFileReadError();
    // The size is taken once. Lines appended after this point wait for the next update.
    const auto end = static_cast<std::uint64_t>(info.st_size);
    // A file shorter than what was taken in was replaced or cut: its lines
    // are read again from the start, which counts none of them twice.
    if (state.syncOffset > end) {
        // The restart itself adds one to the skipped count. With an offset of 500 and a file of
        // 200 bytes, the offset becomes 0 and all 200 bytes are read.
        ++skipped;
        state.syncOffset = 0;
    }
    // The check above guarantees that the offset is not beyond the end, so this unsigned
    // subtraction cannot wrap.
    const qint64 available = static_cast<qint64>(end - state.syncOffset);
    const qint64 length = std::min(available, kLargestReceiptRead);
    if (length == 0)
        return std::nullopt;
    const std::optional<QByteArray> data = readFrom(fd, static_cast<qint64>(state.syncOffset), length);
    if (!data)
        return readError(fileReadUnknownCode, QStringLiteral("The receipt file couldn’t be read."));
    const qsizetype lastLineFeed = data->lastIndexOf('\n');
    if (lastLineFeed < 0) {
        // A line the engine is still writing waits for its end; a run this
        // long without one is no receipt and is passed over.
        if (data->size() >= kLargestReceiptRead) {
            ++skipped;
            state.syncOffset += static_cast<std::uint64_t>(data->size());
        }
        return std::nullopt;
    }
    // Only text before the last line feed is split. For "A\nB\nC" that feed is at index 3: A and B
    // are applied, the offset moves by 4, and C stays for a later pass.
    for (const QByteArray& line : data->left(lastLineFeed).split('\n')) {
        if (line.isEmpty())
            continue;
        if (!applyReceipt(state, line))
            ++skipped;
    }
    // Moves past skipped lines as well, so a damaged line does not hold up later imports.
    state.syncOffset += static_cast<std::uint64_t>(lastLineFeed + 1);
    return std::nullopt;
}

BetaUsageResult lockedUpdate(const BetaUsageFiles& files, bool create, bool existingProfile,
                             const BetaUsageMutation& mutation, int* skipped)
{
    const QDir directory(files.directory);
    const QString statePath = directory.filePath(QStringLiteral("state.json"));
    // A missing folder that may not be created is a success without a record, so publish clears
    // the snapshot and does not report the store as unavailable.
    if (!create && !QFileInfo(files.directory).isDir())
        return BetaUsageResult(std::optional<BetaUsageState>());
    if (!createMissingPrivateFolders(files.directory))
        return readError(fileReadNoPermissionCode, QStringLiteral("The usage folder couldn’t be created."));
    const std::optional<int> lock = exclusiveFileLock(directory.filePath(QStringLiteral("store.lock")));
    if (!lock)
        return readError(fileReadNoPermissionCode, QStringLiteral("The usage lock couldn’t be taken."));
    // Releases the lock on every return path. It must stay in scope until after the write, or
    // another process could change the record between the read and the write.
    struct Unlocker {
        int fd;
        ~Unlocker() { releaseFileLock(fd); }
    } unlocker{*lock};

    // exists() follows links and is false for a dangling one. The extra test sends such a link to
    // the bounded read, so it is not taken for a missing record and replaced by a fresh one.
    const bool exists = QFileInfo::exists(statePath) || QFileInfo(statePath).isSymLink();
    BetaUsageState state;
    if (!exists) {
        state = BetaUsageState::fresh(existingProfile, files.version, files.build);
    } else {
        const BoundedRead read = readBoundedFile(statePath, FileKind::UsageRecord);
        if (!read)
            return readErrorFor(read.refusal());
        const std::optional<Json> object = parseJsonObject(read.bytes());
        const std::optional<BetaUsageState> decoded = object ? BetaUsageState::decoded(*object) : std::nullopt;
        if (!decoded)
            return corruptFileReadError();
        // Values that decode but break the record's limits are refused whole. The file is left as
        // it is, since nothing is written on this path.
        if (decoded->schema != 1 || decoded->activeDates.size() > 7
            || decoded->completedOperations.size() > kLargestCompletedOperations)
            return corruptFileReadError();
        state = *decoded;
    }
    // Encoded before the import, so that receipts alone, even ones that only move the offset,
    // cause a write.
    const QByteArray before = state.encoded();
    int skippedHere = 0;
    // An error drops the state in memory. The stored offset has not moved, so the next update
    // starts from the same place.
    if (const std::optional<ReadError> error = importSyncReceipts(state, files.directory, skippedHere))
        return *error;
    if (skipped)
        *skipped += skippedHere;
    if (mutation)
        mutation(state);
    // Set on every update, so a changed version or build label is enough to cause a write.
    state.version = files.version;
    state.build = files.build;
    const QByteArray after = state.encoded();
    // A new record is written even if nothing changed it, because its random salt must be the same
    // at the next load.
    if (after != before || !exists) {
        if (!writeFileAtomically(statePath, after))
            return readError(fileReadUnknownCode, QStringLiteral("The usage record couldn’t be written."));
    }
    return BetaUsageResult(std::optional<BetaUsageState>(state));
}

BetaUsageResult lockedRead(const BetaUsageFiles& files, bool create, bool existingProfile)
{
    return lockedUpdate(files, create, existingProfile, {});
}

// The first matching group wins, whatever the order of the list: "expired" with "mfa_required"
// gives "mfa_required". The manual flag comes last, so it decides only when no sign-in or consent
// reason is present.
std::optional<QString> betaIncidentReason(const QStringList& reasons, bool manualVerification)
{
    const auto any = [&reasons](std::initializer_list<const char*> names) {
        for (const char* name : names) {
            if (reasons.contains(QLatin1String(name)))
                return true;
        }
        return false;
    };
    if (any({"mfa_required", "captcha_required"}))
        return QStringLiteral("mfa_required");
    if (any({"consent_required"}))
        return QStringLiteral("consent_required");
    if (any({"authentication_required", "auth_required", "authorization_required", "expired", "session_expired",
             "login_required"}))
        return QStringLiteral("login_required");
    if (manualVerification || any({"manual_verification_required"}))
        return QStringLiteral("manual_verification_required");
    return std::nullopt;
}

// Labels are sanitized once here. The files are shared and constant, so a queued job can read them
// without a lock, even after the store is gone.
LockedBetaUsageStore::LockedBetaUsageStore(const QString& directory, const QString& version, const QString& build,
                                           QObject* parent)
    : QObject(parent),
      m_files(std::make_shared<const BetaUsageFiles>(
          BetaUsageFiles{directory, sanitizedVersionLabel(version), sanitizedVersionLabel(build)}))
{
}

void LockedBetaUsageStore::update(bool create, bool existingProfile, BetaUsageMutation mutation)
{
    // Tested only on the main thread, when the result arrives. If the store has been destroyed by
    // then, the record is still updated and only the publishing is dropped.
    QPointer<LockedBetaUsageStore> self(this);
    betaUsageQueue().async([self, files = m_files, create, existingProfile, mutation = std::move(mutation)] {
        int skipped = 0;
        const BetaUsageResult result = lockedUpdate(*files, create, existingProfile, mutation, &skipped);
        runOnMainThread([self, result, skipped] {
            if (self)
                self->publish(result, skipped);
        });
    });
}

void LockedBetaUsageStore::publish(const BetaUsageResult& result, int skipped)
{
    m_skippedReceiptLines += skipped;
    // A failed update keeps the last good snapshot. A successful one emits the signal even when
    // the record is unchanged.
    if (result) {
        m_snapshot = result.value();
        Q_EMIT snapshotChanged();
    }
    if (m_unavailable != !result.ok()) {
        m_unavailable = !result.ok();
        Q_EMIT unavailableChanged();
    }
}

void LockedBetaUsageStore::refresh()
{
    // The existing-profile flag matters only if the folder is there without a state file; the
    // fresh record is then marked as an existing profile.
    update(false, true, BetaUsageMutation());
}

void LockedBetaUsageStore::update(bool create, bool existingProfile, const QDateTime&)
{
    update(create, existingProfile, BetaUsageMutation());
}

void LockedBetaUsageStore::markFirstValueStart(bool existingProfile, bool flag, const QDateTime& time)
{
    const double at = secondsSince1970(time);
    // The profile flag is read from the stored record, not from the argument, which counts only at
    // creation. The first start time is kept, so later calls do not shorten the measured span.
    update(true, existingProfile, [flag, at](BetaUsageState& state) {
        if (!state.existingProfile && flag && !state.firstValueStartAt)
            state.firstValueStartAt = at;
    });
}

void LockedBetaUsageStore::recordUsageEvent(int kind, const QDateTime& date, const AcademicCalendar& calendar)
{
    // The range must match BetaUsageOpenKind, because the number is cast to it below.
    if (kind < 0 || kind > 3)
        return;
    update(false, true, [kind, date, calendar](BetaUsageState& state) {
        state.recordOpen(static_cast<BetaUsageOpenKind>(kind), date, calendar, true);
    });
}

std::optional<QString> LockedBetaUsageStore::incidentReason(const QStringList& reasons, bool manual) const
{
    return betaIncidentReason(reasons, manual);
}

void LockedBetaUsageStore::recordSyncEvents(const QList<BetaCoverageObservation>& observations, const QDateTime& time)
{
    update(false, true, [observations, time](BetaUsageState& state) {
        if (!state.isInWindow(time))
            return;
        const double at = secondsSince1970(time);
        for (const BetaCoverageObservation& observation : observations) {
            // Hashed inside the mutation because the salt belongs to the record just loaded. A
            // reason takes precedence over the resolved flag, and an observation with neither
            // changes nothing.
            const QString key = hashedSourceKey(observation.sourceKey, state.localSalt);
            if (observation.reason)
                state.recordCoverageIncident(key, *observation.reason, at);
            else if (observation.resolved)
                state.resolveIncidents(key);
        }
    });
}

std::optional<QString> LockedBetaUsageStore::installationSalt() const
{
    if (m_snapshot)
        return m_snapshot->localSalt;
    return std::nullopt;
}

void LockedBetaUsageStore::recordVisiblePage(const QString& key, bool interaction, const QDateTime& time,
                                             const AcademicCalendar& calendar)
{
    // An unset page differs from every key, so after clearVisiblePage the same page counts as
    // newly shown.
    const bool changed = m_visiblePage != key;
    m_visiblePage = key;
    if (!changed && !interaction)
        return;
    update(false, true, [changed, key, time, calendar, interaction](BetaUsageState& state) {
        // Opening today counts an open, and the interaction flag decides whether the day is marked
        // active. Returning here keeps the code below from marking it again.
        if (changed && key == QStringLiteral("today")) {
            state.recordOpen(BetaUsageOpenKind::today, time, calendar, interaction);
            return;
        }
        static const QStringList activePages{QStringLiteral("today"), QStringLiteral("schedule"),
                                             QStringLiteral("courses")};
        if (interaction && activePages.contains(key))
            state.markActiveDay(time, calendar);
    });
}

void LockedBetaUsageStore::recordTodayOpen(bool reliable, const QDateTime& time, const AcademicCalendar& calendar)
{
    // Shares m_visiblePage with recordVisiblePage, so one showing of today reported through both
    // methods is counted as changed only once.
    const bool changed = m_visiblePage != QStringLiteral("today");
    m_visiblePage = QStringLiteral("today");
    update(false, true, [reliable, time, calendar, changed](BetaUsageState& state) {
        // The window starts before the test below, so the opening that starts it can be counted
        // too. A new profile needs a successful initial sync and a first-value start; an existing
        // one needs only a reliable today.
        if (reliable && (state.existingProfile || (state.initialSyncSucceeded && state.firstValueStartAt)))
            state.startWindow(time, calendar);
        if (changed && state.isInWindow(time))
            ++state.todayOpenCount;
    });
}

bool LockedBetaUsageStore::snapshotInWindow(const QDateTime& date) const
{
    return m_snapshot && m_snapshot->isInWindow(date);
}

std::shared_ptr<BetaUsageStore> makeBetaUsageStore(const QString& directory, const QString& version,
                                                   const QString& build)
{
    return std::make_shared<LockedBetaUsageStore>(directory, version, build);
}

} // namespace fw
