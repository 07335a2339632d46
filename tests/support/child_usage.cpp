/*
 * Forks and executes a program with its standard output on a pipe, reads that pipe until it ends
 * or the guard runs out, then reaps the child and takes its cost from the same wait4 call. Reading
 * goes on while the child runs, so a child that writes more than a pipe holds is not stuck. When
 * pipe2 or fork fails, the caller gets the default ChildUsage: not exited, status -1.
 */
#include "support/child_usage.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fw::test {

ChildUsage runAndMeasure(const QString& program, const QStringList& arguments, std::uint64_t addressSpaceBytes,
                         std::chrono::seconds guard)
{
    // Everything the child needs is made before the fork: after it, the
    // child may only call what is safe in a copy of a threaded process.
    std::vector<QByteArray> encoded{QFile::encodeName(program)};
    for (const QString& argument : arguments)
        encoded.push_back(argument.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& each : encoded)
        argv.push_back(each.data());
    // execv reads the array up to this null. The pointers lead into `encoded`, which must not grow
    // or change from here on.
    argv.push_back(nullptr);

    ChildUsage usage;
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return usage;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(out[0]);
        ::close(out[1]);
        return usage;
    }
    // A program that cannot be executed shows up as an ordinary exit with status 127.
    if (child == 0) {
        const int nothing = ::open("/dev/null", O_RDWR);
        ::dup2(nothing, STDIN_FILENO);
        ::dup2(nothing, STDERR_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        if (addressSpaceBytes != 0) {
            const rlimit limit{rlim_t(addressSpaceBytes), rlim_t(addressSpaceBytes)};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);

    const auto deadline = std::chrono::steady_clock::now() + guard;
    bool killed = false;
    char buffer[65536];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            ::kill(child, SIGKILL);
            killed = true;
            break;
        }
        pollfd readable{out[0], POLLIN, 0};
        // Waits 100 ms at most, then looks at the deadline again.
        const int ready = ::poll(&readable, 1, int(std::min<long long>(left.count(), 100)));
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
            continue;
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero is the end of the output: no process holds the writing end any more, the parent
        // having closed its own copy.
        if (n <= 0)
            break;
        usage.output.append(buffer, n);
    }
    ::close(out[0]);

    int status = 0;
    rusage spent{};
    while (::wait4(child, &status, 0, &spent) < 0 && errno == EINTR) {
    }
    usage.exited = !killed && WIFEXITED(status);
    usage.exitStatus = usage.exited ? WEXITSTATUS(status) : -1;
    usage.processorSeconds = double(spent.ru_utime.tv_sec + spent.ru_stime.tv_sec)
        + double(spent.ru_utime.tv_usec + spent.ru_stime.tv_usec) / 1e6;
    usage.peakResidentKilobytes = spent.ru_maxrss;
    return usage;
}

} // namespace fw::test
