#pragma once

// Ends a broker exchange that takes too long: after its interval, unless it
// was cancelled first, the watchdog calls its expiry on a thread of its own.
// Cancelling waits for an expiry that is running, so once cancel() returns
// the watchdog never touches the exchange again.

#include <chrono>
#include <functional>
#include <memory>

namespace fw {

class BrokerWatchdog {
public:
    virtual ~BrokerWatchdog() = default;
    virtual void cancel() = 0;
};

using BrokerWatchdogFactory =
    std::function<std::unique_ptr<BrokerWatchdog>(std::chrono::seconds interval, std::function<void()> expire)>;

// Waits on a condition variable on its own thread.
std::unique_ptr<BrokerWatchdog> startThreadWatchdog(std::chrono::seconds interval, std::function<void()> expire);

} // namespace fw
