#include "whistle_store.h"

#include <charconv>

#include "core/ui_language_preference.h"

#include "core/academic_calendar.h"
#include "core/engine/engine_environment.h"
#include "core/project_documents.h"
#include "core/project_home.h"
#include "core/write_gate.h"
#include "platform/bundle.h"
#include "platform/clock.h"
#include "platform/native_path.h"
#include "platform/serial_queue.h"
#include "platform/wake_observer.h"
#include "plan_lists.h"
#include "timetable_import_flow.h"
#include "week_loading.h"

#include <QCoreApplication>
#include <QThread>

namespace fw {
namespace {

using namespace std::chrono_literals;

constexpr auto kCoverageInterval = 10s;
constexpr auto kWatcherInterval = 60s;
constexpr auto kInitialAutoSyncDelay = 3s;
constexpr auto kExternalCheckDelay = 90s;

StoreServices completeServices(const StoreServices& given)
{
    StoreServices services = given.withDefaults();
    if (!services.clock)
        services.clock = &Clock::current();
    return services;
}

// Only a plain desktop launch and the connection self-check run automatic
// syncs; every other "--" option is a check or a command-line mode.
bool runsAutomaticSyncs(const QStringList& arguments)
{
    for (const QString& argument : arguments) {
        if (argument.startsWith(QStringLiteral("--")) && argument != QStringLiteral("--external-connect"))
            return false;
    }
    return true;
}

OptionalText sessionIdentity(const OptionalSession& session)
{
    if (!session)
        return std::nullopt;
    return stringValue(session->data, "session_id");
}

OptionalText taskIdentity(const OptionalTask& task)
{
    if (!task)
        return std::nullopt;
    return task->id();
}

} // namespace

WhistleStore::WhistleStore(StoreServices services, QObject* parent)
    : WhistleStore(resolveProjectHome(), std::move(services), parent)
{
}

WhistleStore::WhistleStore(const QString& project, StoreServices services, QObject* parent)
    : QObject(parent), m_services(completeServices(services)), m_project(project)
{
    watchVisibleMeetings();
    m_state.selectedDate = clock().now();
    m_syncPresentation = new SyncPresentation(m_services.taskCoverageSources, m_services.clock, this);
    // Made before the first load, whose adoption they follow.
    m_weekLoading = std::make_unique<WeekLoading>(*this);
    m_timetableImport = std::make_unique<TimetableImport>(*this);
    m_loadQueue = std::make_unique<SerialQueue>(QStringLiteral("Fernwhistle.snapshot"));
    m_python = bundledInterpreterPath(Bundle::resourcesPath());
    startLive();
}

WhistleStore::WhistleStore(ScratchTag, const QString& project, const QString& python, const StoreServices& services)
    : QObject(nullptr), m_services(services), m_project(project), m_python(python)
{
    watchVisibleMeetings();
    m_state.selectedDate = clock().now();
    m_syncPresentation = new SyncPresentation(m_services.taskCoverageSources, m_services.clock, this);
}

std::unique_ptr<WhistleStore> WhistleStore::initSnapshotStore(const QString& project, const QString& python,
                                                              const StoreServices& services)
{
    return std::unique_ptr<WhistleStore>(new WhistleStore(ScratchTag{}, project, python, completeServices(services)));
}

WhistleStore::~WhistleStore()
{
    // Timers die with their handles, so no tick reaches a store being torn
    // down. A load still on the queue finishes first; its result is posted to
    // a store that no longer exists and is dropped.
    m_timer.reset();
    m_watcherTimer.reset();
    m_initialAutoSyncCheck.reset();
    m_delayedExternalCheck.reset();
    m_retryTimers.clear();
    m_wakeObserver.reset();
    m_loadQueue.reset();
    m_timetableImport.reset();
    m_weekLoading.reset();
}

void WhistleStore::startLive()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &WhistleStore::endForQuit);

    // The configuration as it stands now decides setup and what starts.
    const Json config = readJSONDocument(documentURL(QStringLiteral("config.json")), FileKind::ConfigDocument).value_or(Json::object());
    setConfig(config);
    setSetupURL(stringValue(config, "canvas_base_url"));
    const Json* setup = member(config, "setup_complete");
    setSetupNeeded(!(setup && setup->is_boolean() && setup->get<bool>()));

    // The feed's details word dates in the interface language.
    connect(&UILanguagePreference::shared(), &UILanguagePreference::currentChanged, this,
            &WhistleStore::rewordActivityItems);

    // A read-only project is only looked at: it loads once and starts
    // nothing that could write.
    if (!dailyWritesEnabled()) {
        startLoad();
        return;
    }

    // The local usage record, before the first load, so the first value
    // it marks is this start's.
    const QString version = Bundle::infoString("CFBundleShortVersionString");
    const QString build = Bundle::infoString("CFBundleVersion");
    m_usage = m_services.makeUsageStore(documentURL(QStringLiteral("beta_telemetry")),
                                        version.isEmpty() ? QStringLiteral("development") : version,
                                        build.isEmpty() ? QStringLiteral("unknown") : build);
    if (m_usage)
        m_usage->markFirstValueStart(pathExists(documentURL(QStringLiteral("school_state.json"))), false,
                                     clock().now());

    // The first load, then the background agent status.
    startLoad([this] {
        refreshAutomaticStatus();
        refreshTaskSourceCoverage();
    });

    // A background copy left by an older version would sync with old code.
    if (isBackgroundCopyOutdated(config)) {
        QPointer<WhistleStore> self(this);
        runOnMainThread([self] {
            if (self)
                self->updateBackgroundSync(true);
        });
    }

    // Reload and refresh the coverage note every ten seconds while
    // no user-visible sync runs. The timer dies with the store, which is the
    // weak hold the tick needs.
    m_timer = clock().schedule(kCoverageInterval, true, [this] {
        if (busy())
            return;
        startLoad();
        refreshTaskSourceCoverage();
    });

    // Checks and command-line modes must not start syncs of their own.
    const QStringList arguments = m_services.arguments ? *m_services.arguments : QCoreApplication::arguments();
    if (!runsAutomaticSyncs(arguments))
        return;

    // Syncs when due: every minute in the foreground, after a wake-up and
    // shortly after start; the connection checks a while after start.
    m_watcherTimer = clock().schedule(kWatcherInterval, true, [this] { autoSyncIfDue(QStringLiteral("foreground")); });
    m_wakeObserver = m_services.observeWake([this] { autoSyncIfDue(QStringLiteral("wake")); });
    m_initialAutoSyncCheck = clock().schedule(kInitialAutoSyncDelay, false, [this] { autoSyncIfDue(QStringLiteral("foreground")); });
    // A sign-in the last run left to the engine ends before anything else
    // of the connections starts.
    externalController().endSignInLeftBehind();
    externalController().scheduleBackgroundCheckTimer();
    m_delayedExternalCheck = clock().schedule(kExternalCheckDelay, false, [this] {
        externalController().startBackgroundCheck(std::nullopt, true, {});
    });
}

