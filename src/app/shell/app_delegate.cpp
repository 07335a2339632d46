/*
 * Brings the desktop application up and connects its long-lived parts. finishLaunching builds the
 * store first, then the URL opener, the product services, the QML engine and the window, because
 * the later parts take the store as input; last it runs the actions that launch flags ask for.
 * While the program runs, the delegate watches the window's input and the application's activation
 * to record usage, and saves the window frame on close and quit. Self-checks started by flags end
 * through endSelfCheck, which prints their result and sets the exit status.
 */
#include "app_delegate.h"

#include "app/connection_controller_factory.h"

#include "core/assign_if_changed.h"

#include "gated_url_opener.h"
#include "launch_decisions.h"
#include "main_window.h"
#include "product_services_launch.h"
#include "shell_model.h"
#include "view_snapshot.h"
#include "window_frame.h"

#include "app/background_sync_installer.h"
#include "core/academic_calendar.h"
#include "core/bundle_flag.h"
#include "core/store/whistle_store.h"
#include "core/ui_language_preference.h"
#include "platform/clock.h"
#include "platform/serial_queue.h"
#include "product/beta_usage_store.h"
#include "requirements/documents/requirement_document_builder.h"
#include "ui/main/views/main_view.h"
#include "platform/limited_child.h"
#include "schedule/limited_reading.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QQmlApplicationEngine>
#include <QProcessEnvironment>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QWheelEvent>
#include <cstdio>

namespace fw {

AppDelegate::AppDelegate(ProgramArguments arguments, QObject* parent)
    : QObject(parent), m_arguments(std::move(arguments))
{
}

AppDelegate::~AppDelegate()
{
    // Released while the store it was built on still exists: the store is a child object, deleted
    // by QObject's destructor after this body and the members are done.
    m_products.reset();
    if (m_window)
        m_window->removeEventFilter(this);
    // The installed opener is a plain pointer to m_urlOpener, so it is withdrawn before that
    // member is destroyed.
    if (m_urlOpener)
        UrlOpener::install(nullptr);
}

// Returns false when the main window could not be made; the event filter, activation handling and
// launch flags are then not set up. The order of the steps matters, as noted at each of them.
bool AppDelegate::finishLaunching()
{
    StoreServices services;
    services.arguments = m_arguments.all();
    // Throws the installer's own errors, which the store shows the student.
    services.installBackgroundSync = installBackgroundSync;
    services.makeController = makeExternalConnectionController;
    // A timetable from outside is read in a limited child of this program.
    services.readScheduleFile = [](const QString& path, ScheduleReadMode mode) {
        return readScheduleFileInChild(runningProgram(), path, mode, limitedReaderLimits(scheduleReader(mode)));
    };
    services.makeUsageStore = makeBetaUsageStore;
    services.requirements = makeRequirementDocumentBuilder();
    // The services are complete by this point because the store takes them in its constructor.
    m_store = new WhistleStore(services, this);
    // Before the windows go away at the quit, so the frame kept is the one
    // on screen.
    connect(m_store, &WhistleStore::quitting, this, [this] { saveWindowFrame(); });
    // Views that hold no store (the Today page's official-source link) record through it.
    BetaUsageStore::setCurrent(m_store->usageStore());
    // The gate asks the store at the time of the call, so a change in dailyWritesEnabled takes
    // effect at once. A store that is already gone counts as "not enabled".
    m_urlOpener = std::make_unique<GatedUrlOpener>([store = QPointer<WhistleStore>(m_store)] {
        return store && store->dailyWritesEnabled();
    });
    UrlOpener::install(m_urlOpener.get());

    // The statistics and announcement clients exist before the window,
    // whose views show their controls only while they run.
    m_products = std::make_unique<ProductServicesLaunch>(*m_store);

    const bool studentFacing = bundleFlag("FernwhistleStudentFacing");
    m_engine = std::make_unique<QQmlApplicationEngine>();
    const MainWindowParts parts =
        loadMainWindow(*m_engine, *m_store, UILanguagePreference::shared(), studentFacing, this);
    m_shell = parts.shell;
    m_mainView = parts.mainView;
    m_firstRun = parts.firstRun;
    // Queued, so the quit runs from the event loop after the handler that asked for it has
    // returned, not in the middle of a QML call.
    connect(m_shell, &ShellModel::quitRequested, qApp, &QGuiApplication::quit, Qt::QueuedConnection);
    m_window = parts.window;
    if (!m_window)
        return false;

    // The frame is remembered only where the project may be written to.
    m_autosaveFrame = m_store->dailyWritesEnabled();
    // Done before show(), so the window appears in its place instead of jumping there.
    restoreWindowFrame();
    connect(qApp, &QGuiApplication::aboutToQuit, this, [this] {
        // A timetable still being read is abandoned, not waited out.
        stopLimitedChildren();
        // Usage writes queued before the quit reach the disk before the
        // process ends.
        betaUsageQueue().waitForIdle();
    });
    m_window->installEventFilter(this);
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &AppDelegate::handleApplicationStateChange);
    // Follows activations from here on, after the page usage above.
    m_products->startWithWindow(m_window);
    startLaunchFlagChecks();
    return true;
}

