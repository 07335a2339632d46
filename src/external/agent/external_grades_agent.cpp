/*
 * Builds the description of a periodic background worker, writes it as a service and a timer unit,
 * and has the service manager load them. ensureExternalGradesAgent checks the write gate on the
 * caller's thread and hands the rest to a background queue. There the layout gives names and
 * folder, the definition gives the unit bytes, and the manager is called only after both files
 * were written.
 */
#include "external_grades_agent.h"

#include "core/write_gate.h"
#include "platform/agent_manager.h"
#include "platform/bundle.h"
#include "platform/bounded_file.h"
#include "platform/secure_file.h"
#include "platform/serial_queue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <unistd.h>

namespace fw {
namespace {

const QString kDefaultIdentifier = QStringLiteral("local.fernwhistle.desktop");

bool testingLayout()
{
    return qgetenv("FERNWHISTLE_TESTING") == "1";
}

// The file holds exactly these bytes already.
bool holds(const QString& path, const QByteArray& bytes)
{
    // A failed read counts as different, so a missing unit leads to writing.
    const BoundedRead read = readBoundedFile(path, FileKind::ConfigDocument);
    return read.ok() && read.bytes() == bytes;
}

} // namespace

ExternalGradesAgentLayout ExternalGradesAgentLayout::forProject(const QString& project)
{
    QString identifier = Bundle::infoString("CFBundleIdentifier");
    if (identifier.isEmpty())
        identifier = kDefaultIdentifier;
    ExternalGradesAgentLayout layout;
    layout.label = identifier + QStringLiteral(".external-grades");
    if (testingLayout()) {
        // The process identifier keeps test runs apart: process 4321 gets a label ending in
        // ".external-grades.test.4321".
        layout.label += QStringLiteral(".test.") + QString::number(QCoreApplication::applicationPid());
        layout.folder = project + QStringLiteral("/cache/LaunchAgents");
    } else {
        layout.folder = userAgentFolder();
    }
    // User 1000 gets the domain "gui/1000", and target() then appends a slash and the label.
    layout.domain = QStringLiteral("gui/") + QString::number(::getuid());
    return layout;
}

AgentDefinition externalGradesAgentDefinition(const ExternalGradesAgentLayout& layout, const QString& executable,
                                              const QString& project)
{
    AgentDefinition agent;
    agent.label = layout.label;
    agent.programArguments = {executable, QStringLiteral("--external-worker")};
    agent.intervalSeconds = kExternalWorkerIntervalSeconds;
    agent.runAtLoad = false;
    agent.processType = QStringLiteral("Background");
    agent.startTimeLimitSeconds = kExternalWorkerStartTimeLimitSeconds;
    agent.environment.insert(QStringLiteral("FERNWHISTLE_HOME"), project);
    // The service manager starts the worker, not this process, so the testing mark has to travel
    // in the unit.
    if (testingLayout())
        agent.environment.insert(QStringLiteral("FERNWHISTLE_TESTING"), QStringLiteral("1"));
    return agent;
}

void installExternalGradesAgent(const ExternalRuntime& runtime)
{
    const QString executable = QCoreApplication::applicationFilePath();
    if (executable.isEmpty())
        return;
    // The path goes into the unit's bytes, so it is made absolute and clean: "/a/b/../c" and
    // "/a/c" give the same unit and cause no reload.
    const QString project = QDir::cleanPath(QFileInfo(runtime.project).absoluteFilePath());
    const ExternalGradesAgentLayout layout = ExternalGradesAgentLayout::forProject(project);
    if (!createMissingPrivateFolders(layout.folder))
        return;
    const auto units = agentUnits(externalGradesAgentDefinition(layout, executable, project));
    const auto* written = std::get_if<AgentUnits>(&units);
    if (!written)
        return;

    const QString service = layout.folder + QLatin1Char('/') + serviceUnitName(layout.label);
    const QString timer = layout.folder + QLatin1Char('/') + timerUnitName(layout.label);
    // Both units must match; if one differs, both are written again.
    if (holds(service, written->service) && holds(timer, written->timer))
        return;
    if (!writeFileAtomically(service, written->service) || !writeFileAtomically(timer, written->timer))
        return;

    // Unload a copy loaded earlier, then load the new one; the exit statuses
    // are not looked at, but a service manager that cannot be started ends
    // the installation there.
    AgentManager& manager = AgentManager::current();
    if (!manager.run({QStringLiteral("bootout"), layout.target()}))
        return;
    if (!manager.run({QStringLiteral("enable"), layout.target()}))
        return;
    manager.run({QStringLiteral("bootstrap"), layout.domain, service});
}

void ensureExternalGradesAgent(const ExternalRuntime& runtime)
{
    if (!dailyWritesEnabled(runtime.project))
        return;
    // The runtime is copied into the task, which may run after the caller's own object is gone.
    runOnGlobalQueue([runtime] { installExternalGradesAgent(runtime); });
}

} // namespace fw
