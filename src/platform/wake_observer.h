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
};

} // namespace fw
