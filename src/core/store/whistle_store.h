#pragma once

#include "activity_item.h"
#include "core/json_document.h"
#include "core/task_item.h"
#include "platform/bounded_file.h"
#include "page.h"
#include "personal_context.h"
#include "published_property.h"
#include "schedule_values.h"
#include "store_services.h"
#include "sync_presentation.h"
#include "temporal_index.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QTimer;

namespace fw {

class AcademicCalendar;
class ClockTimer;
class SerialQueue;
class TimetableImport;
class WeekLoading;
class WakeObserver;

using OptionalText = std::optional<QString>;
using OptionalDate = std::optional<QDateTime>;
using OptionalBool = std::optional<bool>;
using OptionalTask = std::optional<TaskItem>;
using OptionalSession = std::optional<SessionSelection>;
using OptionalScheduleModel = std::optional<ScheduleViewModel>;
using TaskList = QList<TaskItem>;
using CourseList = QList<CourseItem>;
using AssessmentList = QList<AssessmentItem>;
using TextSet = QSet<QString>;

// Everything the views observe, as one plain value. A load fills the
// published state of a scratch store on the load queue; the main thread then
// copies it into the live store field by field, through the setters.
struct PublishedState {
    Page page = Page::Today;
    QDateTime selectedDate;
    SharedJsonList historyRows;
    JsonList archivedSessions;
    TemporalAcademicIndex temporalIndex;
    QString historyWarning;
    TextSet expanded;

    TaskList main;
    TaskList side;
    TaskList upcoming;
    TaskList tasks;
    CourseList courses;
    ActivityList activities;
    AssessmentList assessments;
    QString assessmentWarning;
    JsonList courseIntelligence;
    JsonList gradeCourses;
    Json externalDocument = Json::object();
    OptionalText externalMessage;
    bool externalBusy = false;
    bool savingGradeMapping = false;
    OptionalText gradeMappingError;

    Json classSessions = Json::object();
    OptionalSession selectedSession;
    OptionalTask selectedTask;

    OptionalTask completionToast;
    TextSet completionSaving;
    OptionalText completionError;
    QString completionErrorIdentity;

    Json isolatedRequirements = Json::object();
    bool requirementRefreshRunning = false;
    OptionalText requirementRefreshMessage;
    Json personalSchedule = Json::object();
    Json canvasSections = Json::object();
    OptionalText scheduleMessage;
    Json config = Json::object();

    OptionalDate lastSync;
    bool busy = false;
    bool fullSyncRunning = false;
    OptionalText error;
    OptionalText dataError;
    OptionalDate justSynced;
    bool automaticEnabled = false;
    // What the service manager said when the last switch of the background
    // agents failed; cleared when the next one starts.
    OptionalText backgroundSyncReason;
    OptionalBool lastScanOK;
    // Path of the application icon among the bundle resources, when it exists.
    OptionalText appIcon;
    OptionalScheduleModel scheduleViewModel;

    bool setupNeeded = true;
    // The connection screen was opened over a connected app (a new token),
    // so the student may go back to it unchanged.
    bool setupCancellable = false;
    QString setupURL;
    QString setupToken;
    OptionalText setupMessage;
    QString setupStage = QStringLiteral("正在验证 Canvas 连接");
    bool connecting = false;
    bool scheduleBusy = false;
    QString coverageNote;
};

// The one model of the application: the engine's documents as observable
// state, the machinery that loads them, and the engine runs and timers.
// One live instance per process, created on the main thread; loads build
// scratch instances of the same class on the load queue.
class WhistleStore : public QObject {
    Q_OBJECT

    FW_PUBLISHED(fw::Page, page, setPage)
    FW_PUBLISHED(QDateTime, selectedDate, setSelectedDate)
    FW_PUBLISHED(fw::SharedJsonList, historyRows, setHistoryRows)
    FW_PUBLISHED(fw::JsonList, archivedSessions, setArchivedSessions)
    FW_PUBLISHED(fw::TemporalAcademicIndex, temporalIndex, setTemporalIndex)
    FW_PUBLISHED(QString, historyWarning, setHistoryWarning)
    FW_PUBLISHED(fw::TextSet, expanded, setExpanded)

