#include "coverage_diagnostics_rebuild.h"

#include "core/engine/engine_environment.h"
#include "core/write_gate.h"
#include "platform/bundle.h"
#include "platform/native_process.h"

#include <QMetaObject>
#include <QObject>
#include <memory>

namespace fw {
namespace {

// Owns one rebuild run: the process, its time limit and the completion.
// Deletes itself after the completion has been called.
class CoverageRebuildRun final : public QObject {
public:
    explicit CoverageRebuildRun(std::function<void(bool)> completion)
        : m_completion(std::move(completion))
    {
    }

    void start(const ExternalRuntime& runtime, const QString& module, Clock& clock)
    {
        m_process.setProgram(runtime.python);
        m_process.setArguments({QStringLiteral("-B"), QStringLiteral("-s"), module,
                                QStringLiteral("--rebuild-coverage-diagnostics")});
        m_process.setStandardInputFile(QProcess::nullDevice());
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.setStandardErrorFile(QProcess::nullDevice());
        QObject::connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                finishLater(false);
        });
        QObject::connect(&m_process, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
            finishLater(status == QProcess::NormalExit && exitCode == 0);
        });
        if (!startNativeProcess(m_process, runtime.project, engineEnvironment(runtime.project)))
            finishLater(false);
        if (m_finishing)
            return;
        m_limit = clock.schedule(kCoverageRebuildLimit, false, [this] { terminateIfRunning(m_process); });
    }

    // Answers false without starting anything.
    void refuse() { finishLater(false); }

private:
    // The completion always arrives from the event loop, never from inside
    // start(), even when the launch fails at once.
    void finishLater(bool succeeded)
    {
        if (m_finishing)
            return;
        m_finishing = true;
        m_limit.reset();
        QMetaObject::invokeMethod(
            this,
            [this, succeeded] {
                if (m_completion)
                    m_completion(succeeded);
                deleteLater();
            },
            Qt::QueuedConnection);
    }

    QProcess m_process;
    std::unique_ptr<ClockTimer> m_limit;
    std::function<void(bool)> m_completion;
    bool m_finishing = false;
};

} // namespace

void terminateIfRunning(QProcess& process)
{
    if (process.state() != QProcess::NotRunning)
        process.terminate();
}

void regenerateCoverageDiagnostics(const ExternalRuntime& runtime, std::function<void(bool)> completion,
                                   Clock& clock)
{
    if (!dailyWritesEnabled(runtime.project)) {
        if (completion)
            completion(false);
        return;
    }
    auto* run = new CoverageRebuildRun(std::move(completion));
    const QString resources = Bundle::resourcesPath();
    if (resources.isEmpty()) {
        // No engine module can be named: nothing is started, the answer is false.
        run->refuse();
        return;
    }
    run->start(runtime, engineScriptPath(QStringLiteral("engine.py"), resources, runtime.project), clock);
}

} // namespace fw
