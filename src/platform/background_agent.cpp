#include "background_agent.h"

#include "native_path.h"

namespace fw {
namespace {

// systemd refuses control characters in every value we write, and a line
// break would begin a directive of its own.
bool hasControlCharacter(const QString& value)
{
    for (const QChar c : value) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    return false;
}

// An executable name may not hold quotes or backslashes at all, even
// escaped.
bool isExpressibleProgramPath(const QString& path)
{
    return !path.contains(QLatin1Char('"')) && !path.contains(QLatin1Char('\''))
        && !path.contains(QLatin1Char('\\'));
}

enum class Variables { Expanded, Literal };

// One word in double quotes. Inside them systemd undoes C-style escapes, so
// backslash and quote are escaped; "%" starts a specifier everywhere; "$"
// starts a variable only in ExecStart arguments after the program.
QString quotedWord(const QString& value, Variables variables)
{
    QString quoted;
    quoted.reserve(value.size() + 2);
    quoted += QLatin1Char('"');
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\': quoted += QStringLiteral("\\\\"); break;
        case '"': quoted += QStringLiteral("\\\""); break;
        case '%': quoted += QStringLiteral("%%"); break;
        case '$': quoted += variables == Variables::Expanded ? QStringLiteral("$$") : QStringLiteral("$"); break;
        default: quoted += c;
        }
    }
    quoted += QLatin1Char('"');
    return quoted;
}

// A path directive (WorkingDirectory=, StandardOutput=append:) takes the rest
// of the line literally, quotes included; only specifiers need escaping.
QString literalPath(const QString& path)
{
    QString escaped = path;
    escaped.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return escaped;
}

QString execStartLine(const QStringList& arguments)
{
    QStringList words;
    for (qsizetype i = 0; i < arguments.size(); ++i)
        words.append(quotedWord(arguments.at(i), i == 0 ? Variables::Literal : Variables::Expanded));
    return QStringLiteral("ExecStart=") + words.join(QLatin1Char(' ')) + QLatin1Char('\n');
}

QString serviceText(const AgentDefinition& agent)
{
    QString text;
    text += QStringLiteral("[Unit]\nDescription=Fernwhistle background agent ") + agent.label + QStringLiteral("\n\n");
    text += QStringLiteral("[Service]\nType=oneshot\n");
    text += execStartLine(agent.programArguments);
    if (!agent.workingDirectory.isEmpty()) {
        // The trailing "/" keeps the line from ending in white space (which
        // systemd strips) or a backslash (which joins the next line); systemd
        // drops it again when it normalises the path.
        QString folder = agent.workingDirectory;
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        text += QStringLiteral("WorkingDirectory=") + literalPath(folder) + QLatin1Char('\n');
    }
    for (auto it = agent.environment.cbegin(); it != agent.environment.cend(); ++it)
        text += QStringLiteral("Environment=") + quotedWord(it.key() + QLatin1Char('=') + it.value(), Variables::Literal)
            + QLatin1Char('\n');
    if (!agent.standardOutPath.isEmpty())
        text += QStringLiteral("StandardOutput=append:") + literalPath(agent.standardOutPath) + QLatin1Char('\n');
    if (!agent.standardErrorPath.isEmpty())
        text += QStringLiteral("StandardError=append:") + literalPath(agent.standardErrorPath) + QLatin1Char('\n');
    // What the agent's programs write about the student stays the student's.
    text += QStringLiteral("UMask=0077\n");
    if (agent.processType == QStringLiteral("Background"))
        text += QStringLiteral("Nice=10\nIOSchedulingClass=idle\n");
    if (agent.startTimeLimitSeconds)
        text += QStringLiteral("TimeoutStartSec=%1\n").arg(*agent.startTimeLimitSeconds);
    return text;
}

QString timerText(const AgentDefinition& agent)
{
    QString text;
    text += QStringLiteral("[Unit]\nDescription=Schedule of ") + agent.label + QStringLiteral("\n\n[Timer]\n");
    text += QStringLiteral("Unit=") + serviceUnitName(agent.label) + QLatin1Char('\n');
    if (agent.calendarHours) {
        for (const int hour : *agent.calendarHours)
            text += QStringLiteral("OnCalendar=*-*-* %1:00:00\n").arg(hour, 2, 10, QLatin1Char('0'));
    }
    if (agent.intervalSeconds) {
        text += QStringLiteral("OnActiveSec=%1\n").arg(agent.runAtLoad ? 0 : *agent.intervalSeconds);
        text += QStringLiteral("OnUnitActiveSec=%1\n").arg(*agent.intervalSeconds);
    } else if (agent.runAtLoad) {
        text += QStringLiteral("OnActiveSec=0\n");
    }
    text += QStringLiteral("AccuracySec=1s\n\n[Install]\nWantedBy=timers.target\n");
    return text;
}

std::optional<AgentUnitProblem> scheduleProblem(const AgentDefinition& agent)
{
    const QList<int> hours = agent.calendarHours.value_or(QList<int>{});
    for (const int hour : hours) {
        if (hour < 0 || hour > 23)
            return AgentUnitProblem::HourOutOfRange;
    }
    if (hours.isEmpty() && !agent.intervalSeconds && !agent.runAtLoad)
        return AgentUnitProblem::NoSchedule;
    if (agent.intervalSeconds && *agent.intervalSeconds <= 0)
        return AgentUnitProblem::NoSchedule;
    return std::nullopt;
}

bool isExpressible(const AgentDefinition& agent)
{
    if (agent.programArguments.isEmpty() || !isExpressibleProgramPath(agent.programArguments.constFirst()))
        return false;
    // systemd reads a limit of 0 as none at all.
    if (agent.startTimeLimitSeconds && *agent.startTimeLimitSeconds <= 0)
        return false;
    QStringList values = agent.programArguments;
    values << agent.label << agent.workingDirectory << agent.standardOutPath << agent.standardErrorPath;
    for (auto it = agent.environment.cbegin(); it != agent.environment.cend(); ++it)
        values << it.key() << it.value();
    // Unit files are UTF-8: a byte that is not cannot be written into one.
    for (const QString& value : values) {
        if (hasControlCharacter(value) || !isTextPath(value))
            return false;
    }
    return true;
}

} // namespace

QString serviceUnitName(const QString& label) { return label + QStringLiteral(".service"); }
QString timerUnitName(const QString& label) { return label + QStringLiteral(".timer"); }

std::variant<AgentUnits, AgentUnitProblem> agentUnits(const AgentDefinition& agent)
{
    if (const auto problem = scheduleProblem(agent))
        return *problem;
    if (!isExpressible(agent))
        return AgentUnitProblem::InexpressibleValue;
    return AgentUnits{serviceText(agent).toUtf8(), timerText(agent).toUtf8()};
}

} // namespace fw
