/*
 * Runs a callback on a separate thread once an interval has passed, unless cancel() sets the
 * shared flag first.
 */
#include "broker_watchdog.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace fw {
namespace {

class ThreadWatchdog final : public BrokerWatchdog {
public:
    ThreadWatchdog(std::chrono::seconds interval, std::function<void()> expire)
        : m_thread([this, interval, expire = std::move(expire)] {
              std::unique_lock lock(m_mutex);
              // expire runs with the mutex held, so it must not call cancel() itself.
              if (!m_cancelled.load() && !m_wake.wait_for(lock, interval, [this] { return m_cancelled.load(); }))
                  expire();
          })
    {
    }
    ~ThreadWatchdog() override { cancel(); }

    void cancel() override
    {
        {
            // Under the lock, the flag cannot change between the waiter's check and its sleep,
            // which would lose the wake-up.
            std::lock_guard lock(m_mutex);
            m_cancelled = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::atomic<bool> m_cancelled{false};
    // Declared last, so the mutex, condition and flag exist before the thread uses them.
    std::thread m_thread;
};

} // namespace

std::unique_ptr<BrokerWatchdog> startThreadWatchdog(std::chrono::seconds interval, std::function<void()> expire)
{
    return std::make_unique<ThreadWatchdog>(interval, std::move(expire));
}

} // namespace fw
