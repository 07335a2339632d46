#pragma once

// The service-manager commands the agent installer uses, in the vocabulary
// of per-user launch agents: "bootout <domain>/<label>", "enable
// <domain>/<label>", "bootstrap <domain> <definition file>" and "print
// <domain>/<label>". The systemd implementation maps them onto
// `systemctl --user`; tests install a recording fake.

#include <QString>
#include <QStringList>
#include <optional>

namespace fw {

// The folder of the user's own systemd units (~/.config/systemd/user).
QString userAgentFolder();

// A command's exit status (nothing when the service manager could not be
// started at all) and, when it failed, what the service manager said about
// it on its error output, trimmed and cut short for display.
struct AgentCommandOutcome {
    std::optional<int> status;
    QString message;
};

class AgentManager {
public:
    virtual ~AgentManager() = default;
    // Runs one command and returns its exit status, or nothing when the
    // service manager could not be started at all.
    virtual std::optional<int> run(const QStringList& arguments) = 0;
    // The same, with the service manager's own words on a failure; a
    // manager that keeps none answers with the status alone.
    virtual AgentCommandOutcome runExplained(const QStringList& arguments) { return {run(arguments), {}}; }

    static AgentManager& current();
    static void setCurrentForTesting(AgentManager* manager);
};

// systemctl --user, with the unit files that the installer writes beside
// each other (<label>.service and <label>.timer). A definition file outside
// the user unit folder (the test layout) is linked before it is enabled.
class SystemdAgentManager final : public AgentManager {
public:
    std::optional<int> run(const QStringList& arguments) override { return runExplained(arguments).status; }
    AgentCommandOutcome runExplained(const QStringList& arguments) override;
    // The label in "<domain>/<label>".
    static QString labelOfTarget(const QString& target);
};

} // namespace fw
