#include "background_modes.h"

#include "background_sync_installer.h"
#include "core/engine/engine_environment.h"
#include "core/json_document.h"
#include "core/platform_error.h"
#include "core/project_documents.h"
#include "core/project_home.h"
#include "platform/agent_manager.h"
#include "platform/bundle.h"
#include "platform/native_process.h"

#include <QFile>
#include <QProcess>
#include <cstdio>

namespace fw {
namespace {

// One UTF-8 line in one write, as the command-line modes report.
void writeLine(FILE* stream, const QString& text)
{
    const QByteArray bytes = (text + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

int runBackgroundSync()
{
    const QString project = resolveProjectHome();
    const QString resources = Bundle::resourcesPath();
    QProcess engine;
    if (!resources.isEmpty()) {
        engine.setProgram(bundledInterpreterPath(resources));
        engine.setArguments({QStringLiteral("-B"), QStringLiteral("-s"), resources + QStringLiteral("/engine/engine.pyc"),
                             QStringLiteral("--run-source"), QStringLiteral("auto")});
        // The agent points our own streams at the project's log files; the
        // engine writes there directly.
        engine.setProcessChannelMode(QProcess::ForwardedChannels);
        engine.setInputChannelMode(QProcess::ForwardedInputChannel);
    }
    if (resources.isEmpty() || !startNativeProcess(engine, project, engineEnvironment(project))) {
        writeLine(stderr, QStringLiteral("Fernwhistle 后台同步无法启动。"));
        return 1;
    }
    engine.waitForFinished(-1);
    // For a signal death QProcess reports the signal number as the code.
    return engine.exitCode();
}

int runBackgroundSchedulerCheck()
{
    if (qgetenv("FERNWHISTLE_TESTING") != "1" || !qEnvironmentVariableIsSet("FERNWHISTLE_TESTING"))
        return 2;
    const QString project = resolveProjectHome();
    try {
        installBackgroundSync(true, project);
        const auto config = readJSONDocument(documentURL(project, QStringLiteral("config.json")), FileKind::ConfigDocument);
        if (!config)
            throw makeNSError(QStringLiteral("NSCocoaErrorDomain"), 3840, QStringLiteral("无法读取项目配置 config.json。"));
        const QString label = stringValue(*config, "launch_agent_label");
        const BackgroundAgentLayout layout = BackgroundAgentLayout::forProject(project);
        const auto status = AgentManager::current().run({QStringLiteral("print"), layout.target(label)});
        if (!status)
            throw makeNSError(QStringLiteral("NSCocoaErrorDomain"), 4, QStringLiteral("无法启动系统的后台任务管理程序。"));
        installBackgroundSync(false, project);
        if (*status == 0) {
            writeLine(stdout, QStringLiteral("独立用户后台任务：安装、启用、关闭验证通过。"));
            return 0;
        }
        writeLine(stdout, QStringLiteral("后台任务验证失败。"));
        return 1;
    } catch (const PlatformError& error) {
        writeLine(stdout, QStringLiteral("后台安装测试失败：") + error.localizedDescription());
        return 1;
    }
}

} // namespace fw
