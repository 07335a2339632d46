#pragma once

// The per-user background agent that runs this program with
// "--external-worker" every 30 minutes, so connected platforms keep being
// read while the desktop application is closed. It is written as a systemd
// user service and timer and reloaded only when its bytes change: a later
// connection finds the same units and leaves the service manager alone,
// while a moved program (whose path is in the service) rewrites them.

#include "core/store/store_services.h"
#include "platform/background_agent.h"

#include <QString>

namespace fw {

// Where the agent lives. Under FERNWHISTLE_TESTING=1 its units stay in the
// project's cache folder and its label carries the process identifier, as
// the sync agents' do, so tests never touch the user's real agent.
struct ExternalGradesAgentLayout {
    QString label;
    QString folder;
    QString domain;

    static ExternalGradesAgentLayout forProject(const QString& project);
    QString target() const { return domain + QLatin1Char('/') + label; }
};

inline constexpr int kExternalWorkerIntervalSeconds = 1800;
// How long one run may take before the service manager stops it. The
// worker's own watchdog ends a check after 240 seconds; the margin covers
// its start and the writes it drains afterwards at idle disk priority. A run
// that hangs anyway is stopped, so the timer starts the next one on time.
inline constexpr int kExternalWorkerStartTimeLimitSeconds = 300;

// The agent: the program at `executable` with "--external-worker", every
// 1,800 seconds (first 1,800 seconds after loading), at low priority, for
// at most 300 seconds a run, with
// FERNWHISTLE_HOME naming the project, so the worker checks the project of
// the app that installed it.
AgentDefinition externalGradesAgentDefinition(const ExternalGradesAgentLayout& layout, const QString& executable,
                                              const QString& project);

// Writes and loads the agent; every failure ends it silently. Blocks while
// the service manager runs.
void installExternalGradesAgent(const ExternalRuntime& runtime);

// When the project may be written to, installs the agent on a background
// thread; returns at once and reports nothing.
void ensureExternalGradesAgent(const ExternalRuntime& runtime);

} // namespace fw