    FW_PUBLISHED(fw::TaskList, main, setMain)
    FW_PUBLISHED(fw::TaskList, side, setSide)
    FW_PUBLISHED(fw::TaskList, upcoming, setUpcoming)
    FW_PUBLISHED(fw::TaskList, tasks, setTasks)
    FW_PUBLISHED(fw::CourseList, courses, setCourses)
    FW_PUBLISHED(fw::ActivityList, activities, setActivities)
    FW_PUBLISHED(fw::AssessmentList, assessments, setAssessments)
    FW_PUBLISHED(QString, assessmentWarning, setAssessmentWarning)
    FW_PUBLISHED(fw::JsonList, courseIntelligence, setCourseIntelligence)
    FW_PUBLISHED(fw::JsonList, gradeCourses, setGradeCourses)
    FW_PUBLISHED(fw::Json, externalDocument, setExternalDocument)
    FW_PUBLISHED(fw::OptionalText, externalMessage, setExternalMessage)
    FW_PUBLISHED(bool, externalBusy, setExternalBusy)
    FW_PUBLISHED(bool, savingGradeMapping, setSavingGradeMapping)
    FW_PUBLISHED(fw::OptionalText, gradeMappingError, setGradeMappingError)

    FW_PUBLISHED(fw::Json, classSessions, setClassSessions)
    // These two record an active day when the selection changes identity.
    Q_PROPERTY(fw::OptionalSession selectedSession READ selectedSession WRITE setSelectedSession NOTIFY selectedSessionChanged)
    Q_PROPERTY(fw::OptionalTask selectedTask READ selectedTask WRITE setSelectedTask NOTIFY selectedTaskChanged)

    FW_PUBLISHED(fw::OptionalTask, completionToast, setCompletionToast)
    FW_PUBLISHED(fw::TextSet, completionSaving, setCompletionSaving)
    FW_PUBLISHED(fw::OptionalText, completionError, setCompletionError)
    // The completion identity of the task whose action left completionError,
    // so only that task's controls repeat the message.
    FW_PUBLISHED(QString, completionErrorIdentity, setCompletionErrorIdentity)

    FW_PUBLISHED(fw::Json, isolatedRequirements, setIsolatedRequirements)
    FW_PUBLISHED(bool, requirementRefreshRunning, setRequirementRefreshRunning)
    FW_PUBLISHED(fw::OptionalText, requirementRefreshMessage, setRequirementRefreshMessage)
    FW_PUBLISHED(fw::Json, personalSchedule, setPersonalSchedule)
    FW_PUBLISHED(fw::Json, canvasSections, setCanvasSections)
    // The schedule page's message line, which the timetable import and the
    // week loading both write.
    FW_PUBLISHED(fw::OptionalText, scheduleMessage, setScheduleMessage)
    FW_PUBLISHED(fw::Json, config, setConfig)

    FW_PUBLISHED(fw::OptionalDate, lastSync, setLastSync)
    FW_PUBLISHED(bool, busy, setBusy)
    FW_PUBLISHED(bool, fullSyncRunning, setFullSyncRunning)
    FW_PUBLISHED(fw::OptionalText, error, setError)
    FW_PUBLISHED(fw::OptionalText, dataError, setDataError)
    FW_PUBLISHED(fw::OptionalDate, justSynced, setJustSynced)
    FW_PUBLISHED(bool, automaticEnabled, setAutomaticEnabled)
    FW_PUBLISHED(fw::OptionalText, backgroundSyncReason, setBackgroundSyncReason)
    FW_PUBLISHED(fw::OptionalBool, lastScanOK, setLastScanOK)
    FW_PUBLISHED(fw::OptionalText, appIcon, setAppIcon)
    FW_PUBLISHED(fw::OptionalScheduleModel, scheduleViewModel, setScheduleViewModel)

