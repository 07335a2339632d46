#pragma once

// The services of other subsystems that the central store calls. Each is an
// interface here, so the store (core) never depends on the modules above it;
// the application supplies the real implementations at start-up. The
// defaults below are the least each service must do until its module exists.

#include "core/json_document.h"
#include "core/schedule_file_reading.h"
#include "platform/confirmation_alert.h"
#include "platform/file_chooser.h"
#include "platform/read_error.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace fw {

class AcademicCalendar;
class ChangeEventTimes;
class Clock;
class WakeObserver;

// What one academic source of a sync status showed, for the usage record.
struct BetaCoverageObservation {
    QString sourceKey;
    std::optional<QString> reason;
    bool resolved = false;

    bool operator==(const BetaCoverageObservation&) const = default;
};

// The local beta usage store of the product services. Every recording call
// returns at once on the main thread; the record changes later, on the
// usage queue, inside its file lock.
class BetaUsageStore {
public:
    virtual ~BetaUsageStore() = default;
    virtual void markFirstValueStart(bool existingProfile, bool flag, const QDateTime& time) = 0;
    // kind 0: an active day, 1: a Today open, 2: a primary action, 3: an
    // official-source fallback.
    virtual void recordUsageEvent(int kind, const QDateTime& date, const AcademicCalendar& calendar) = 0;
    // The incident reason of one academic source ("consent_required", ...),
    // or nothing when its lower-cased state codes and the manual-verification
    // flag show no incident.
    virtual std::optional<QString> incidentReason(const QStringList&, bool) const { return std::nullopt; }
    // Applies the coverage observations of one sync status, read at the time.
    virtual void recordSyncEvents(const QList<BetaCoverageObservation>&, const QDateTime&) {}
    // A locked read-modify-write without a change, which republishes the
    // snapshot.
    virtual void update(bool, bool, const QDateTime&) {}
    // The record's own random salt, once a locked operation has read it.
    virtual std::optional<QString> installationSalt() const { return std::nullopt; }
    // A main-window page ("today", "courses", ...) is visible; interaction:
    // the student picked it.
    virtual void recordVisiblePage(const QString&, bool, const QDateTime&, const AcademicCalendar&) {}
    // The Today page is on screen, showing reliable information or not.
    virtual void recordTodayOpen(bool, const QDateTime&, const AcademicCalendar&) {}
    // The application went to the background: the next page seen is new.
    virtual void clearVisiblePage() {}
    // Whether the last published record has its window open at the date.
    virtual bool snapshotInWindow(const QDateTime&) const { return false; }
    virtual bool hasSnapshot() const { return false; }

    // The desktop application's usage store, for views that hold no store;
    // null until the application sets it, and after that store is gone.
    static BetaUsageStore* current();
    static void setCurrent(const std::shared_ptr<BetaUsageStore>& store);
};

// The project folder and the interpreter that connection code runs the engine with.
struct ExternalRuntime {
    QString project;
    QString python;
};

// The connection controller of the external platforms.
class ExternalConnectionController {
public:
    virtual ~ExternalConnectionController() = default;
    // Called with a message of the controller's connection work.
    std::function<void(const QString&)> onChange;
    // The window's modal alert, for the steps that cannot be undone.
    ConfirmationPresenter confirm;
    // Arms the controller's own repeating background check when its runtime
    // allows writes.
    virtual void scheduleBackgroundCheckTimer() = 0;
    virtual void startBackgroundCheck(const std::optional<QString>& connection, bool userRequested,
                                      std::function<void()> completion) = 0;

    // Whether the controller can open a platform's login window. Connecting
    // and what may lead to it (a fresh connection, a generic platform's
    // preparation) are offered only when it can.
    virtual bool opensLoginWindows() const = 0;
    // The actions of the external platform buttons, on the main thread.
    virtual void openExternalConnection(const Json& connection, bool fresh) = 0;
    virtual void disconnectExternalPlatform(const Json& connection) = 0;
    virtual void forgetSavedLogin(const Json& connection) = 0;
    virtual void prepareGenericPlatform(const QString& id) = 0;
    virtual void startFreshExternalConnection(const Json& connection) = 0;
    // Called as the program quits: a sign-in still open or on its way ends
    // as a closed one does; the call returns once the engine has answered,
    // or after a few seconds.
    virtual void cancelSignInForQuit() {}
    // Called as the desktop program starts: a sign-in an earlier run left
    // without an end (it quit or was killed while the engine was still at
    // work on it) ends as a closed one does.
    virtual void endSignInLeftBehind() {}
};

