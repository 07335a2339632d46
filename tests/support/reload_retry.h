#pragma once

// A store load that finds the project's documents changing under it (the
// engine or an installer still writing) tries again half a second later on
// the store's clock. On the fake clock that half second passes only when a
// test moves it. fireArmedReloadRetry moves the clock to an armed retry, and
// only when one is armed: a test that waits for a real process calls it in
// its wait, so time never runs on while the process works, and a reload the
// store is waiting for still comes.

#include "support/fake_clock.h"

#include <chrono>

namespace fw::test {

// The store's retry delay after a load that met moving documents.
inline constexpr std::chrono::milliseconds kStoreReloadRetryDelay{500};

// Fires the earliest armed reload retry; true when there was one.
inline bool fireArmedReloadRetry(FakeClock& clock)
{
    const auto until = clock.untilOneShot(kStoreReloadRetryDelay);
    if (!until)
        return false;
    clock.advance(*until);
    return true;
}

} // namespace fw::test
