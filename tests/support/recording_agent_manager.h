#pragma once

#include "platform/agent_manager.h"

#include <QList>
#include <QStringList>
#include <functional>

namespace fw::test {

// Records every service-manager command and answers with a chosen status;
// installs itself as the current manager for its lifetime.
class RecordingAgentManager final : public AgentManager {
public:
    RecordingAgentManager() { AgentManager::setCurrentForTesting(this); }
    ~RecordingAgentManager() override { AgentManager::setCurrentForTesting(nullptr); }

    std::optional<int> run(const QStringList& arguments) override
    {
        commands.append(arguments);
        return answer ? answer(arguments) : std::optional<int>(0);
    }

    QList<QStringList> commands;
    std::function<std::optional<int>(const QStringList&)> answer;
};

} // namespace fw::test
