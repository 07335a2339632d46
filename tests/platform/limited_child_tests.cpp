// A child held to its limits: each limit ends a child that reaches it,
// soon, and leaves the parent as it was; a child within them gives its
// output and status; a child lifts its opening share of processor time.
#include "platform/limited_child.h"
#include "platform/address_sanitizer.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>

#include <new>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fw {
namespace {

using namespace std::chrono_literals;
using Ending = LimitedChildRun::Ending;

// Roomy limits, each test tightening the one it tries.
ChildLimits roomy()
{
    ChildLimits limits;
    limits.addressSpaceBytes = 4ULL << 30;
    limits.openingProcessorSeconds = 60;
    limits.processorSeconds = 60;
    limits.wallClock = 60s;
    limits.mostOutputBytes = 1 << 20;
    return limits;
}

LimitedChildRun runShell(const QString& script, const ChildLimits& limits)
{
    return runLimitedChild(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, limits);
}

// The highest resident memory of this process so far, in kilobytes.
long peakResidentKilobytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(LimitedChildTest, AChildWithinItsLimitsGivesItsOutputAndStatus)
{
    const LimitedChildRun run = runShell(QStringLiteral("printf 'MATH 221'; printf 'lost' >&2; exit 3"), roomy());
    EXPECT_EQ(run.ending, Ending::Exited);
    EXPECT_EQ(run.exitStatus, 3);
    EXPECT_EQ(run.output, "MATH 221");
    EXPECT_FALSE(run.succeeded());

    const LimitedChildRun done = runShell(QStringLiteral("read line; printf \"[$line]\""), roomy());
    EXPECT_TRUE(done.succeeded());
    // Standard input is empty: nothing waits on it.
    EXPECT_EQ(done.output, "[]");

    EXPECT_EQ(runLimitedChild(QStringLiteral("/nonexistent/reader"), {}, roomy()).ending, Ending::NotStarted);
}

// Each limit reached ends the child within a few seconds, with no output
// kept, and the parent's memory stays where it was.
TEST(LimitedChildTest, EachLimitEndsAChildThatReachesIt)
{
    if (QFile::exists(QStringLiteral("/usr/bin/python3")) == false)
        GTEST_SKIP() << "python3 is not installed";
    struct Case {
        const char* name;
        QString program;
        QStringList arguments;
        ChildLimits limits;
        Ending ending;
    };
    ChildLimits memory = roomy();
    memory.addressSpaceBytes = 512ULL << 20;
    ChildLimits processor = roomy();
    processor.processorSeconds = 1;
    ChildLimits opening = roomy();
    opening.openingProcessorSeconds = 1;
    ChildLimits wall = roomy();
    wall.wallClock = 300ms;
    ChildLimits output = roomy();
    output.mostOutputBytes = 1000;
    const QString python = QStringLiteral("/usr/bin/python3");
    const QString shell = QStringLiteral("/bin/sh");
    const QString spin = QStringLiteral("while :; do :; done");
    const Case cases[] = {
        // Two gigabytes asked for at once: refused by the address space;
        // the program's own error ends it (exit 1) before it holds any.
        {"address space", python, {QStringLiteral("-c"), QStringLiteral("b = bytearray(2 << 30); print('held')")},
         memory, Ending::Exited},
        // The whole of its processor time is the system's to end; the
        // opening share, never lifted, means the file made the opening slow.
        {"processor time", shell, {QStringLiteral("-c"), spin}, processor, Ending::OutOfProcessorTime},
        {"opening share, never lifted", shell, {QStringLiteral("-c"), spin}, opening, Ending::Killed},
        // Killed outright by someone else, far from its processor limit.
        {"killed by another", shell, {QStringLiteral("-c"), QStringLiteral("kill -9 $$")}, roomy(), Ending::Killed},
        {"real time", shell, {QStringLiteral("-c"), QStringLiteral("printf early; exec sleep 30")}, wall,
         Ending::OutOfTime},
        {"output", shell, {QStringLiteral("-c"), QStringLiteral("exec head -c 10000000 /dev/zero")}, output,
         Ending::TooMuchOutput},
    };
    const long peakBefore = peakResidentKilobytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QElapsedTimer clock;
        clock.start();
        const LimitedChildRun run = runLimitedChild(c.program, c.arguments, c.limits);
        EXPECT_EQ(run.ending, c.ending);
        EXPECT_FALSE(run.succeeded());
        if (c.ending != Ending::Exited)
            EXPECT_TRUE(run.output.isEmpty()) << run.output.left(100).toStdString();
        else
            EXPECT_FALSE(run.output.contains("held"));
        // A second of processor time on a busy machine, or none at all.
        EXPECT_LT(clock.elapsed(), 20000);
    }
    EXPECT_LT(peakResidentKilobytes() - peakBefore, 20 * 1024);
}

// The child lifts its limit from the opening share to the whole; a process
// without a lower soft limit is left as it is.
TEST(LimitedChildTest, TheOpeningShareIsLiftedToTheWhole)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rlimit unchanged{};
        ::getrlimit(RLIMIT_CPU, &unchanged);
        endOpeningProcessorLimit();
        rlimit after{};
        ::getrlimit(RLIMIT_CPU, &after);
        if (after.rlim_cur != unchanged.rlim_cur || after.rlim_max != unchanged.rlim_max)
            ::_exit(2);
        const rlimit opening{600, 1200};
        if (::setrlimit(RLIMIT_CPU, &opening) != 0)
            ::_exit(3);
        endOpeningProcessorLimit();
        ::getrlimit(RLIMIT_CPU, &after);
        ::_exit(after.rlim_cur == 1200 && after.rlim_max == 1200 ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Memory that runs out once the file is open: the child says what it was
// given to say and exits well, so its parent learns the read was too large
// rather than that it crashed. Before the file is open, running out ends it
// as any refused allocation does.
TEST(LimitedChildTest, MemoryRunningOutOnceOpenPrintsTheGivenOutput)
{
    if (addressSanitized)
        GTEST_SKIP() << "the address sanitizer cannot run under an address-space limit";
    for (const bool opened : {true, false}) {
        SCOPED_TRACE(opened ? "once open" : "while opening");
        int pipe[2];
        ASSERT_EQ(::pipe(pipe), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::dup2(pipe[1], STDOUT_FILENO);
            const rlimit addressSpace{1ULL << 30, 1ULL << 30};
            ::setrlimit(RLIMIT_AS, &addressSpace);
            setOutOfMemoryOutput(R"({"error": "too large"})");
            if (opened)
                endOpeningProcessorLimit();
            try {
                char* const held = new char[std::size_t(2) << 30];
                held[0] = 1;
                ::_exit(held[0] == 1 ? 5 : 6);
            } catch (const std::bad_alloc&) {
                ::_exit(7);
            }
        }
        ::close(pipe[1]);
        QByteArray printed;
        char buffer[256];
        for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
            printed.append(buffer, n);
        ::close(pipe[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), opened ? 0 : 7);
        EXPECT_EQ(printed, opened ? QByteArray(R"({"error": "too large"})") : QByteArray());
    }
}

} // namespace
} // namespace fw
