// Document loads: a serial queue builds a scratch store from the project's
// documents and the main thread adopts it in one pass, so views never see a
// half-applied snapshot.
#include "whistle_store.h"

#include "core/academic_calendar.h"
#include "core/schedule_week.h"
#include "platform/clock.h"
#include "platform/heap_release.h"
#include "platform/native_path.h"
#include "platform/serial_queue.h"
#include "schedule_view_model.h"

#include <QCoreApplication>
#include <QTimer>

#include <utility>
#include <QThread>

#include <sys/stat.h>

namespace fw {
namespace {

using namespace std::chrono_literals;
constexpr auto kInconsistentRetryDelay = 500ms;
// How long loads stay quiet before the heap is trimmed: the screens rebuilt
// from an adopted snapshot and the status reads that follow a load are done
// by then.
constexpr auto kHeapReleaseQuiet = 2s;

QString lstatEntry(const QString& path)
{
    struct stat info {};
    const QByteArray native = nativePath(path);
    if (::lstat(native.constData(), &info) != 0)
        return QStringLiteral("missing");
    return QStringLiteral("%1:%2:%3:%4")
        .arg(static_cast<qlonglong>(info.st_mtim.tv_sec))
        .arg(static_cast<qlonglong>(info.st_mtim.tv_nsec))
        .arg(static_cast<qlonglong>(info.st_size))
        .arg(static_cast<qulonglong>(info.st_ino));
}

} // namespace

QString WhistleStore::baseDocumentSignature(const WhistleStore& store)
{
    const QStringList paths{
        store.documentURL(QStringLiteral("school_state.json")),
        store.documentURL(QStringLiteral("daily_quests.json")),
        store.documentURL(QStringLiteral("academic_task_history.json")),
        store.documentURL(QStringLiteral("personal_schedule.json")),
        store.documentURL(QStringLiteral("config.json")),
        store.documentURL(QStringLiteral("task_completion.json")),
        store.documentURL(QStringLiteral("external_grade_state.json")),
        store.project() + QStringLiteral("/logs/scan_history.jsonl"),
        store.project() + QStringLiteral("/logs/notification_log.jsonl"),
    };
    QStringList entries;
    for (const QString& path : paths)
        entries.append(lstatEntry(path));
    // The start of today and the zone: a load across midnight or a zone
    // change re-reads everything, since "today" lists depend on them.
    const Clock& clock = store.clock();
    const AcademicCalendar calendar = AcademicCalendar::forClock(clock);
    const CalendarDay today = calendar.day(clock.now());
    const auto start = calendar.startOfDay(today.year, today.month, today.day);
    entries.append(start ? start->toUTC().toString(Qt::ISODate) : QString());
    entries.append(QString::fromUtf8(clock.timeZoneId()));
    return entries.join(QLatin1Char('|'));
}

void WhistleStore::startLoad(std::function<void()> completion)
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (completion)
        m_loadCompletions.push_back(std::move(completion));
    if (m_loading) {
        m_loadRequestedWhileLoading = true;
        return;
    }
    m_loading = true;
    QPointer<WhistleStore> live(this);
    m_loadQueue->async([project = m_project, python = m_python, previous = m_loadedSignature, live,
                        services = m_services] { reload(project, python, previous, live, services); });
}

WhistleStore::Snapshot WhistleStore::buildSnapshot(const QString& project, const QString& python,
                                                   const QString& previousSignature, const StoreServices& services)
{
    std::unique_ptr<WhistleStore> scratch = initSnapshotStore(project, python, services);
    const QString s1 = baseDocumentSignature(*scratch);
    if (s1 != previousSignature) {
        scratch->applyDocuments();
        // The week grid of the timetable is prebuilt here, off the main thread.
        if (!scratch->dataError() && !scratch->generation().isEmpty()) {
            const Clock& clock = scratch->clock();
            scratch->setScheduleViewModel(buildScheduleModels(scratch->visibleMeetings(),
                                                              scratch->confirmedClassSessions(), clock.now(),
                                                              AcademicCalendar::forClock(clock)));
        }
    }
    const QString s2 = baseDocumentSignature(*scratch);
    const bool consistent = s2 == s1
        && (s1 == previousSignature || scratch->m_snapshotCommitted || !scratch->syncLockHeld());
    return Snapshot{std::move(scratch), s1, consistent};
}