    FW_PUBLISHED(bool, setupNeeded, setSetupNeeded)
    FW_PUBLISHED(bool, setupCancellable, setSetupCancellable)
    FW_PUBLISHED(QString, setupURL, setSetupURL)
    FW_PUBLISHED(QString, setupToken, setSetupToken)
    FW_PUBLISHED(fw::OptionalText, setupMessage, setSetupMessage)
    FW_PUBLISHED(QString, setupStage, setSetupStage)
    FW_PUBLISHED(bool, connecting, setConnecting)
    FW_PUBLISHED(bool, scheduleBusy, setScheduleBusy)
    FW_PUBLISHED(QString, coverageNote, setCoverageNote)

    Q_PROPERTY(fw::SyncPresentation* syncPresentation READ syncPresentation CONSTANT)

public:
    // The live store: resolves the project folder, reads the configuration,
    // starts the first load and, unless the project is read-only, its timers.
    // Main thread only.
    explicit WhistleStore(StoreServices services = {}, QObject* parent = nullptr);
    // The live store over a given project folder (the start-up modes that
    // resolved it themselves, and tests).
    WhistleStore(const QString& project, StoreServices services, QObject* parent = nullptr);
    // A scratch store: initial values and the two paths, nothing started and
    // nothing read. Built on the load queue.
    static std::unique_ptr<WhistleStore> initSnapshotStore(const QString& project, const QString& python,
                                                           const StoreServices& services);
    ~WhistleStore() override;

    const QString& project() const { return m_project; }
    const QString& python() const { return m_python; }
    const PublishedState& state() const { return m_state; }
    SyncPresentation* syncPresentation() const { return m_syncPresentation; }
    const OptionalSession& selectedSession() const { return m_state.selectedSession; }
    void setSelectedSession(const OptionalSession& value);
    const OptionalTask& selectedTask() const { return m_state.selectedTask; }
    void setSelectedTask(const OptionalTask& value);
    BetaUsageStore* usage() const { return m_usage.get(); }
    const std::shared_ptr<BetaUsageStore>& usageStore() const { return m_usage; }
    // Hands the sync status's per-source coverage to the usage record.
    void recordSourceCoverage();
    ExternalConnectionController& externalController();
    bool hasExternalController() const { return m_externalController != nullptr; }
    Clock& clock() const { return *m_services.clock; }
    const StoreServices& services() const { return m_services; }
    // The window that can show a file dialog exists only after the store.
    void setFileChooser(FileChooser chooser) { m_services.chooseFile = std::move(chooser); }
    // The window's alert, which the connection controller asks through.
    void setConfirmationPresenter(ConfirmationPresenter presenter) { m_services.confirm = std::move(presenter); }

    // Project documents.
    QString documentURL(const QString& name) const;
    std::optional<Json> readJSONDocument(const QString& path, FileKind kind = FileKind::ProjectDocument) const;
    bool dailyWritesEnabled() const;
    bool requirementCandidatesEnabled() const;
    JsonList readLogLines(const QString& name) const;
    bool syncLockHeld() const;
    QString engineScriptURL(const QString& name) const;

    // Document loads.
    void startLoad(std::function<void()> completion = {});
    bool loading() const { return m_loading; }
    // While a load or a sync status read is being published, one value after
    // the other: a view that shows several of them may wait for
    // publicationFinished and build once.
    bool publishing() const { return m_publishing > 0; }
    const QString& loadedSignature() const { return m_loadedSignature; }
    void clearLoadedSignature() { m_loadedSignature.clear(); }
    const QString& generation() const { return m_generation; }
    bool snapshotCommitted() const { return m_snapshotCommitted; }
    int snapshotBuildCount() const { return m_snapshotBuildCount; }
    int snapshotApplyCount() const { return m_snapshotApplyCount; }
    const Json& completionDocument() const { return m_completionDocument; }
    const std::map<QString, QString>& optimisticCompletions() const { return m_optimisticCompletions; }
    static QString baseDocumentSignature(const WhistleStore& store);

