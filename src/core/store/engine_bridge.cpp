// The store's engine runs: the sync process it holds, and the blocking
// request-reply exchange with the personal-context module.
#include "whistle_store.h"

#include "core/engine/engine_environment.h"
#include "core/engine/engine_run.h"
#include "platform/bundle.h"
#include "platform/clock.h"
#include "platform/serial_queue.h"

#include <QCoreApplication>
#include <QThread>

namespace fw {

PersonalContextRunner WhistleStore::personalContextRunner() const
{
    return PersonalContextRunner{m_python, m_project, Bundle::resourcesPath(), clock().timeZoneId(),
                                 m_services.personalContext};
}

ReadResult<Json> WhistleStore::runPersonalContext(const Json& request) const
{
    return personalContextRunner().run(request);
}

bool WhistleStore::launchSyncProcess(const QStringList& flags, bool full, bool automatic,
                                     std::function<void(bool)> completion)
{
    Q_ASSERT(QThread::currentThread() == thread());
    const QString resources = Bundle::resourcesPath();
    if (m_processRunning || resources.isEmpty())
        return false;
    EngineInvocation invocation;
    invocation.interpreter = m_python;
    invocation.project = m_project;
    invocation.module = resources + QStringLiteral("/engine/engine.pyc");
    invocation.flags = flags;
    invocation.environment = engineEnvironment(m_project, resources, processEnvironmentMap(), QString::fromUtf8(clock().timeZoneId()));
    invocation.output = EngineInvocation::Output::Combined;

    // The process is recorded before it starts, so a second sync request
    // finds it; engineExited clears it.
    m_processRunning = true;
    QPointer<WhistleStore> self(this);
    runOnGlobalQueue([invocation, self, full, automatic, completion = std::move(completion)]() mutable {
        const EngineResult result = runEngineBlocking(invocation);
        const QString output = decodeEngineOutput(result.output);
        runOnMainThread([self, full, automatic, completion = std::move(completion), result, output]() mutable {
            if (!self)
                return; // the store is gone: the exit is ignored, no load starts
            self->engineExited(full, result.exitStatus, result.launched, automatic, std::move(completion), output);
        });
    });
    return true;
}

void WhistleStore::engineExited(bool full, int exitStatus, bool launched, bool automatic,
                                std::function<void(bool)> completion, const QString& output)
{
    m_processRunning = false;
    if (!launched) {
        // A failed launch clears the process and reports through the
        // caller's completion, without a load.
        failSyncLaunch(automatic, std::move(completion));
        return;
    }
    // The message is worked out only after the documents the engine just
    // wrote have been loaded.
    QPointer<WhistleStore> self(this);
    startLoad([self, full, exitStatus, automatic, completion = std::move(completion), output]() mutable {
        if (self)
            self->finishSync(full, exitStatus, automatic, std::move(completion), output);
    });
}

// finishSync, the sync's end after that load, is in sync_runs.cpp.

} // namespace fw