void WhistleStore::endForQuit()
{
    // The views go first: what follows may wait a few seconds for the engine.
    Q_EMIT quitting();
    // A sign-in open or on its way at the quit ends as a closed one does;
    // what the engine has not answered by the wait's end, the next start ends.
    if (m_externalController)
        m_externalController->cancelSignInForQuit();
}

ExternalConnectionController& WhistleStore::externalController()
{
    if (!m_externalController) {
        m_externalController = m_services.makeController(ExternalRuntime{m_project, m_python});
        QPointer<WhistleStore> self(this);
        m_externalController->onChange = [self](const QString& text) {
            if (!self)
                return;
            self->setExternalMessage(text);
            self->startLoad();
        };
        // Asked at the time of the question, so a window that gave its alert
        // after the controller was made is the one that asks.
        m_externalController->confirm = [self](const ConfirmationAlert& alert, ConfirmationAnswer answer) {
            if (self && self->m_services.confirm)
                self->m_services.confirm(alert, std::move(answer));
            else
                answer(false);
        };
    }
    return *m_externalController;
}

void WhistleStore::setSelectedSession(const OptionalSession& value)
{
    const OptionalText oldIdentity = sessionIdentity(m_state.selectedSession);
    if (m_state.selectedSession == value)
        return;
    m_state.selectedSession = value;
    if (value)
        recordActiveDayIfChanged(oldIdentity, sessionIdentity(value));
    Q_EMIT selectedSessionChanged();
}