    // What one load builds on the load queue: a scratch store, filled from
    // the documents only when their signature differs from the previous
    // one, the signature it was built for, and whether the documents held
    // still meanwhile (see reload). Never on the main thread.
    struct Snapshot {
        std::unique_ptr<WhistleStore> store;
        QString signature;
        bool consistent = false;
    };
    static Snapshot buildSnapshot(const QString& project, const QString& python, const QString& previousSignature,
                                  const StoreServices& services);
    // Fills this (scratch) store from the project's documents. Never on the
    // main thread.
    void applyDocuments();

    // Whether the course is hidden by the user's course visibility choices.
    bool isCourseHidden(std::optional<std::int64_t> courseID) const;
    // The ids of every hidden course, for work done off the main thread.
    QSet<std::int64_t> hiddenCourseIDs() const;

    // The timetable's documents as the views and the week loading read them.
    // Timetable meetings of courses that are not hidden, worked out once per
    // change of the timetable or of the hidden courses: the day view, today's
    // classes and the week loading all read them on every change.
    const JsonList& visibleMeetings() const { return *sharedVisibleMeetings(); }
    // The same list, for work that outlives the call.
    std::shared_ptr<const JsonList> sharedVisibleMeetings() const;
    // The class sessions while they belong to the confirmed timetable; else {}.
    Json confirmedClassSessions() const;

    // The objects beside the store that work on its documents: the week
    // loading of the schedule page and the timetable import. A live store
    // has them; a scratch store has neither. Main thread.
    WeekLoading& weekLoading() const;
    TimetableImport& timetableImport() const;

    // Course visibility and the grade score import (one engine run each,
    // then a load). Main thread.
    void saveCourseVisibility(const Json& course, bool hidden);
    void chooseGradeCSV(const Json& course);
    void importChosenGradeCSV(const QString& file, const Json& course);

    // Saves the student's grading-category choices for one course's mapping
    // review into grade_mapping_overrides.json, on the load queue, after
    // checking them against the engine's current grade state. Main thread.
    void requestGradeMappingSave(const Json& course, const std::map<QString, QString>& choices, bool syncAfter,
                                 std::function<void(bool)> completion);

    // The requirement read refresh of a build bound to this project folder:
    // the student's switch (the permission file) and the refresh or rollback
    // run. Main thread.
    bool connectionReadAllowed() const;
    void setConnectionReadAllowed(bool enabled);
    void startRequirementReadRefresh(bool rollback, std::function<void(bool)> completion = {});

    // Engine runs.
    // The personal-context module: one request on standard input, one JSON
    // object back (personal_context.h). Blocking; the runner is a copy that
    // background work takes along.
    PersonalContextRunner personalContextRunner() const;
    ReadResult<Json> runPersonalContext(const Json& request) const;
    // Launches a sync process with the given flags after the module path:
    // returns false when it could not be launched. Main thread.
    bool launchSyncProcess(const QStringList& flags, bool full, bool automatic,
                           std::function<void(bool)> completion);
    bool hasSyncProcess() const { return m_processRunning; }

    // The automatic-sync decision of a timer tick, a wake-up or the check
    // three seconds after start: a fast automatic sync when writes are on,
    // setup is done, nothing runs and a snapshot is held.
    void autoSyncIfDue(const QString& source);
    // Starts one engine sync ("--run-source" source "--sync-mode" fast or
    // full). A user-visible run marks the store busy and ends with a message
    // or justSynced; an automatic one changes neither. The completion gets
    // true for a successful run, once. Main thread.
    void startEngineSync(bool full, bool automatic, const QString& source, std::function<void(bool)> completion = {});
    // Re-probes whether the background sync agent is loaded into
    // automaticEnabled, then calls the completion.
    void refreshAutomaticStatus(std::function<void()> completion = {});
    // Re-reads the engine's sync status on the load queue and publishes it
    // into the sync presentation.
    void refreshTaskSourceCoverage();
    // Whether the installed background copy runs another version than this
    // program. Any thread.
    bool isBackgroundCopyOutdated(const Json& config) const;
    // Installs or updates the background agents on a worker thread; one
    // installation at a time (scheduleBusy).
    void updateBackgroundSync(bool enabled);
    // The message of a failed sync: `error`, unless what it holds is a failed
    // switch of the background agents, which says nothing about the syncs.
    OptionalText syncError() const;

