#pragma once

// The windowless runs of the program for external connections: the
// isolated source observation ("--external-observation-check" with
// "--observation-profile") and the connection controller's worker modes
// ("--external-worker", "--external-check", "--generic-identity-probe",
// "--generic-resume", "--generic-public-connect"). Browsers are GTK ones on
// Qt's GLib event loop; no window of the program's own is shown.

#include "app/program_arguments.h"
#include "external/observation/external_observation_collector.h"

#include "core/store/store_services.h"
#include "platform/clock.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace fw {

// Printed when a worker mode that needs a browser finds no display.
inline constexpr const char* kWorkerNoDisplayLine =
    "Fernwhistle: the external worker needs a graphical display for its platform browser, and none is available.\n";

struct ExternalWorkerServices {
    ExternalRuntime runtime;
    std::function<std::unique_ptr<ExternalConnectionController>(const ExternalRuntime&)> makeController;
    // Whether platform browsers can be made (a display is reachable).
    std::function<bool()> browsersAvailable;
    ObservationCollectorServices observation;
    Clock* clock = nullptr;
    // Ends the run with the status (the process's exit status).
    std::function<void(int status)> exit;
    std::function<void(const QString& text)> writeOutput;
    std::function<void(const QString& text)> writeError;
};

class ExternalWorkerDelegate {
public:
    static constexpr std::chrono::seconds kIdentityProbeWatchdog{60};
    static constexpr std::chrono::seconds kResumeWatchdog{100};
    static constexpr std::chrono::seconds kPublicConnectWatchdog{180};
    static constexpr std::chrono::seconds kCheckWatchdog{240};

    explicit ExternalWorkerDelegate(ExternalWorkerServices services);
    ~ExternalWorkerDelegate();

    // The arguments with the program path first.
    void runExternalWorker(const ProgramArguments& arguments);

    ExternalConnectionController* controller() const { return m_controller.get(); }
    ExternalObservationCollector* observationCollector() const { return m_observationCollector.get(); }

private:
    void runObservation(const ProgramArguments& arguments);
    void terminateApplication();
    void armWatchdog(std::chrono::seconds after);

    ExternalWorkerServices m_services;
    Clock& m_clock;
    std::unique_ptr<ExternalObservationCollector> m_observationCollector;
    std::unique_ptr<ExternalConnectionController> m_controller;
    std::unique_ptr<ClockTimer> m_watchdog;
    bool m_ended = false;
};

// The whole worker process: a windowless event loop, the delegate, and the
// exit status it ends with, once the work it queued has landed. Platform
// browsers are available where the web runtime starts, unless the caller
// says otherwise.
int runExternalWorkerProcess(const ProgramArguments& arguments,
                             std::function<std::unique_ptr<ExternalConnectionController>(const ExternalRuntime&)>
                                 makeController,
                             std::function<bool()> browsersAvailable = {});

} // namespace fw
