#include "background_sync_installer.h"

#include "core/config_file.h"
#include "core/json_document.h"
#include "core/platform_error.h"
#include "core/project_documents.h"
#include "platform/agent_manager.h"
#include "platform/background_agent.h"
#include "platform/bundle.h"
#include "platform/property_list.h"
#include "platform/secure_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUuid>
#include <unistd.h>

namespace fw {
namespace {

const QString kBetaIdentifier = QStringLiteral("local.fernwhistle.beta");
const QString kFileErrorDomain = QStringLiteral("NSCocoaErrorDomain");

[[noreturn]] void throwFileError(const QString& message)
{
    throw makeNSError(kFileErrorDomain, 512, message);
}

PlatformError launchAgentError()
{
    return makeNSError(QStringLiteral("Fernwhistle"), 2, QStringLiteral("后台扫描未能启用，请在设置中重新开启。"));
}

PlatformError occupiedPlaceError()
{
    return makeNSError(QStringLiteral("Fernwhistle"), 3, QStringLiteral("应用安装位置已有其他文件，未覆盖。"));
}

Json readConfiguration(const QString& project)
{
    const auto config = readJSONDocument(documentURL(project, QStringLiteral("config.json")));
    // A top-level value that is not an object would leave us writing back a
    // partial configuration: treat it like an unreadable file.
    if (!config)
        throwFileError(QStringLiteral("无法读取项目配置 config.json。"));
    return *config;
}

void writeConfiguration(const QString& project, const Json& config)
{
    if (!writeConfigFile(project, config))
        throwFileError(QStringLiteral("无法写入项目配置 config.json。"));
}

void makeFolder(const QString& path)
{
    if (!QDir().mkpath(path))
        throwFileError(QStringLiteral("无法创建文件夹：") + path);
}

void removeIfPresent(const QString& path)
{
    const QFileInfo info(path);
    if ((info.exists() || info.isSymLink()) && !QFile::remove(path))
        throwFileError(QStringLiteral("无法删除文件：") + path);
}

// A copy that keeps symbolic links as links (the bundle's Runtime is one)
// and file modes, by the system's own copy tool.
void copyBundle(const QString& from, const QString& to)
{
    QProcess copy;
    copy.setProgram(QStringLiteral("/bin/cp"));
    copy.setArguments({QStringLiteral("-a"), QStringLiteral("--"), from, to});
    copy.setStandardOutputFile(QProcess::nullDevice());
    copy.setStandardErrorFile(QProcess::nullDevice());
    copy.start();
    if (!copy.waitForStarted() || !copy.waitForFinished(-1) || copy.exitStatus() != QProcess::NormalExit || copy.exitCode() != 0)
        throwFileError(QStringLiteral("无法复制应用到：") + to);
}

bool sameLocation(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

void installApplicationCopy(const BackgroundAgentLayout& layout, const QString& project)
{
    const QString running = Bundle::rootPath();
    if (sameLocation(running, layout.installedCopy))
        return;
    const QFileInfo existing(layout.installedCopy);
    if (existing.exists() || existing.isSymLink()) {
        const auto info = readPropertyListFile(layout.installedCopy + QStringLiteral("/Resources/Info.plist"));
        const bool isBeta = info && info->is_object() && stringValue(*info, "CFBundleIdentifier") == kBetaIdentifier;
        if (!isBeta)
            throw occupiedPlaceError();
        makeFolder(project + QStringLiteral("/cache"));
        const QString kept = project + QStringLiteral("/cache/PreviousBeta-")
            + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".app");
        if (!QDir().rename(layout.installedCopy, kept)) {
            copyBundle(layout.installedCopy, kept);
            if (!QDir(layout.installedCopy).removeRecursively())
                throwFileError(QStringLiteral("无法移走旧的应用副本。"));
        }
    }
    copyBundle(running, layout.installedCopy);
}

void writeAgent(const BackgroundAgentLayout& layout, const AgentDefinition& agent)
{
    const QString base = layout.agentFolder + QLatin1Char('/');
    if (!writeFileAtomically(base + serviceUnitName(agent.label), serviceUnitText(agent))
        || !writeFileAtomically(base + timerUnitName(agent.label), timerUnitText(agent)))
        throwFileError(QStringLiteral("无法写入后台任务文件。"));
}

void registerAgent(const BackgroundAgentLayout& layout, const QString& label)
{
    runLaunchctl({QStringLiteral("bootout"), layout.target(label)}, false);
    runLaunchctl({QStringLiteral("enable"), layout.target(label)}, true);
    runLaunchctl({QStringLiteral("bootstrap"), layout.domain, layout.agentFolder + QLatin1Char('/') + serviceUnitName(label)}, true);
}

void removeAgentFiles(const BackgroundAgentLayout& layout, const QString& label)
{
    removeIfPresent(layout.agentFolder + QLatin1Char('/') + serviceUnitName(label));
    removeIfPresent(layout.agentFolder + QLatin1Char('/') + timerUnitName(label));
}

QMap<QString, QString> syncEnvironment(const BackgroundAgentLayout& layout, const QString& project)
{
    QMap<QString, QString> environment{{QStringLiteral("FERNWHISTLE_HOME"), project}};
    if (layout.testing)
        environment.insert(QStringLiteral("FERNWHISTLE_TESTING"), QStringLiteral("1"));
    return environment;
}

} // namespace

BackgroundAgentLayout BackgroundAgentLayout::forProject(const QString& project)
{
    BackgroundAgentLayout layout;
    layout.testing = qgetenv("FERNWHISTLE_TESTING") == "1";
    layout.syncLabel = layout.testing
        ? QStringLiteral("local.fernwhistle.beta.test.") + QString::number(QCoreApplication::applicationPid())
        : QStringLiteral("local.fernwhistle.beta.sync");
    layout.watcherLabel = layout.syncLabel + QStringLiteral(".watcher");
    const QString home = QDir::homePath();
    layout.agentFolder = layout.testing ? project + QStringLiteral("/cache/LaunchAgents")
                                        : userAgentFolder();
    layout.applicationsFolder = layout.testing ? project + QStringLiteral("/cache/Applications")
                                               : home + QStringLiteral("/.local/lib");
    layout.installedCopy = layout.applicationsFolder + QStringLiteral("/fernwhistle");
    layout.domain = QStringLiteral("gui/") + QString::number(::getuid());
    return layout;
}

QList<int> configuredSyncHours(const Json& config)
{
    const QList<int> fallback{9, 15, 21};
    const Json* hours = member(config, "auto_run_hours");
    if (!hours || !hours->is_array())
        return fallback;
    QList<int> result;
    for (const auto& hour : *hours) {
        const auto value = strictIntValue(&hour);
        if (!value || *value < INT_MIN || *value > INT_MAX)
            return fallback;
        result.append(static_cast<int>(*value));
    }
    return result;
}

AgentDefinition syncAgentDefinition(const BackgroundAgentLayout& layout, const QString& project, const QList<int>& hours)
{
    AgentDefinition agent;
    agent.label = layout.syncLabel;
    agent.programArguments = {layout.installedCopy + QStringLiteral("/Fernwhistle"), QStringLiteral("--background-sync")};
    agent.calendarHours = hours;
    agent.environment = syncEnvironment(layout, project);
    agent.workingDirectory = project;
    agent.processType = QStringLiteral("Background");
    agent.standardOutPath = project + QStringLiteral("/logs/auto.stdout.log");
    agent.standardErrorPath = project + QStringLiteral("/logs/auto.stderr.log");
    return agent;
}

AgentDefinition watcherAgentDefinition(const BackgroundAgentLayout& layout, const QString& project)
{
    const QString resources = layout.installedCopy + QStringLiteral("/Resources");
    AgentDefinition agent;
    agent.label = layout.watcherLabel;
    agent.programArguments = {resources + QStringLiteral("/Runtime/bin/python3"), QStringLiteral("-B"), QStringLiteral("-s"),
                              resources + QStringLiteral("/engine/engine.pyc"), QStringLiteral("--sync-mode"),
                              QStringLiteral("fast"), QStringLiteral("--run-source"), QStringLiteral("background")};
    agent.intervalSeconds = 120;
    agent.runAtLoad = !layout.testing;
    agent.processType = QStringLiteral("Background");
    agent.environment = syncEnvironment(layout, project);
    agent.environment.insert(QStringLiteral("PYTHONHOME"), resources + QStringLiteral("/Runtime"));
    agent.environment.insert(QStringLiteral("PYTHONPATH"), resources + QStringLiteral("/engine"));
    agent.environment.insert(QStringLiteral("PYTHONNOUSERSITE"), QStringLiteral("1"));
    agent.workingDirectory = project;
    agent.standardOutPath = project + QStringLiteral("/logs/watcher.stdout.log");
    agent.standardErrorPath = project + QStringLiteral("/logs/watcher.stderr.log");
    return agent;
}

void runLaunchctl(const QStringList& arguments, bool successRequired)
{
    const auto status = AgentManager::current().run(arguments);
    if (!status)
        throwFileError(QStringLiteral("无法启动系统的后台任务管理程序。"));
    if (successRequired && *status != 0)
        throw launchAgentError();
}

void installBackgroundSync(bool enabled, const QString& project)
{
    Json config = readConfiguration(project);
    const BackgroundAgentLayout layout = BackgroundAgentLayout::forProject(project);

    if (!enabled) {
        const QString recorded = stringValue(config, "launch_agent_label");
        const QString label = recorded.isEmpty() ? layout.syncLabel : recorded;
        const QString watcher = label + QStringLiteral(".watcher");
        runLaunchctl({QStringLiteral("bootout"), layout.target(watcher)}, false);
        removeAgentFiles(layout, watcher);
        runLaunchctl({QStringLiteral("bootout"), layout.target(label)}, false);
        removeAgentFiles(layout, label);
        config["auto_sync_enabled"] = false;
        writeConfiguration(project, config);
        return;
    }

    makeFolder(layout.applicationsFolder);
    installApplicationCopy(layout, project);
    makeFolder(layout.agentFolder);

    writeAgent(layout, syncAgentDefinition(layout, project, configuredSyncHours(config)));
    registerAgent(layout, layout.syncLabel);
    writeAgent(layout, watcherAgentDefinition(layout, project));
    registerAgent(layout, layout.watcherLabel);

    config["auto_sync_enabled"] = true;
    config["launch_agent_label"] = layout.syncLabel.toStdString();
    writeConfiguration(project, config);
}

} // namespace fw