void WhistleStore::setSelectedTask(const OptionalTask& value)
{
    const OptionalText oldIdentity = taskIdentity(m_state.selectedTask);
    if (publishedValueUnchanged(m_state.selectedTask, value))
        return;
    m_state.selectedTask = value;
    if (value)
        recordActiveDayIfChanged(oldIdentity, taskIdentity(value));
    Q_EMIT selectedTaskChanged();
}

void WhistleStore::recordActiveDayIfChanged(const OptionalText& oldIdentity, const OptionalText& newIdentity)
{
    if (oldIdentity == newIdentity || !m_usage)
        return;
    m_usage->recordUsageEvent(0, clock().now(), AcademicCalendar::forClock(clock()));
}

QString WhistleStore::documentURL(const QString& name) const
{
    return fw::documentURL(m_project, name);
}

std::optional<Json> WhistleStore::readJSONDocument(const QString& path, FileKind kind) const
{
    return fw::readJSONDocument(path, kind);
}

bool WhistleStore::dailyWritesEnabled() const
{
    return fw::dailyWritesEnabled(m_project);
}

bool WhistleStore::requirementCandidatesEnabled() const
{
    return fw::requirementCandidatesEnabled(m_state.config);
}

JsonList WhistleStore::readLogLines(const QString& name) const
{
    return fw::readLogLines(m_project, name);
}

bool WhistleStore::syncLockHeld() const
{
    return fw::syncLockHeld(m_project);
}

QString WhistleStore::engineScriptURL(const QString& name) const
{
    return engineScriptPath(name, Bundle::resourcesPath(), m_project);
}

bool WhistleStore::isCourseHidden(std::optional<std::int64_t> courseID) const
{
    if (!courseID)
        return false;
    // A choice the engine is still recording shows at once.
    if (const auto pending = m_pendingCourseVisibility.find(*courseID); pending != m_pendingCourseVisibility.end())
        return pending->second.hidden;
    const Json* hidden = member(m_completionDocument, "hidden_courses");
    return hidden && hidden->is_object() && hidden->contains(std::to_string(*courseID));
}

QSet<std::int64_t> WhistleStore::hiddenCourseIDs() const
{
    QSet<std::int64_t> ids;
    if (const Json* hidden = member(m_completionDocument, "hidden_courses"); hidden && hidden->is_object()) {
        for (const auto& [key, value] : hidden->items()) {
            std::int64_t id = 0;
            const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), id);
            if (error == std::errc() && end == key.data() + key.size() && isCourseHidden(id))
                ids.insert(id);
        }
    }
    for (const auto& [id, pending] : m_pendingCourseVisibility) {
        if (pending.hidden)
            ids.insert(id);
    }
    return ids;
}

void WhistleStore::watchVisibleMeetings()
{
    // Connected before any view, so every view reads the new meetings.
    const auto forget = [this] { m_visibleMeetings.reset(); };
    connect(this, &WhistleStore::personalScheduleChanged, this, forget);
    connect(this, &WhistleStore::hiddenCoursesChanged, this, forget);
}

std::shared_ptr<const JsonList> WhistleStore::sharedVisibleMeetings() const
{
    if (!m_visibleMeetings)
        m_visibleMeetings = std::make_shared<const JsonList>(
            visibleCourseRows(dictionaryArrayValue(m_state.personalSchedule, "meetings"), *this));
    return m_visibleMeetings;
}

Json WhistleStore::confirmedClassSessions() const
{
    const bool confirmed = strictBoolValue(member(m_state.personalSchedule, "confirmed_by_user"));
    if (confirmed
        && stringValue(m_state.classSessions, "schedule_confirmed_at")
            == stringValue(m_state.personalSchedule, "confirmed_at"))
        return m_state.classSessions;
    return Json::object();
}

WeekLoading& WhistleStore::weekLoading() const
{
    Q_ASSERT(m_weekLoading);
    return *m_weekLoading;
}

TimetableImport& WhistleStore::timetableImport() const
{
    Q_ASSERT(m_timetableImport);
    return *m_timetableImport;
}

// The automatic sync, the agent probe and the background copy check live in
// automatic_sync.cpp; the sync's start and end in sync_runs.cpp.

} // namespace fw
