#pragma once

// The child's side of starting a native process (native_process.h). QProcess
// may start the child with vfork, so that until it executes its program the
// child runs on the stack of the thread that started it, in our memory. This
// side is compiled without the sanitizers: their checks keep state in that
// memory (the shadow of the stack), and what the child left there before it
// executed would be taken for a fault of that thread later on.

#include <sys/resource.h>
#include <sys/types.h>

namespace fw {

// One resource limit the child takes on before it executes (setrlimit).
struct NativeChildLimit {
    int resource = 0;
    rlim_t soft = RLIM_INFINITY;
    rlim_t hard = RLIM_INFINITY;
};

// Everything the child needs, prepared before the process starts.
struct NativeChildLaunch {
    // Null: none to enter.
    const char* directory = nullptr;
    const char* program = nullptr;
    char* const* arguments = nullptr;
    char* const* environment = nullptr;
    // Told one byte when the directory cannot be entered or a limit
    // cannot be set.
    int failure = -1;
    const NativeChildLimit* limits = nullptr;
    int limitCount = 0;
    // Nonzero: the child is killed when the thread of this process that
    // started it ends, so that no limited child outlives the one waiting
    // for it; it does not start at all when that process is already gone.
    pid_t endWithParent = 0;
};

// Takes on the limits, enters the directory and executes the program.
// Returns only when the program could not be executed; exits with 127 when
// a limit could not be set or the directory could not be entered. Makes only async-signal-safe calls and changes nothing in
// the parent's memory.
void enterAndExecute(const NativeChildLaunch& launch) noexcept;

} // namespace fw
