#pragma once

#include "platform/clock.h"

#include <map>
#include <memory>

namespace fw::test {

// A clock whose time moves only when a test advances it. Due timers fire in
// time order during advance(); repeating timers fire once per elapsed period.
class FakeClock final : public Clock {
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2026, 9, 14), QTime(9, 0), QTimeZone::utc()),
                       QTimeZone zone = QTimeZone("Asia/Shanghai"));
    ~FakeClock() override;

    QDateTime now() const override { return m_now; }
    QTimeZone timeZone() const override { return m_zone; }
    std::unique_ptr<ClockTimer> schedule(std::chrono::milliseconds interval, bool repeating,
                                         std::function<void()> fire) override;

    void setNow(const QDateTime& now) { m_now = now; }
    void setTimeZone(const QTimeZone& zone) { m_zone = zone; }
    void advance(std::chrono::milliseconds by);
    int activeTimerCount() const;

    // Installs itself as Clock::current() for its lifetime.
    void install();

private:
    struct Entry;
    class Handle;
    QDateTime m_now;
    QTimeZone m_zone;
    std::shared_ptr<std::map<int, std::shared_ptr<Entry>>> m_entries;
    int m_nextId = 1;
    bool m_installed = false;
};

} // namespace fw::test
