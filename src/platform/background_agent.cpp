#include "background_agent.h"

namespace fw {

QString serviceUnitName(const QString& label) { return label + QStringLiteral(".service"); }
QString timerUnitName(const QString& label) { return label + QStringLiteral(".timer"); }

QString quotedUnitValue(const QString& value)
{
    QString quoted;
    quoted.reserve(value.size() + 2);
    quoted += QLatin1Char('"');
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\': quoted += QStringLiteral("\\\\"); break;
        case '"': quoted += QStringLiteral("\\\""); break;
        case '%': quoted += QStringLiteral("%%"); break;
        case '$': quoted += QStringLiteral("$$"); break;
        case '\n': quoted += QStringLiteral("\\n"); break;
        default: quoted += c;
        }
    }
    quoted += QLatin1Char('"');
    return quoted;
}

namespace {

// Output paths go through "append:", which takes the rest of the line as
// the path; only specifiers need escaping there.
QString escapedSpecifiers(const QString& value)
{
    QString escaped = value;
    escaped.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return escaped;
}

} // namespace

QByteArray serviceUnitText(const AgentDefinition& agent)
{
    QString text;
    text += QStringLiteral("[Unit]\nDescription=Fernwhistle background agent ") + agent.label + QStringLiteral("\n\n");
    text += QStringLiteral("[Service]\nType=oneshot\n");
    QStringList arguments;
    for (const auto& argument : agent.programArguments)
        arguments.append(quotedUnitValue(argument));
    text += QStringLiteral("ExecStart=") + arguments.join(QLatin1Char(' ')) + QLatin1Char('\n');
    if (!agent.workingDirectory.isEmpty())
        text += QStringLiteral("WorkingDirectory=") + quotedUnitValue(agent.workingDirectory) + QLatin1Char('\n');
    for (auto it = agent.environment.cbegin(); it != agent.environment.cend(); ++it)
        text += QStringLiteral("Environment=") + quotedUnitValue(it.key() + QLatin1Char('=') + it.value()) + QLatin1Char('\n');
    if (!agent.standardOutPath.isEmpty())
        text += QStringLiteral("StandardOutput=append:") + escapedSpecifiers(agent.standardOutPath) + QLatin1Char('\n');
    if (!agent.standardErrorPath.isEmpty())
        text += QStringLiteral("StandardError=append:") + escapedSpecifiers(agent.standardErrorPath) + QLatin1Char('\n');
    if (agent.processType == QStringLiteral("Background"))
        text += QStringLiteral("Nice=10\nIOSchedulingClass=idle\n");
    return text.toUtf8();
}

QByteArray timerUnitText(const AgentDefinition& agent)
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
    return text.toUtf8();
}

} // namespace fw
