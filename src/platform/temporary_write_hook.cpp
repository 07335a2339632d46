#include "platform/temporary_write_hook.h"

#include <mutex>

namespace fw {
namespace {

std::mutex hookGuard;
TemporaryCompleteHook installedHook;

} // namespace

void setTemporaryCompleteHookForTesting(TemporaryCompleteHook hook)
{
    const std::lock_guard<std::mutex> lock(hookGuard);
    installedHook = std::move(hook);
}

void temporaryComplete(const QByteArray& temporaryPath)
{
    TemporaryCompleteHook hook;
    {
        const std::lock_guard<std::mutex> lock(hookGuard);
        hook = installedHook;
    }
    // Called outside the guard: the hook may itself write a file.
    if (hook)
        hook(temporaryPath);
}

} // namespace fw
