#include "platform/limited_child.h"

#include "platform/native_process.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <atomic>
#include <optional>
#include <sys/resource.h>

namespace fw {

namespace {

std::atomic<bool> quitting{false};

// How long one wait for output may last, so that a quit is noticed soon.
constexpr std::chrono::milliseconds kWaitSlice{100};

QMap<QString, QString> childEnvironment()
{
    const QProcessEnvironment inherited = QProcessEnvironment::systemEnvironment();
    QMap<QString, QString> environment;
    for (const QString& name : inherited.keys())
        environment.insert(name, inherited.value(name));
    // The text recogniser's OpenMP threads otherwise spin between steps,
    // spending processor time on nothing: the processor limit would then
    // depend on the number of cores.
    environment.insert(QStringLiteral("OMP_WAIT_POLICY"), QStringLiteral("PASSIVE"));
    // Each thread that allocates may get a malloc arena of its own, and
    // each arena reserves 64 MB of address space however little it holds:
    // the address-space limit would then depend on the number of cores too.
    environment.insert(QStringLiteral("MALLOC_ARENA_MAX"), QStringLiteral("2"));
    // So is each thread's stack: the recogniser gets as many threads as it
    // uses on any machine, and no more.
    environment.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("4"));
    return environment;
}

NativeProcessLimits nativeLimits(const ChildLimits& limits)
{
    const auto cpu = [](int seconds) { return rlim_t(std::max(1, seconds)); };
    NativeProcessLimits native;
    native.resources = {
        {RLIMIT_CPU, cpu(std::min(limits.openingProcessorSeconds, limits.processorSeconds)),
         cpu(limits.processorSeconds)},
        // A child ended by a limit leaves no core file of its swollen memory.
        {RLIMIT_CORE, 0, 0},
    };
    if (limits.addressSpaceBytes != 0)
        native.resources.push_back({RLIMIT_AS, rlim_t(limits.addressSpaceBytes), rlim_t(limits.addressSpaceBytes)});
    native.endWithStartingThread = true;
    return native;
}

LimitedChildRun::Ending killed(QProcess& process, LimitedChildRun::Ending why)
{
    process.kill();
    process.waitForFinished(-1);
    return why;
}

} // namespace

LimitedChildRun runLimitedChild(const QString& program, const QStringList& arguments, const ChildLimits& limits)
{
    LimitedChildRun run;
    if (quitting.load()) {
        run.ending = LimitedChildRun::Ending::Stopped;
        return run;
    }
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (!startLimitedNativeProcess(process, QString(), childEnvironment(), QIODevice::ReadOnly, nativeLimits(limits)))
        return run;

    QElapsedTimer clock;
    clock.start();
    std::optional<LimitedChildRun::Ending> cut;
    while (!cut) {
        run.output += process.readAllStandardOutput();
        if (run.output.size() > limits.mostOutputBytes) {
            cut = killed(process, LimitedChildRun::Ending::TooMuchOutput);
        } else if (process.state() == QProcess::NotRunning) {
            break;
        } else if (quitting.load()) {
            cut = killed(process, LimitedChildRun::Ending::Stopped);
        } else {
            const auto left = limits.wallClock - std::chrono::milliseconds(clock.elapsed());
            if (left <= std::chrono::milliseconds::zero())
                cut = killed(process, LimitedChildRun::Ending::OutOfTime);
            else
                process.waitForReadyRead(int(std::min(left, kWaitSlice).count()));
        }
    }
    if (cut) {
        run.ending = *cut;
        run.output.clear();
        return run;
    }
    process.waitForFinished(-1);
    run.output += process.readAllStandardOutput();
    if (run.output.size() > limits.mostOutputBytes) {
        run.ending = LimitedChildRun::Ending::TooMuchOutput;
        run.output.clear();
        return run;
    }
    if (process.exitStatus() == QProcess::CrashExit) {
        run.ending = LimitedChildRun::Ending::Killed;
        run.output.clear();
        return run;
    }
    run.ending = LimitedChildRun::Ending::Exited;
    run.exitStatus = process.exitCode();
    return run;
}

void endOpeningProcessorLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_CPU, &limit) != 0 || limit.rlim_cur == limit.rlim_max)
        return;
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_CPU, &limit);
}

void stopLimitedChildren()
{
    quitting.store(true);
}

} // namespace fw