void AppDelegate::startLaunchFlagChecks()
{
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // More than one flag may be given; their actions are started in the order of the returned
    // list.
    for (const LaunchFlagAction action : launchFlagActions(m_arguments, environment, m_store->dailyWritesEnabled())) {
        switch (action) {
        case LaunchFlagAction::CredentialAuthorize:
            // The model is handed over through the callback and kept in m_credentialRecovery. If
            // the delegate is gone by then, the model is dropped.
            runCredentialRecoveryAction(*m_store, m_engine.get(), ExternalCredentialRecovery::realServices(),
                                        [self = QPointer<AppDelegate>(this)](auto model) {
                                            if (self)
                                                self->m_credentialRecovery = std::move(model);
                                        });
            break;
        case LaunchFlagAction::ExternalConnect:
            // A flag without a value is passed on as an empty string.
            runExternalConnectAction(*m_store, m_arguments.value(QStringLiteral("--external-connect")).value_or(QString()));
            break;
        case LaunchFlagAction::UICheck:
            m_uiCheckDelay = m_store->clock().schedule(std::chrono::milliseconds(500), false,
                                                       [this] { startUISelfCheck(); });
            break;
        case LaunchFlagAction::ConnectCheck: {
            FirstRunConnectionCheck::Hooks hooks;
            hooks.removeBackgroundJobs = [](const QString& project) { installBackgroundSync(false, project); };
            hooks.finish = endSelfCheck;
            m_connectCheck = std::make_unique<FirstRunConnectionCheck>(*m_store, environment, std::move(hooks));
            m_connectCheck->start();
            break;
        }
        case LaunchFlagAction::TestRefresh:
            runFastRefreshCheck(*m_store, endSelfCheck);
            break;
        }
    }
}

void AppDelegate::startUISelfCheck()
{
    // The pages are rendered over freshly reloaded documents, so that a
    // configured project never renders before its first load has landed.
    QPointer<AppDelegate> self(this);
    // Both callbacks test the delegate again, since it may be destroyed between the start of the
    // load and the moment they run. A snapshot asked for after that counts as failed.
    m_store->startLoad([self] {
        if (self)
            runUISelfCheck(*self->m_store, QProcessEnvironment::systemEnvironment(),
                           [self](const QString& path, QSize size) { return self && self->renderViewSnapshot(path, size); },
                           endSelfCheck);
    });
}

bool AppDelegate::renderViewSnapshot(const QString& path, QSize size)
{
    // Made at the first snapshot and reused for the following ones. The result is false both when
    // the renderer is not usable and when rendering fails.
    if (!m_snapshot)
        m_snapshot = std::make_unique<ViewSnapshotRenderer>(*m_store);
    return m_snapshot->isValid() && m_snapshot->render(path, size);
}

// Either text may be empty and is then skipped. The result goes to standard output and the failure
// to standard error, both flushed at once so that a reader on a pipe gets them before the process
// ends.
void AppDelegate::endSelfCheck(const SelfCheckEnd& end)
{
    if (!end.resultLine.isEmpty()) {
        std::fputs((end.resultLine + QLatin1Char('\n')).toUtf8().constData(), stdout);
        std::fflush(stdout);
    }
    if (!end.failure.isEmpty()) {
        std::fputs((end.failure + QLatin1Char('\n')).toUtf8().constData(), stderr);
        std::fflush(stderr);
    }
    // Queued, so that a check that ends during launch still ends the run
    // loop that starts right after it.
    const int status = end.status;
    // quit() stands for status 0; any other status has to go through exit() to become the return
    // value of the event loop.
    QTimer::singleShot(0, qApp, [status] {
        if (status == 0)
            QCoreApplication::quit();
        else
            QCoreApplication::exit(status);
    });
}

