#include "platform/native_process_child.h"

#include <unistd.h>

namespace fw {

void enterAndExecute(const NativeChildLaunch& launch) noexcept
{
    if (launch.directory && ::chdir(launch.directory) != 0) {
        static const char failed = 1;
        [[maybe_unused]] const ssize_t written = ::write(launch.failure, &failed, 1);
        ::_exit(127);
    }
    ::execve(launch.program, launch.arguments, launch.environment);
}

} // namespace fw
