#pragma once

// The connection controller's runs that only the command-line worker
// starts: each ends by calling `terminate` (the worker's request to end the
// process) when it refuses or finishes. A controller that offers them
// implements this beside ExternalConnectionController.

#include <QString>

#include <functional>

namespace fw {

class ExternalWorkerOperations {
public:
    virtual ~ExternalWorkerOperations() = default;
    virtual void runGenericIdentityProbe(const QString& id, std::function<void()> terminate) = 0;
    virtual void resumePendingConnectionOrQuit(const QString& id, std::function<void()> terminate) = 0;
    virtual void prepareGenericConnectionForWorker(const QString& id, std::function<void()> terminate) = 0;
};

} // namespace fw
