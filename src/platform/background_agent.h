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
#include <variant>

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
    // A run still going after this many seconds is stopped, so a stuck run
    // never keeps the timer from starting the next one.
    std::optional<int> startTimeLimitSeconds;
};

struct AgentUnits {
    QByteArray service;
    QByteArray timer;
};

// Why a definition cannot be written as units systemd would accept.
enum class AgentUnitProblem {
    // No start time at all (no hours, no interval, no start at load): a
    // timer without a trigger is refused.
    NoSchedule,
    // An hour outside 0 to 23.
    HourOutOfRange,
    // A value systemd cannot carry literally: a control character (a line
    // break would start a new directive) anywhere, or a quote or backslash in
    // the program path, which systemd refuses in an executable name; or a
    // run time limit that is not positive (0 means none to systemd).
    InexpressibleValue,
};

// The unit files for a definition, every value escaped by the rules of the
// directive that holds it, or the reason there are none.
std::variant<AgentUnits, AgentUnitProblem> agentUnits(const AgentDefinition& agent);

// File names: the label followed by ".service" and ".timer".
QString serviceUnitName(const QString& label);
QString timerUnitName(const QString& label);

} // namespace fw