void WhistleStore::reload(QString project, QString python, QString previousSignature, QPointer<WhistleStore> live,
                          StoreServices services)
{
    Snapshot snapshot = buildSnapshot(project, python, previousSignature, services);
    std::shared_ptr<WhistleStore> scratch = std::move(snapshot.store);

    // The scratch store was made on this queue's thread; hand it to the main
    // thread, which adopts and releases it.
    if (QCoreApplication* app = QCoreApplication::instance())
        scratch->moveToThread(app->thread());
    runOnMainThread([live, consistent = snapshot.consistent, s1 = snapshot.signature, previousSignature,
                     scratch]() mutable {
        if (live)
            live->applySnapshot(consistent, s1, previousSignature, std::move(scratch));
    });
}

void WhistleStore::applySnapshot(bool consistent, const QString& newSignature, const QString& previousSignature,
                                 std::shared_ptr<WhistleStore> scratch)
{
    m_loading = false;
    if (!consistent) {
        // The retry reads everything again anyway.
        m_loadRequestedWhileLoading = false;
        // The documents moved under the load: try again shortly; the queued
        // handlers wait for the retry.
        std::erase_if(m_retryTimers, [](const std::unique_ptr<ClockTimer>& timer) { return !timer->isActive(); });
        m_retryTimers.push_back(clock().schedule(kInconsistentRetryDelay, false, [this] { startLoad(); }));
        Q_EMIT loadFinished(false);
        discardSnapshot(std::move(scratch));
        return;
    }
    bool adopted = false;
    beginPublication();
    if (newSignature != previousSignature) {
        ++m_snapshotBuildCount;
        setSetupNeeded(scratch->setupNeeded());
        if (!scratch->m_generation.isEmpty()) {
            adoptSnapshot(*scratch);
            m_loadedSignature = newSignature;
            adopted = true;
        } else if (!m_generation.isEmpty() && !scratch->dataError()) {
            // Keep the last good snapshot; the next load tries again.
        } else {
            setDataError(scratch->dataError());
            m_syncPresentation->setLocalError(scratch->dataError());
            setConfig(scratch->config());
            setPersonalSchedule(scratch->personalSchedule());
            setAppIcon(scratch->appIcon());
        }
    }
    endPublication();
    std::vector<std::function<void()>> completions;
    completions.swap(m_loadCompletions);
    Q_EMIT loadFinished(true);
    for (auto& completion : completions)
        completion();
    discardSnapshot(std::move(scratch));
    releaseHeapAfterLoad(adopted);
    // A request that joined this load may have followed a document written
    // after the load's last look at the documents (an engine action that
    // answered while the previous action's reload ran): read again when the
    // documents moved since.
    if (std::exchange(m_loadRequestedWhileLoading, false) && !m_loading
        && baseDocumentSignature(*this) != newSignature)
        startLoad();
}

void WhistleStore::discardSnapshot(std::shared_ptr<WhistleStore> scratch)
{
    // What the scratch store still holds (the documents the adoption
    // replaced, or a whole snapshot that was not adopted) is freed on the
    // load queue; the store itself, a QObject of this thread, is freed here
    // once emptied.
    auto leftovers = std::make_shared<SnapshotLeftovers>();
    leftovers->state = std::move(scratch->m_state);
    leftovers->completionDocument = std::move(scratch->m_completionDocument);
    leftovers->activityRows = std::move(scratch->m_activityRows);
    leftovers->documents = std::move(scratch->m_finishedDocuments);
    scratch.reset();
    if (!m_loadQueue)
        return;
    m_loadQueue->async([leftovers = std::move(leftovers)]() mutable { leftovers.reset(); });
}

void WhistleStore::endPublication()
{
    if (--m_publishing == 0)
        Q_EMIT publicationFinished();
}

void WhistleStore::releaseHeapAfterLoad(bool adopted)
{
    // A heavy semester's load peaks well above what it keeps, and the
    // screens rebuilt from it free their old rows afterwards; the C library
    // keeps the freed memory for later allocations, so the program would
    // stay as large as at its busiest. Each load finished restarts the
    // wait, and the release runs on the loading queue: it walks every heap.
    // The load's own leftovers go at once, before the screens rebuild.
    if (adopted && m_loadQueue)
        m_loadQueue->async(releaseFreedHeapPages);
    m_heapReleasePending = m_heapReleasePending || adopted;
    if (!m_heapReleasePending)
        return;
    if (!m_heapReleaseTimer) {
        m_heapReleaseTimer = new QTimer(this);
        m_heapReleaseTimer->setSingleShot(true);
        m_heapReleaseTimer->setInterval(kHeapReleaseQuiet);
        connect(m_heapReleaseTimer, &QTimer::timeout, this, [this] {
            m_heapReleasePending = false;
            if (m_loadQueue)
                m_loadQueue->async(releaseFreedHeapPages);
        });
    }
    m_heapReleaseTimer->start();
}

