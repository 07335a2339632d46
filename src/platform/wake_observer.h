#pragma once

#include <functional>
#include <memory>

namespace fw {

// Tells its owner when the computer woke from sleep. Destroying the observer
// stops the notifications, so a handler never outlives its owner.
class WakeObserver {
public:
    virtual ~WakeObserver() = default;

    // The desktop session's wake notification: logind's PrepareForSleep
    // signal with false on the system bus, delivered on the main thread.
    // Without a system bus (containers, tests) it never fires.
    static std::unique_ptr<WakeObserver> observeSystemWake(std::function<void()> handler);
    // The same signal both ways: `goingToSleep` true before the computer
    // sleeps, false after it woke.
    static std::unique_ptr<WakeObserver> observeSystemSleep(std::function<void(bool goingToSleep)> handler);
};

} // namespace fw
