#include "detached_launch.h"

#include "platform/native_path.h"

#include <QSocketNotifier>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fw {
namespace {

pid_t reap(pid_t child, int& status, int options)
{
    pid_t result;
    while ((result = ::waitpid(child, &status, options)) < 0 && errno == EINTR) {
    }
    return result;
}

// Reports the child's end from the event loop: a process descriptor turns
// readable when its process ends, and only then is it reaped.
void watchEnd(pid_t child, std::function<void(bool)> ended)
{
    const int descriptor = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    if (descriptor < 0) {
        // No process descriptors: nothing can wait on it without blocking,
        // so an end that has not come yet goes unreported.
        int status = 0;
        if (reap(child, status, WNOHANG) == child && ended)
            ended(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        return;
    }
    auto* notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                     [notifier, descriptor, child, ended = std::move(ended)] {
                         notifier->setEnabled(false);
                         int status = 0;
                         const bool reaped = reap(child, status, WNOHANG) == child;
                         ::close(descriptor);
                         notifier->deleteLater();
                         if (reaped && ended)
                             ended(WIFEXITED(status) && WEXITSTATUS(status) == 0);
                     });
}

} // namespace

bool launchDetached(const QString& program, const QStringList& arguments, unsigned fileCreationMask,
                    std::function<void(bool succeeded)> ended)
{
    const QString path = program.contains(QLatin1Char('/')) ? program : QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return false;

    // Everything the child touches is prepared before fork: between fork and
    // exec only async-signal-safe calls are allowed in a threaded program.
    std::vector<QByteArray> storage;
    storage.push_back(nativePath(path));
    for (const QString& argument : arguments)
        storage.push_back(nativePath(argument));
    std::vector<char*> argv;
    for (QByteArray& bytes : storage)
        argv.push_back(bytes.data());
    argv.push_back(nullptr);

    // The child writes errno here when exec fails; close-on-exec makes a
    // successful exec close it, which the parent reads as success.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;

    const pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (child == 0) {
        ::close(report[0]);
        // Its own session: the program outlives us and our terminal.
        ::setsid();
        ::umask(static_cast<mode_t>(fileCreationMask & 0777));
        const int devNull = ::open("/dev/null", O_RDWR);
        if (devNull >= 0) {
            ::dup2(devNull, STDIN_FILENO);
            ::dup2(devNull, STDOUT_FILENO);
            ::dup2(devNull, STDERR_FILENO);
            if (devNull > STDERR_FILENO)
                ::close(devNull);
        }
        ::execv(argv[0], argv.data());
        const int error = errno;
        [[maybe_unused]] const ssize_t ignored = ::write(report[1], &error, sizeof error);
        ::_exit(127);
    }

    ::close(report[1]);
    int execError = 0;
    ssize_t got;
    do {
        got = ::read(report[0], &execError, sizeof execError);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    if (got != 0) {
        int status = 0;
        reap(child, status, 0); // it ends at once after a failed exec
        return false;
    }
    watchEnd(child, std::move(ended));
    return true;
}

} // namespace fw
