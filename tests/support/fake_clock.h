#pragma once

#include "platform/clock.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace fw::test {

// A clock whose time moves only when a test advances it. Due timers fire in
// time order during advance(); repeating timers fire once per elapsed period.
// Like the system clock, it may be read from any thread (the store's load
// queue asks for "now" while the test advances time on the main thread).
class FakeClock final : public Clock {
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2026, 9, 14), QTime(9, 0), QTimeZone::utc()),
                       QTimeZone zone = QTimeZone("Asia/Shanghai"));
    ~FakeClock() override;

    QDateTime now() const override;
    QTimeZone timeZone() const override;
    std::unique_ptr<ClockTimer> schedule(std::chrono::milliseconds interval, bool repeating,
                                         std::function<void()> fire) override;

    void setNow(const QDateTime& now);
    void setTimeZone(const QTimeZone& zone);
    void advance(std::chrono::milliseconds by);
    int activeTimerCount() const;
    // The time until the earliest armed one-shot timer of this interval is
    // due (zero when it is due now); nothing when none is armed.
    std::optional<std::chrono::milliseconds> untilOneShot(std::chrono::milliseconds interval) const;

    // Installs itself as Clock::current() for its lifetime.
    void install();

private:
    struct Entry;
    struct Timers;
    class Handle;
    // Guards the time and the zone; the timers have a lock of their own,
    // shared with the handles that may outlive the clock.
    mutable std::mutex m_mutex;
    QDateTime m_now;
    QTimeZone m_zone;
    std::shared_ptr<Timers> m_timers;
    bool m_installed = false;
};

} // namespace fw::test
