#include "background_sync_installer.h"

#include "core/config_file.h"
#include "core/json_document.h"
#include "core/platform_error.h"
#include "core/project_documents.h"
#include "core/write_gate.h"
#include "platform/agent_manager.h"
#include "platform/background_agent.h"
#include "platform/bundle.h"
#include "platform/native_path.h"
#include "platform/property_list.h"
#include "platform/secure_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUuid>
#include <sys/stat.h>
#include <unistd.h>

namespace fw {
namespace {

const QString kBetaIdentifier = QStringLiteral("local.fernwhistle.beta");
const QString kFileErrorDomain = QStringLiteral("NSCocoaErrorDomain");

[[noreturn]] void throwFileError(const QString& message)
{
    throw makeNSError(kFileErrorDomain, 512, message);
}

// The service manager's own words, when it gave any, travel with the error
// so the switch can show why.
PlatformError launchAgentError(const QString& reason)
{
    Json info = Json::object();
    info[kLocalizedDescriptionKey] = std::string("后台扫描未能启用，请在设置中重新开启。");
    if (!reason.isEmpty())
        info[kLocalizedFailureReasonKey] = reason.toStdString();
    return makeNSError(QStringLiteral("Fernwhistle"), 2, std::optional<Json>(std::move(info)));
}

// A read-only project never gains agents nor loses them: switching either
// way rewrites config.json and the user's service files.
PlatformError readOnlyError()
{
    return makeNSError(kFileErrorDomain, 513, QStringLiteral("只读浏览不更改后台同步。"));
}

PlatformError unitProblemError(AgentUnitProblem problem)
{
    switch (problem) {
    case AgentUnitProblem::NoSchedule:
    case AgentUnitProblem::HourOutOfRange:
        return makeNSError(kFileErrorDomain, 512,
                           QStringLiteral("项目配置中的 auto_run_hours 需要至少一个 0 到 23 之间的整点，后台扫描未启用。"));
    case AgentUnitProblem::InexpressibleValue:
        break;
    }
    return makeNSError(kFileErrorDomain, 512,
                       QStringLiteral("项目文件夹或应用位置的路径含有后台任务无法使用的字符（如换行或引号），后台扫描未启用。"));
}

PlatformError occupiedPlaceError()
{
    return makeNSError(QStringLiteral("Fernwhistle"), 3, QStringLiteral("应用安装位置已有其他文件，未覆盖。"));
}

Json readConfiguration(const QString& project)
{
    const auto config = readJSONDocument(documentURL(project, QStringLiteral("config.json")), FileKind::ConfigDocument);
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

// Folders inside the project are ours and made private; the user's own
// ~/.local/lib and ~/.config/systemd/user keep the modes they have.
void makeFolder(const QString& path, bool ours)
{
    if (!(ours ? ensurePrivateFolder(path) : createMissingPrivateFolders(path)))
        throwFileError(QStringLiteral("无法创建文件夹：") + displayPath(path));
}

void removeIfPresent(const QString& path)
{
    const QFileInfo info(path);
    if ((info.exists() || info.isSymLink()) && !QFile::remove(path))
        throwFileError(QStringLiteral("无法删除文件：") + displayPath(path));
}

// A copy that keeps symbolic links as links (the bundle's Runtime is one),
// by the system's own copy tool. Modes are not copied: the new files and
// folders are private (the executable bits survive), whatever the running
// bundle's modes are.
void copyBundle(const QString& from, const QString& to)
{
    QProcess copy;
    copy.setProgram(QStringLiteral("/bin/cp"));
    copy.setArguments({QStringLiteral("-R"), QStringLiteral("-P"), QStringLiteral("--preserve=timestamps"),
                       QStringLiteral("--"), from, to});
    copy.setChildProcessModifier([] { ::umask(077); });
    copy.setStandardOutputFile(QProcess::nullDevice());
    copy.setStandardErrorFile(QProcess::nullDevice());
    copy.start();
    if (!copy.waitForStarted() || !copy.waitForFinished(-1) || copy.exitStatus() != QProcess::NormalExit || copy.exitCode() != 0)
        throwFileError(QStringLiteral("无法复制应用到：") + displayPath(to));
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
        makeFolder(project + QStringLiteral("/cache"), true);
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

AgentUnits unitsOf(const AgentDefinition& agent)
{
    auto units = agentUnits(agent);
    if (const auto* problem = std::get_if<AgentUnitProblem>(&units))
        throw unitProblemError(*problem);
    return std::get<AgentUnits>(std::move(units));
}

void writeAgent(const BackgroundAgentLayout& layout, const QString& label, const AgentUnits& units)
{
    const QString base = layout.agentFolder + QLatin1Char('/');
    if (!writeFileAtomically(base + serviceUnitName(label), units.service)
        || !writeFileAtomically(base + timerUnitName(label), units.timer))
        throwFileError(QStringLiteral("无法写入后台任务文件。"));
}

bool readOnlyProcess()
{
    return qgetenv("FERNWHISTLE_READ_ONLY") == "1";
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
    const AgentCommandOutcome outcome = AgentManager::current().runExplained(arguments);
    if (!outcome.status)
        throwFileError(QStringLiteral("无法启动系统的后台任务管理程序。"));
    if (successRequired && *outcome.status != 0)
        throw launchAgentError(outcome.message);
}

void installBackgroundSync(bool enabled, const QString& projectFolder)
{
    Json config = readConfiguration(projectFolder);
    if (readOnlyProcess() || !writesEnabled(config))
        throw readOnlyError();
    // The agents start far from the caller's working folder: name the
    // project by its absolute path.
    const QString project = QDir::cleanPath(QFileInfo(projectFolder).absoluteFilePath());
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

    // A unit file is UTF-8 text: a folder named in another encoding cannot
    // be written into it, and is refused by its bytes before anything changes.
    if (!isTextPath(project))
        throwFileError(QStringLiteral("项目文件夹的路径含有不是 UTF-8 的字节，后台任务无法使用，后台扫描未启用：")
                       + displayPath(project));
    // Both agents must be expressible before anything is copied or written.
    const AgentUnits sync = unitsOf(syncAgentDefinition(layout, project, configuredSyncHours(config)));
    const AgentUnits watcher = unitsOf(watcherAgentDefinition(layout, project));

    makeFolder(layout.applicationsFolder, layout.testing);
    installApplicationCopy(layout, project);
    makeFolder(layout.agentFolder, layout.testing);

    writeAgent(layout, layout.syncLabel, sync);
    registerAgent(layout, layout.syncLabel);
    writeAgent(layout, layout.watcherLabel, watcher);
    registerAgent(layout, layout.watcherLabel);

    config["auto_sync_enabled"] = true;
    config["launch_agent_label"] = layout.syncLabel.toStdString();
    writeConfiguration(project, config);
}

} // namespace fw