    // Completion actions: "complete", "ignore" or "reopen" of one task,
    // shown at once and saved by the engine; the undo bar and its undo.
    // The task is taken by value: callers pass a copy held in one of the
    // lists the action itself rewrites, which a reference would outlive.
    void applyCompletionAction(Json task, QString action, std::function<void(bool)> completion = {});
    void showCompletionToast(const TaskItem& task);
    void undoCompletion(std::function<void(bool)> completion = {});
    const QSet<QString>& queuedReopens() const { return m_queuedReopens; }

    // Rebuilds the activity feed from the notification log, the completion
    // document and the school state's change detection.
    void buildActivityItems(const Json& schoolState);
    // Words the activity rows of the last load again in the interface
    // language (their details carry dates worded per language).
    void rewordActivityItems();
    // The sources of the automatic-sync checks asked so far, in order.
    const QStringList& autoSyncRequests() const { return m_autoSyncRequests; }

    bool hasCoverageTimer() const { return m_timer != nullptr; }
    bool hasWatcherTimer() const { return m_watcherTimer != nullptr; }
    bool hasWakeObserver() const { return m_wakeObserver != nullptr; }
    bool hasDelayedChecks() const { return m_initialAutoSyncCheck || m_delayedExternalCheck; }

Q_SIGNALS:
    void selectedSessionChanged();
    void selectedTaskChanged();
    // A load ended on the main thread (consistent or not); for observers and tests.
    void loadFinished(bool consistent);
    // The values of a load or a sync status read are all published.
    void publicationFinished();
    // A load brought other hidden courses (isCourseHidden answers differently).
    void hiddenCoursesChanged();
    // A load was adopted, in the middle of its publication: what was worked
    // out from the previous documents starts over.
    void documentsAdopted();
    // The program quits: windows go away now, before the quit's last waits.
    void quitting();

private:
    struct ScratchTag {};
    WhistleStore(ScratchTag, const QString& project, const QString& python, const StoreServices& services);
    void startLive();
    void endForQuit();
    static void reload(QString project, QString python, QString previousSignature, QPointer<WhistleStore> live,
                       StoreServices services);
    void applySnapshot(bool consistent, const QString& newSignature, const QString& previousSignature,
                       std::shared_ptr<WhistleStore> scratch);
    // Swaps the scratch store's published state into this one.
    void adoptSnapshot(WhistleStore& scratch);
    template <typename T>
    void adoptPublished(T PublishedState::*field, PublishedState& from, void (WhistleStore::*changed)());
    // Frees what a scratch store holds after its load was published.
    void discardSnapshot(std::shared_ptr<WhistleStore> scratch);
    // Hands the heap pages that freed memory left behind back to the system
    // when a load was adopted, and again once loads have been quiet for a
    // moment after it.
    void releaseHeapAfterLoad(bool adopted);
    void engineExited(bool full, int exitStatus, bool launched, bool automatic, std::function<void(bool)> completion,
                      const QString& output);
    void finishSync(bool full, int exitStatus, bool automatic, std::function<void(bool)> completion,
                    const QString& output);
    // Sync runs and background agents.
    void failSyncLaunch(bool automatic, std::function<void(bool)> completion);
    void checkBackgroundAgent(const QString& label, std::function<void()> completion);
    static void readSyncStatus(const QString& path, QPointer<WhistleStore> store);
    void applySyncStatus(const OptionalDate& lastSuccess, const QString& health, Json details);
    void beginPublication() { ++m_publishing; }
    void endPublication();
    void finishBackgroundInstall();
    void failBackgroundInstall(const OptionalText& message, const OptionalText& reason);
    void finishCompletionAction(const QString& identity, const Json& task, bool ok, std::function<void(bool)> completion);
    void recordActiveDayIfChanged(const OptionalText& oldIdentity, const OptionalText& newIdentity);

