#pragma once

// Installs, re-installs and switches off the two background agents that keep
// a project's documents fresh while the app is closed: the sync agent (the
// installed app copy with --background-sync at the configured hours) and the
// watcher (the engine's fast sync every 120 seconds).

#include "core/json_document.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace fw {

struct AgentDefinition;

// Where the agents and the installed copy live. Under FERNWHISTLE_TESTING=1
// everything stays inside the project's cache folder and the labels carry
// the process identifier, so tests never touch the user's real agents.
struct BackgroundAgentLayout {
    bool testing = false;
    QString syncLabel;
    QString watcherLabel;
    QString agentFolder;
    QString applicationsFolder;
    QString installedCopy;
    QString domain;

    static BackgroundAgentLayout forProject(const QString& project);
    QString target(const QString& label) const { return domain + QLatin1Char('/') + label; }
};

// The hours of the sync agent: "auto_run_hours" when it is an array of
// integers, used as it is; otherwise 9, 15 and 21. The installer refuses a
// list the service manager cannot run (empty, or an hour outside 0 to 23).
QList<int> configuredSyncHours(const Json& config);

AgentDefinition syncAgentDefinition(const BackgroundAgentLayout& layout, const QString& project, const QList<int>& hours);
AgentDefinition watcherAgentDefinition(const BackgroundAgentLayout& layout, const QString& project);

// Runs one service-manager command; throws the "Fernwhistle" error code 2
// when success is required and the command fails, and a platform error when
// the service manager cannot be started.
void runLaunchctl(const QStringList& arguments, bool successRequired);

// Switches the agents on (copying the app to its stable place first) or off,
// and records the result in config.json. Blocks; throws PlatformError. A
// read-only project (the configuration's write gate, or FERNWHISTLE_READ_ONLY
// set to "1") is refused before anything changes, whoever the caller is; so
// are hours or paths the unit files cannot carry.
void installBackgroundSync(bool enabled, const QString& project);

} // namespace fw
