#include "platform/limited_child.h"

#include "platform/native_process.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <new>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>

namespace fw {

namespace {

std::atomic<bool> quitting{false};

// How long one wait for output may last, so that a quit is noticed soon.
constexpr std::chrono::milliseconds kWaitSlice{100};

// The status a child exits with once it has spent its file's part of the
// processor time: a shell's way of saying SIGXCPU ended a program.
constexpr int outOfProcessorTimeStatus = 128 + SIGXCPU;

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
    // Tesseract runs its networks' steps on OpenMP teams of four threads
    // that hand each step around: that costs about three times the processor
    // time of running them on the calling thread, for no gain once every
    // core recognises a page of its own (page_recognition.h). One thread
    // per recogniser, then; it also keeps the teams' stacks out of the
    // address space.
    environment.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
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

// The processor time a running child has spent so far, all its threads;
// nothing once it is gone.
std::chrono::milliseconds processorTimeOf(qint64 pid)
{
    if (pid <= 0)
        return std::chrono::milliseconds{0};
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return std::chrono::milliseconds{0};
    const QByteArray line = stat.readAll();
    // The command name, in parentheses, may hold spaces: fields are counted
    // from its closing parenthesis, after which utime and stime are the
    // 12th and 13th.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return std::chrono::milliseconds{0};
    const qint64 ticks = fields[11].toLongLong() + fields[12].toLongLong();
    static const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    return std::chrono::milliseconds(ticksPerSecond > 0 ? ticks * 1000 / ticksPerSecond : 0);
}

QByteArray& outOfMemoryOutput()
{
    static QByteArray output;
    return output;
}

// A new-handler: runs where an allocation was refused, on whichever thread
// asked, so it allocates nothing. The first thread prints and ends the
// process; any other waits for that end.
void printOutOfMemoryAndExit()
{
    static std::atomic_flag taken = ATOMIC_FLAG_INIT;
    if (taken.test_and_set()) {
        for (;;)
            ::pause();
    }
    const QByteArray& output = outOfMemoryOutput();
    qsizetype written = 0;
    while (written < output.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, output.constData() + written, size_t(output.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += n;
    }
    ::_exit(0);
}

// The system's signal that the soft processor limit, the file's part, is
// spent: the child ends at once, with the status its parent takes for it
// (a signal handler may do little else safely).
void exitOutOfProcessorTime(int)
{
    ::_exit(outOfProcessorTimeStatus);
}

// Whole processor seconds this process has spent, all its threads.
rlim_t processorSecondsSpent()
{
    rusage usage{};
    if (::getrusage(RUSAGE_SELF, &usage) != 0)
        return 0;
    const auto microseconds = [](const timeval& t) { return std::int64_t(t.tv_sec) * 1'000'000 + t.tv_usec; };
    return rlim_t((microseconds(usage.ru_utime) + microseconds(usage.ru_stime) + 999'999) / 1'000'000);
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
    const qint64 child = process.processId();
    std::chrono::milliseconds processorUsed{0};
    while (!cut) {
        processorUsed = std::max(processorUsed, processorTimeOf(child));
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
        // The kernel ends a child at its hard processor-time limit with
        // SIGKILL (the opening share, a soft limit, with SIGXCPU). Anyone
        // may send SIGKILL, so the child must also have been seen close to
        // that limit: the last look, a slice before its end, missed at most
        // what all cores spend in a slice.
        const auto slack = kWaitSlice * std::max(1, QThread::idealThreadCount()) + std::chrono::seconds(1);
        const bool atProcessorLimit = process.exitCode() == SIGKILL
            && processorUsed + slack >= std::chrono::seconds(std::max(1, limits.processorSeconds));
        run.ending = atProcessorLimit ? LimitedChildRun::Ending::OutOfProcessorTime : LimitedChildRun::Ending::Killed;
        run.output.clear();
        return run;
    }
    if (process.exitCode() == outOfProcessorTimeStatus) {
        run.ending = LimitedChildRun::Ending::OutOfProcessorTime;
        run.output.clear();
        return run;
    }
    run.ending = LimitedChildRun::Ending::Exited;
    run.exitStatus = process.exitCode();
    return run;
}

void endOpeningProcessorLimit(int parts, int mostParts)
{
    if (!outOfMemoryOutput().isEmpty())
        std::set_new_handler(printOutOfMemoryAndExit);
    // The opening ends once; a later call would take its share again.
    static std::atomic_flag ended = ATOMIC_FLAG_INIT;
    rlimit limit{};
    if (::getrlimit(RLIMIT_CPU, &limit) != 0 || limit.rlim_cur >= limit.rlim_max || limit.rlim_max == RLIM_INFINITY
        || ended.test_and_set())
        return;
    // The soft limit still is the opening share: the whole beyond it is for
    // the most parts, and each part takes its share of that.
    const rlim_t most = rlim_t(std::max(1, mostParts));
    const rlim_t taken = std::clamp(rlim_t(std::max(1, parts)), rlim_t(1), most);
    const rlim_t share = (limit.rlim_max - limit.rlim_cur) * taken / most;
    // Ended by this process's own handler at its part, so that the parent
    // tells it from a crash; the hard limit stays the system's backstop.
    struct sigaction action{};
    action.sa_handler = exitOutOfProcessorTime;
    ::sigemptyset(&action.sa_mask);
    ::sigaction(SIGXCPU, &action, nullptr);
    limit.rlim_cur = std::min(limit.rlim_max, processorSecondsSpent() + std::max<rlim_t>(1, share));
    ::setrlimit(RLIMIT_CPU, &limit);
}

void setOutOfMemoryOutput(const QByteArray& output)
{
    outOfMemoryOutput() = output;
}

void stopLimitedChildren()
{
    quitting.store(true);
}

} // namespace fw
