// A child held to its limits: each limit ends a child that reaches it,
// soon, and leaves the parent as it was; a child within them gives its
// output and status; a child trades its opening share of processor time
// for its file's part.
#include "platform/limited_child.h"
#include "platform/address_sanitizer.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>

#include <new>
#include <utility>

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

// The processor limits a forked child holds after ending its opening with
// `parts` of `mostParts`, from the opening share `opening` of `whole` (no
// limit set when opening is 0), as {soft, hard}; the second call of a
// process changes nothing.
std::pair<rlim_t, rlim_t> limitsAfterOpening(rlim_t opening, rlim_t whole, int parts, int mostParts)
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        if (opening != 0) {
            const rlimit limits{opening, whole};
            ::setrlimit(RLIMIT_CPU, &limits);
        }
        endOpeningProcessorLimit(parts, mostParts);
        endOpeningProcessorLimit(mostParts, mostParts);
        rlimit after{};
        ::getrlimit(RLIMIT_CPU, &after);
        const rlim_t values[] = {after.rlim_cur, after.rlim_max};
        ::_exit(::write(pipe[1], values, sizeof values) == sizeof values ? 0 : 1);
    }
    ::close(pipe[1]);
    rlim_t values[2] = {};
    const bool read = ::read(pipe[0], values, sizeof values) == sizeof values;
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!read || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    return {values[0], values[1]};
}

// Once open, the child may spend its file's part of what the whole leaves
// beyond the opening share, on top of what it has spent (a second at most
// in a new process): the whole for the largest file, a page's share for a
// page. The whole stays the hard limit; a process without a lower soft
// limit is left as it is.
TEST(LimitedChildTest, TheOpeningShareGivesWayToTheFilesPart)
{
    const struct {
        const char* name;
        rlim_t opening;
        rlim_t whole;
        int parts;
        int mostParts;
        rlim_t part;
    } cases[] = {
        {"the largest file", 20, 620, 60, 60, 600},
        {"one page of sixty", 20, 620, 1, 60, 10},
        {"twenty pages of sixty", 20, 620, 20, 60, 200},
        {"no pages: one part still", 20, 620, 0, 60, 10},
        {"more parts than the most: the whole", 20, 620, 90, 60, 600},
        {"a part under a second: a second", 20, 30, 1, 20, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [soft, hard] = limitsAfterOpening(c.opening, c.whole, c.parts, c.mostParts);
        EXPECT_GE(soft, c.part);
        EXPECT_LE(soft, std::min(c.whole, c.part + 1));
        EXPECT_EQ(hard, c.whole);
    }
    rlimit own{};
    ::getrlimit(RLIMIT_CPU, &own);
    EXPECT_EQ(limitsAfterOpening(0, 0, 1, 60), std::make_pair(own.rlim_cur, own.rlim_max));
    EXPECT_EQ(limitsAfterOpening(600, 600, 1, 60), std::make_pair(rlim_t(600), rlim_t(600)));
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
                endOpeningProcessorLimit(1, 1);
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