void AppDelegate::restoreWindowFrame()
{
    std::optional<QRect> saved;
    // Without autosave the frame stays unset, and the geometry is worked out from the screens and
    // the default size alone.
    if (m_autosaveFrame)
        saved = readSavedWindowFrame(QSettings(), QLatin1String(kWindowAutosaveName));
    QList<QRect> areas;
    // The available area leaves out panels and docks, where the system reports them.
    for (const QScreen* screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    const QScreen* screen = m_window->screen();
    // A window without a screen gives an empty rectangle here, so restoredWindowFrame has to cope
    // with one.
    const QRect defaultArea = screen ? screen->availableGeometry() : QRect();
    m_window->setGeometry(restoredWindowFrame(saved, areas, defaultArea, kDefaultWindowSize, m_window->minimumSize()));
}

// Runs on the window's close event and on the store's quitting signal. When both happen the later
// call overwrites the same key.
void AppDelegate::saveWindowFrame()
{
    if (!m_autosaveFrame || !m_window)
        return;
    QSettings settings;
    settings.setValue(QLatin1String(kWindowAutosaveName), m_window->geometry());
}

void AppDelegate::handleApplicationStateChange(Qt::ApplicationState state)
{
    // Inactive, hidden and suspended are treated alike. Clearing the visible page here is what
    // lets the recordPageUsage call on return count the page anew.
    if (state != Qt::ApplicationActive) {
        // Coming back on the Today page counts as a new Today open.
        if (BetaUsageStore* usage = m_store->usage())
            usage->clearVisiblePage();
        return;
    }
    if (m_mainView)
        m_mainView->frame()->recordPageUsage(false);
}

// Sees events before the window does. The frame is saved on Close, while the window still has its
// geometry, and the event then continues as usual.
bool AppDelegate::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::Wheel)
            handleMonitoredEvent(event);
        else if (event->type() == QEvent::Close)
            saveWindowFrame();
    }
    return false; // never swallow input
}

// Records at most one event for a run of input on the same calendar day. The casts below rely on
// eventFilter passing on just mouse presses and wheel events.
void AppDelegate::handleMonitoredEvent(QEvent* event)
{
    QPointF location;
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Other mouse buttons do not count as activity, while a wheel event goes on to the checks
        // below.
        if (mouse->button() != Qt::LeftButton)
            return;
        location = mouse->position();
    } else {
        location = static_cast<QWheelEvent*>(event)->position();
    }
    BetaUsageStore* usage = m_store->usage();
    ActiveDayEvent active;
    active.inMainWindow = true;
    active.hasDataError = m_store->dataError().has_value();
    active.generation = m_store->generation();
    active.page = m_store->page();
    // Position and window height are both in the window's own device-independent units, so they
    // can be compared directly.
    active.location = location;
    active.contentHeight = m_window->height();
    active.setupNeeded = m_store->setupNeeded();
    // Read once, so the usage window check, the day key and the recorded time refer to the same
    // moment, even around midnight.
    const QDateTime now = m_store->clock().now();
    // Without a usage store both flags are false, and the check below returns before the pointer
    // is used.
    active.hasUsageSnapshot = usage && usage->hasSnapshot();
    active.nowInUsageWindow = usage && usage->snapshotInWindow(now);
    if (!usage || !countsAsActiveDay(active))
        return;
    const AcademicCalendar calendar = AcademicCalendar::forClock(m_store->clock());
    const QString day = calendarDayKey(now, calendar);
    // Comes after countsAsActiveDay, so input that does not count cannot use up the day. A click
    // at 09:00 and a scroll at 15:00 with the same day key give one event; the first counting
    // input under a new key gives the next.
    if (!assignIfChanged(m_lastActiveDay, day))
        return;
    usage->recordUsageEvent(0, now, calendar);
}

} // namespace fw