// The requirement document builder of the requirement subsystems.
class RequirementDocumentBuilder {
public:
    virtual ~RequirementDocumentBuilder() = default;
    // The bound candidate root folder, or nothing when the profile does not match.
    virtual std::optional<QString> bindRequirementCandidateProfile(const Json& config, const QString& project,
                                                                   const QStringList& courses) = 0;
    virtual Json buildIsolatedRequirementDocument(const QString& root, const QDateTime& now, bool candidatesOn) = 0;
    virtual Json applyReadRefreshDisplayTransaction(const QString& project, const Json& document,
                                                    const QDateTime& now) = 0;
};

// The requirements document that says a state keeps the requirements from
// being complete.
Json incompleteRequirementDocument(const QString& state);
// The document of a store whose requirement candidates are off.
Json requirementsOffDocument();

// Sources of the sync status document that need the student's attention.
using TaskCoverageSources = std::function<JsonList(const Json& details, std::optional<std::int64_t> course,
                                                   const QDateTime& now)>;

// What a live store is built with. Every member has a working default.
struct StoreServices {
    // Command-line arguments of the process, the program path first.
    std::optional<QStringList> arguments;
    Clock* clock = nullptr; // Clock::current() when null
    std::function<std::shared_ptr<BetaUsageStore>(const QString& directory, const QString& version,
                                                  const QString& build)>
        makeUsageStore;
    std::function<std::unique_ptr<ExternalConnectionController>(const ExternalRuntime&)> makeController;
    std::shared_ptr<RequirementDocumentBuilder> requirements;
    TaskCoverageSources taskCoverageSources;
    // Observes the computer waking from sleep; the handler runs on the main thread.
    std::function<std::unique_ptr<WakeObserver>(std::function<void()>)> observeWake;
    // The modal file panel of the grade score and timetable imports. Left
    // empty there is no panel, which counts as a cancelled choice.
    FileChooser chooseFile;
    // The modal alert of the steps that cannot be undone: the connection
    // controller's, and a confirmation that would empty the saved
    // timetable. Left empty there is no alert, which counts as cancelled.
    ConfirmationPresenter confirm;
    // Reads a timetable picture or PDF into positioned text items (see
    // schedule_file_reading.h). Called on a worker thread. Left empty, every
    // file counts as unreadable.
    std::function<ReadResult<ScheduleFileReading>(const QString& path, ScheduleReadMode mode)> readScheduleFile;
    // Switches the background agents on or off for the project (the
    // application's installer); blocks, and throws PlatformError on failure.
    // Called on a worker thread. Left empty, an installation ends as a quiet
    // failure: nothing is installed and no message is shown.
    std::function<void(bool enabled, const QString& project)> installBackgroundSync;
    // Answers one request of the engine's personal-context module (the
    // load's applicability classification) in place of running the module;
    // nothing means the exchange failed. Left empty, the module is run.
    // Called on the load queue.
    std::function<std::optional<Json>(const Json& request)> personalContext;
    // When each detected change was first seen, kept across the loads of
    // one running store (its scratch stores share it).
    std::shared_ptr<ChangeEventTimes> changeEventTimes;

    // Fills every empty member with its default.
    StoreServices withDefaults() const;
};

// The defaults, exposed for tests and for modules that wrap them.
std::shared_ptr<BetaUsageStore> makeInactiveUsageStore();
std::unique_ptr<ExternalConnectionController> makeInactiveController();
std::shared_ptr<RequirementDocumentBuilder> makeMinimalRequirementBuilder();
JsonList defaultTaskCoverageSources(const Json& details, std::optional<std::int64_t> course, const QDateTime& now);

} // namespace fw
