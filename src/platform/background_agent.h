#pragma once

// Per-user background agents, described the way the rest of the program
// thinks of them (a label, a program, an environment, calendar hours or an
// interval) and run by the user's service manager. On Linux that is systemd:
// a definition becomes a oneshot .service with a .timer beside it.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace fw {

struct AgentDefinition {
    QString label;
    QStringList programArguments;
    QMap<QString, QString> environment;
    QString workingDirectory;
    // Start at these hours of the day, minute 0, in the given order.
    std::optional<QList<int>> calendarHours;
    // Or start every so many seconds.
    std::optional<int> intervalSeconds;
    bool runAtLoad = false;
    QString standardOutPath;
    QString standardErrorPath;
    // "Background": run at low priority.
    QString processType;
};

// The unit files for a definition. File names are the label followed by
// ".service" and ".timer".
QByteArray serviceUnitText(const AgentDefinition& agent);
QByteArray timerUnitText(const AgentDefinition& agent);
QString serviceUnitName(const QString& label);
QString timerUnitName(const QString& label);

// One value in a unit file, quoted so that systemd takes it literally: no
// specifier (%), variable ($) or quote in a path can change what runs.
QString quotedUnitValue(const QString& value);

} // namespace fw
