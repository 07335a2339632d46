#pragma once

// Rebuilding the coverage diagnostics report: one engine run with
// "--rebuild-coverage-diagnostics", nothing read back, stopped when it still
// runs 10 seconds after launch. The run is watched from the calling thread's
// event loop (no thread is blocked while the engine works) and the time
// limit runs on the injectable clock.

#include "core/store/store_services.h"
#include "platform/clock.h"

#include <QProcess>
#include <chrono>
#include <functional>

namespace fw {

inline constexpr std::chrono::milliseconds kCoverageRebuildLimit{10'000};

// Terminates the process when it still runs; otherwise does nothing.
void terminateIfRunning(QProcess& process);

// When the project's config.json refuses data writes, calls the completion
// with false at once, on the calling thread, and starts nothing. Otherwise
// starts the engine (the runtime's interpreter, "-B" "-s", the bundle's
// engine/engine.pyc, "--rebuild-coverage-diagnostics", in the project
// folder, with the engine environment and every standard stream on the
// null device) and later calls the completion, from the calling thread's
// event loop, with true exactly when the engine exited normally with
// status 0. A launch failure, a bundle without a resource folder, a
// non-zero exit and a run stopped by the time limit all give false.
void regenerateCoverageDiagnostics(const ExternalRuntime& runtime, std::function<void(bool)> completion,
                                   Clock& clock = Clock::current());

// The source map's regenerate action: the rebuild for the store's project
// folder and interpreter.
template <typename Store>
void regenerateDiagnosticsAction(const Store& store, std::function<void(bool)> completion)
{
    regenerateCoverageDiagnostics(ExternalRuntime{store.project(), store.python()}, std::move(completion));
}

} // namespace fw
