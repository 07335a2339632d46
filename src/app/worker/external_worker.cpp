/*
 * Runs one windowless job per process and turns its end into an exit status. The process function
 * builds the services and the event loop, then queues the delegate, which picks either the
 * observation or one controller mode from the arguments. Controller modes need a display and run
 * under a watchdog; the observation takes a separate path without either. The ways to end share
 * m_ended, so a late completion or timeout cannot report a second status. After the loop, the
 * delegate goes first, then the web processes, then the queued work is finished.
 */
#include "external_worker.h"

#include "app/observation_request.h"
#include "core/engine/engine_environment.h"
#include "core/project_home.h"
#include "core/store/external_worker_operations.h"
#include "external/agent/external_grades_agent.h"
#include "external/browser/web_runtime.h"
#include "platform/bundle.h"
#include "platform/serial_queue.h"

#include <QCoreApplication>

#include <cstdio>

namespace fw {

// The agent's time limit leaves the check its whole watchdog and a margin.
static_assert(ExternalWorkerDelegate::kCheckWatchdog.count() + 60 <= kExternalWorkerStartTimeLimitSeconds);

namespace {

void writeTo(FILE* stream, const QString& text)
{
    // The flush sends the text out at once, since standard output into a pipe is otherwise held
    // back until its buffer fills.
    std::fputs(text.toUtf8().constData(), stream);
    std::fflush(stream);
}

} // namespace

// The clock is looked up in m_services, not in the parameter, which has been moved from by then.
// This relies on m_services being declared before m_clock.
ExternalWorkerDelegate::ExternalWorkerDelegate(ExternalWorkerServices services)
    : m_services(std::move(services)), m_clock(m_services.clock ? *m_services.clock : Clock::current())
{
    // Without a clock of its own, the observation shares the one that drives the watchdog.
    if (!m_services.observation.clock)
        m_services.observation.clock = &m_clock;
}

ExternalWorkerDelegate::~ExternalWorkerDelegate() = default;

void ExternalWorkerDelegate::runExternalWorker(const ProgramArguments& arguments)
{
    if (arguments.contains(QStringLiteral("--external-observation-check")))
        return runObservation(arguments);

    // Every controller mode may open a platform browser: without a display
    // it ends before any lock is taken or the engine is asked anything.
    if (!m_services.browsersAvailable()) {
        m_services.writeError(QString::fromUtf8(kWorkerNoDisplayLine));
        m_ended = true;
        m_services.exit(1);
        return;
    }

    m_controller = m_services.makeController(m_services.runtime);
    // The callback holds its own copy of the writer, so it does not reach back into the delegate.
    const auto write = m_services.writeOutput;
    m_controller->onChange = [write](const QString& text) { write(text + QLatin1Char('\n')); };
    // Null when the controller does not offer the generic operations; that matters only if a
    // generic mode is asked for, which then ends the run with status 0.
    auto* generic = dynamic_cast<ExternalWorkerOperations*>(m_controller.get());
    const auto terminate = [this] { terminateApplication(); };

    struct GenericMode {
        const char* option;
        std::chrono::seconds watchdog;
        void (ExternalWorkerOperations::*run)(const QString&, std::function<void()>);
    };
    const GenericMode modes[] = {
        {"--generic-identity-probe", kIdentityProbeWatchdog, &ExternalWorkerOperations::runGenericIdentityProbe},
        {"--generic-resume", kResumeWatchdog, &ExternalWorkerOperations::resumePendingConnectionOrQuit},
        {"--generic-public-connect", kPublicConnectWatchdog, &ExternalWorkerOperations::prepareGenericConnectionForWorker},
    };
    // Table order decides when several options are given: with both a probe and a resume value,
    // only the probe runs. If none applies, control falls through to the background check.
    for (const GenericMode& mode : modes) {
        // An option without a value after it does not apply.
        const auto id = arguments.value(QString::fromLatin1(mode.option));
        if (!id)
            continue;
        // Armed before the work starts, so that work which finishes at once finds the timer and
        // drops it in terminateApplication.
        armWatchdog(mode.watchdog);
        if (!generic)
            return terminateApplication();
        (generic->*mode.run)(*id, terminate);
        return;
    }

    armWatchdog(kCheckWatchdog);
    const bool userRequested = !arguments.contains(QStringLiteral("--noninteractive"));
    m_controller->startBackgroundCheck(arguments.value(QStringLiteral("--external-check")), userRequested, terminate);
}

void ExternalWorkerDelegate::runObservation(const ProgramArguments& arguments)
{
    const auto request = parseObservationRequest(arguments.all().mid(1));
    try {
        // An unreadable request is thrown into the same handler as a collector that refuses
        // construction, so both print the refusal line and end with 64. Starting happens after the
        // try block, outside that handler.
        if (!request)
            throwObservationError(1);
        m_observationCollector = std::make_unique<ExternalObservationCollector>(
            request->connectionID, request->profile, m_services.runtime,
            [this](bool success) {
                // Only the first result counts; later ones must not change the status already
                // given.
                if (m_ended)
                    return;
                m_ended = true;
                m_services.exit(success ? 0 : 1);
            },
            m_services.observation);
    } catch (...) {
        m_services.writeError(QString::fromLatin1(kObservationProfileRefused));
        m_ended = true;
        m_services.exit(64);
        return;
    }
    m_observationCollector->start();
}

void ExternalWorkerDelegate::terminateApplication()
{
    // Reached from both the finished work and the watchdog, whichever comes first. Both end with
    // status 0, so a probe cut off after 60 seconds exits like a completed one.
    if (m_ended)
        return;
    m_ended = true;
    m_watchdog.reset();
    m_services.exit(0);
}

void ExternalWorkerDelegate::armWatchdog(std::chrono::seconds after)
{
    m_watchdog = m_clock.schedule(after, false, [this] { terminateApplication(); });
}

int runExternalWorkerProcess(const ProgramArguments& arguments,
                             std::function<std::unique_ptr<ExternalConnectionController>(const ExternalRuntime&)>
                                 makeController,
                             std::function<bool()> browsersAvailable)
{
    // QCoreApplication keeps referring to argc and argv for as long as it lives, so they are
    // static. The real arguments reach the delegate separately.
    static int argc = 1;
    static char programName[] = "Fernwhistle";
    static char* argv[] = {programName, nullptr};
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Fernwhistle"));
    QCoreApplication::setOrganizationName(QStringLiteral("Fernwhistle"));

    ExternalWorkerServices services;
    services.runtime = ExternalRuntime{resolveProjectHome(), bundledInterpreterPath(Bundle::resourcesPath())};
    services.makeController = std::move(makeController);
    services.browsersAvailable = browsersAvailable ? std::move(browsersAvailable) : [] { return ensureWebRuntime(); };
    services.observation = ObservationCollectorServices::real();
    services.exit = [](int status) { QCoreApplication::exit(status); };
    services.writeOutput = [](const QString& text) { writeTo(stdout, text); };
    services.writeError = [](const QString& text) { writeTo(stderr, text); };

    int status = 0;
    {
        // The inner block destroys the delegate, with its controller and collector, while the
        // application object still exists and before the web processes are ended.
        ExternalWorkerDelegate delegate(std::move(services));
        // Queued so that it runs inside exec(): a call to QCoreApplication::exit before the loop
        // starts has no effect, and an early refusal, such as a missing display, would leave the
        // process waiting forever.
        QMetaObject::invokeMethod(&app, [&delegate, &arguments] { delegate.runExternalWorker(arguments); },
                                  Qt::QueuedConnection);
        status = QCoreApplication::exec();
    }
    // The browsers are gone; so are the web engine's processes before the
    // run ends, a page busy in a script among them.
    endWebProcesses();
    // The result line is out, but diagnostics and usage records may still be
    // on their way to a slow disk: they land before the run ends.
    return finishQueuedWork(status);
}

} // namespace fw
