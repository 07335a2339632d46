#include "agent_manager.h"

#include "background_agent.h"
#include "overridable_instance.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace fw {
namespace {

// What systemctl wrote on its error output, as one line a student can
// read: control characters become spaces and the text is cut short, since
// it is another program's and may be long.
QString failureMessage(const QByteArray& output)
{
    constexpr qsizetype kLimit = 300;
    QString text = QString::fromLocal8Bit(output.left(4 * kLimit));
    for (QChar& c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char(' ');
    }
    text = text.simplified();
    if (text.size() > kLimit)
        text = text.left(kLimit) + QChar(0x2026);
    return text;
}

AgentCommandOutcome systemctl(const QStringList& arguments)
{
    QProcess process;
    process.setProgram(QStringLiteral("systemctl"));
    process.setArguments(QStringList{QStringLiteral("--user")} + arguments);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted())
        return {std::nullopt, {}};
    process.waitForFinished(-1);
    // killed: report a failure like a signal death
    const int status = process.exitStatus() != QProcess::NormalExit ? 128 + 9 : process.exitCode();
    return {status, status == 0 ? QString() : failureMessage(process.readAllStandardError())};
}

OverridableInstance<AgentManager> currentManager{[]() -> AgentManager* {
    static SystemdAgentManager systemd;
    return &systemd;
}};

} // namespace

QString userAgentFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/systemd/user");
}

AgentManager& AgentManager::current()
{
    return currentManager.get();
}

void AgentManager::setCurrentForTesting(AgentManager* manager)
{
    currentManager.setStandIn(manager);
}

QString SystemdAgentManager::labelOfTarget(const QString& target)
{
    const qsizetype slash = target.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? target : target.mid(slash + 1);
}

AgentCommandOutcome SystemdAgentManager::runExplained(const QStringList& arguments)
{
    if (arguments.isEmpty())
        return {1, {}};
    const QString verb = arguments.first();
    if (verb == QStringLiteral("bootout") && arguments.size() == 2) {
        const QString label = labelOfTarget(arguments.at(1));
        return systemctl({QStringLiteral("disable"), QStringLiteral("--now"), timerUnitName(label), serviceUnitName(label)});
    }
    if (verb == QStringLiteral("enable") && arguments.size() == 2) {
        // Units are enabled at bootstrap; here systemd only rereads its files.
        return systemctl({QStringLiteral("daemon-reload")});
    }
    if (verb == QStringLiteral("bootstrap") && arguments.size() == 3) {
        // The definition file is <folder>/<label>.service (or any file
        // beside it named by label); its timer sits next to it.
        const QFileInfo definition(arguments.at(2));
        const QString folder = definition.absolutePath();
        const QString label = definition.completeBaseName();
        const QString service = folder + QLatin1Char('/') + serviceUnitName(label);
        const QString timer = folder + QLatin1Char('/') + timerUnitName(label);
        if (QDir(folder).canonicalPath() != QDir(userAgentFolder()).canonicalPath()) {
            const auto linked = systemctl({QStringLiteral("link"), service});
            if (!linked.status || *linked.status != 0)
                return linked;
            return systemctl({QStringLiteral("enable"), QStringLiteral("--now"), timer});
        }
        return systemctl({QStringLiteral("enable"), QStringLiteral("--now"), timerUnitName(label)});
    }
    if (verb == QStringLiteral("print") && arguments.size() == 2) {
        // A target without a label names no unit (it would be ".timer"):
        // nothing by that name can be active.
        const QString label = labelOfTarget(arguments.at(1));
        if (label.isEmpty())
            return {1, {}};
        return systemctl({QStringLiteral("is-active"), QStringLiteral("--quiet"), timerUnitName(label)});
    }
    return {1, {}};
}

} // namespace fw