template <typename T>
void WhistleStore::adoptPublished(T PublishedState::*field, PublishedState& from, void (WhistleStore::*changed)())
{
    T& current = m_state.*field;
    T& adopted = from.*field;
    if (publishedValueUnchanged(current, adopted))
        return;
    std::swap(current, adopted);
    Q_EMIT(this->*changed)();
}

void WhistleStore::adoptSnapshot(WhistleStore& scratch)
{
    // The scratch store's documents are swapped in, so the main thread
    // copies nothing, and the values they replace stay behind in the scratch
    // store: freeing a heavy semester's documents takes a while, and the
    // scratch store is freed on the load queue, where no one waits for it.
    PublishedState& from = scratch.m_state;
    // First, so observers of every setter below already see which courses
    // are hidden now.
    const bool hiddenChanged = objectValue(m_completionDocument, "hidden_courses")
        != objectValue(scratch.m_completionDocument, "hidden_courses");
    std::swap(m_completionDocument, scratch.m_completionDocument);
    m_visibleMeetings.reset();
    adoptPublished(&PublishedState::config, from, &WhistleStore::configChanged);
    adoptPublished(&PublishedState::personalSchedule, from, &WhistleStore::personalScheduleChanged);
    adoptPublished(&PublishedState::canvasSections, from, &WhistleStore::canvasSectionsChanged);
    m_generation = scratch.m_generation;
    setLastSync(from.lastSync);
    setDataError(from.dataError);
    m_syncPresentation->setLocalError(from.dataError);
    adoptPublished(&PublishedState::main, from, &WhistleStore::mainChanged);
    adoptPublished(&PublishedState::side, from, &WhistleStore::sideChanged);
    adoptPublished(&PublishedState::upcoming, from, &WhistleStore::upcomingChanged);
    adoptPublished(&PublishedState::tasks, from, &WhistleStore::tasksChanged);
    adoptPublished(&PublishedState::courses, from, &WhistleStore::coursesChanged);
    adoptPublished(&PublishedState::historyRows, from, &WhistleStore::historyRowsChanged);
    adoptPublished(&PublishedState::archivedSessions, from, &WhistleStore::archivedSessionsChanged);
    adoptPublished(&PublishedState::temporalIndex, from, &WhistleStore::temporalIndexChanged);
    setHistoryWarning(from.historyWarning);
    adoptPublished(&PublishedState::isolatedRequirements, from, &WhistleStore::isolatedRequirementsChanged);
    // Completions the engine has not reflected yet stay visible.
    const auto optimistic = m_optimisticCompletions;
    for (const auto& [identity, state] : optimistic)
        applyLocalCompletionState(identity, state);
    adoptPublished(&PublishedState::assessments, from, &WhistleStore::assessmentsChanged);
    setAssessmentWarning(from.assessmentWarning);
    adoptPublished(&PublishedState::courseIntelligence, from, &WhistleStore::courseIntelligenceChanged);
    adoptPublished(&PublishedState::classSessions, from, &WhistleStore::classSessionsChanged);
    adoptPublished(&PublishedState::gradeCourses, from, &WhistleStore::gradeCoursesChanged);
    adoptPublished(&PublishedState::externalDocument, from, &WhistleStore::externalDocumentChanged);
    std::swap(m_activityRows, scratch.m_activityRows);
    adoptPublished(&PublishedState::activities, from, &WhistleStore::activitiesChanged);
    setLastScanOK(from.lastScanOK);
    adoptPublished(&PublishedState::scheduleViewModel, from, &WhistleStore::scheduleViewModelChanged);

    // The week state starts over with the new snapshot, before the values
    // published after it.
    Q_EMIT documentsAdopted();

    setAppIcon(from.appIcon);
    setCoverageNote(from.coverageNote);

    if (const OptionalSession& selected = m_state.selectedSession) {
        const QString id = stringValue(selected->data, "session_id");
        for (const Json& session : dictionaryArrayValue(m_state.classSessions, "sessions")) {
            if (stringValue(session, "session_id") == id) {
                setSelectedSession(SessionSelection{session});
                break;
            }
        }
    }
    if (const OptionalTask& selected = m_state.selectedTask) {
        const QString id = selected->id();
        for (const TaskItem& task : m_state.tasks) {
            if (task.id() == id) {
                setSelectedTask(task);
                break;
            }
        }
    }
    if (hiddenChanged)
        Q_EMIT hiddenCoursesChanged();
    ++m_snapshotApplyCount;
}

} // namespace fw
