#pragma once

// One isolated source observation run: restores one saved connection in a
// browser that keeps nothing on disk, lets it read the course page once and
// hands what it read to the guarded output, which writes one result
// document. The first of the deadline, the browser's completion or a
// failed sign-in read ends the run; later ones change nothing.

#include "external_observation_output.h"

#include "core/json_document.h"
#include "core/store/store_services.h"
#include "platform/clock.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace fw {

// A running browser of the observation; destroying it stops its loading.
class ObservationBrowser {
public:
    virtual ~ObservationBrowser() = default;
};

struct ObservationCollectorServices {
    // Reads the saved sign-in (no interaction); throws on failure. Called on
    // a worker thread.
    std::function<Json(const QString& account)> readVaultItem;
    // Starts the reading browser with the saved sign-in as seed; `done`
    // receives what it observed (nothing when it read nothing) on the main
    // thread. Nothing when no browser can be made (no display): the run then
    // ends as for a browser that delivered nothing.
    std::function<std::unique_ptr<ObservationBrowser>(const Json& connection, const Json& seed,
                                                      std::function<void(std::optional<Json>)> done)>
        launchBrowser;
    Clock* clock = nullptr;

    // The keychain through the credential broker and the platform browser.
    static ObservationCollectorServices real();
};

// Lines of the observation mode.
inline constexpr const char* kObservationWrittenPrefix = "ISOLATED_SOURCE_OBSERVATION=";
inline constexpr const char* kObservationOutputRefused = "Isolated source observation output refused.\n";
inline constexpr const char* kObservationProfileRefused = "Isolated source observation profile/connection refused.\n";

class ExternalObservationCollector {
public:
    static constexpr std::chrono::seconds kDeadline{90};

    // Validates everything that can be before a browser starts; throws the
    // observation error (or a reading error) when the run is refused.
    ExternalObservationCollector(const QString& connectionID, const QString& profile, ExternalRuntime runtime,
                                 std::function<void(bool)> done, ObservationCollectorServices services);
    ~ExternalObservationCollector();

    void start();

    // The protected folders of a project: its data, cache and logs folders.
    static QStringList protectedFolders(const QString& project);

private:
    void launchBrowser(const Json& item);
    void finish(const std::optional<Json>& observation);

    ExternalRuntime m_runtime;
    std::shared_ptr<ExternalObservationOutput> m_output;
    Json m_connection;
    std::unique_ptr<ObservationBrowser> m_browser;
    std::unique_ptr<ClockTimer> m_deadline;
    bool m_finished = false;
    QDateTime m_startedAt;
    std::function<void(bool)> m_done;
    ObservationCollectorServices m_services;
    Clock& m_clock;
    // Queued blocks hold the collector weakly through this.
    std::shared_ptr<ExternalObservationCollector*> m_self;
};

} // namespace fw