    // Parts of the document application.
    void applyPlanLists(Json& schoolState, const Json& dailyQuests);
    // Returns the assessments, classified in the same exchange as the tasks.
    JsonList applyTaskOverlays(JsonList assessments);
    void reconcilePlanLists();
    void applyHistory(const Json& schoolState);
    void applyScanHistory();
    JsonList classifyApplicability(JsonList items) const;
    std::pair<JsonList, JsonList> classifyApplicability(JsonList first, JsonList second) const;
    void applyLocalCompletionState(const QString& identity, const QString& state);
    // Ends of the mapping save and the read refresh.
    void gradeMappingSaved(bool syncAfter, std::function<void(bool)> completion);
    void gradeMappingFailed(std::function<void(bool)> completion);

    // What a scratch store leaves to be freed after its load was published.
    struct SnapshotLeftovers {
        PublishedState state;
        Json completionDocument;
        JsonList activityRows;
        std::vector<Json> documents;
    };

    PublishedState m_state;
    StoreServices m_services;
    QString m_project;
    QString m_python;
    std::shared_ptr<BetaUsageStore> m_usage;
    SyncPresentation* m_syncPresentation = nullptr; // child object
    std::unique_ptr<ExternalConnectionController> m_externalController;
    std::unique_ptr<WeekLoading> m_weekLoading;
    std::unique_ptr<TimetableImport> m_timetableImport;

    std::unique_ptr<SerialQueue> m_loadQueue;
    bool m_loading = false;
    int m_publishing = 0;
    std::vector<std::function<void()>> m_loadCompletions;
    // A load was asked for while one ran (served by the running one).
    bool m_loadRequestedWhileLoading = false;
    QString m_loadedSignature;
    QString m_generation;
    bool m_snapshotCommitted = false;
    int m_snapshotBuildCount = 0;
    int m_snapshotApplyCount = 0;
    std::vector<std::unique_ptr<ClockTimer>> m_retryTimers;
    QTimer* m_heapReleaseTimer = nullptr; // child object, made at the first adopted load
    bool m_heapReleasePending = false;

    Json m_completionDocument = Json::object();
    // Course visibility choices the engine is still recording, by course id,
    // each with the number of its request: the views follow the choice at
    // once, and the load after the engine's answer takes over.
    struct PendingVisibility {
        bool hidden = false;
        int request = 0;
    };
    std::map<std::int64_t, PendingVisibility> m_pendingCourseVisibility;
    mutable std::shared_ptr<const JsonList> m_visibleMeetings;
    void watchVisibleMeetings();
    int m_visibilityRequests = 0;
    void forgetPendingVisibility(std::int64_t courseID, int request);

    JsonList m_activityRows; // the feed rows of the last load, before wording
    // Documents a load has read everything it needs from; a scratch store
    // keeps them so that they are freed after the hand-over, not before it.
    std::vector<Json> m_finishedDocuments;
    std::map<QString, QString> m_optimisticCompletions;
    std::map<QString, std::pair<QString, int>> m_completionPlacements;
    std::unique_ptr<ClockTimer> m_toastDismiss;
    QSet<QString> m_queuedReopens;

    bool m_processRunning = false;
    // The message the last failed switch of the background agents put in
    // `error`, so the sync state can tell it from a failed sync.
    QString m_backgroundInstallMessage;
    std::unique_ptr<ClockTimer> m_timer;
    std::unique_ptr<ClockTimer> m_watcherTimer;
    std::unique_ptr<ClockTimer> m_initialAutoSyncCheck;
    std::unique_ptr<ClockTimer> m_delayedExternalCheck;
    std::unique_ptr<WakeObserver> m_wakeObserver;
    QStringList m_autoSyncRequests;
};

} // namespace fw
