#include "platform/native_process_child.h"

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace fw {

namespace {

[[noreturn]] void reportFailure(int failure) noexcept
{
    static const char failed = 1;
    [[maybe_unused]] const ssize_t written = ::write(failure, &failed, 1);
    ::_exit(127);
}

} // namespace

void enterAndExecute(const NativeChildLaunch& launch) noexcept
{
    for (int index = 0; index < launch.limitCount; ++index) {
        const rlimit limit{launch.limits[index].soft, launch.limits[index].hard};
        // A child that was meant to be limited never runs unlimited.
        if (::setrlimit(launch.limits[index].resource, &limit) != 0)
            reportFailure(launch.failure);
    }
    if (launch.endWithParent != 0
        && (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != launch.endWithParent))
        reportFailure(launch.failure);
    if (launch.directory && ::chdir(launch.directory) != 0)
        reportFailure(launch.failure);
    ::execve(launch.program, launch.arguments, launch.environment);
}

} // namespace fw
