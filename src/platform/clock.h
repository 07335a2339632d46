#pragma once

#include <QDateTime>
#include <QTimeZone>
#include <chrono>
#include <functional>
#include <memory>

namespace fw {

// A scheduled callback. Destroying the handle cancels it, so an owner that
// keeps its timers as members never sees a callback after its death.
class ClockTimer {
public:
    virtual ~ClockTimer() = default;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

// "Now", the user's time zone and timers, injectable so tests fix the moment
// and the zone and drive timers without sleeping.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    virtual QTimeZone timeZone() const = 0;
    // Calls fire on the thread that owns the clock's event loop (the main
    // thread for the system clock) after interval, once or repeatedly.
    virtual std::unique_ptr<ClockTimer> schedule(std::chrono::milliseconds interval, bool repeating,
                                                 std::function<void()> fire) = 0;

    // The IANA identifier of timeZone(), e.g. "Asia/Shanghai".
    QByteArray timeZoneId() const { return timeZone().id(); }

    // The process-wide clock: the system clock unless a test replaced it.
    static Clock& current();
    static void setCurrentForTesting(Clock* clock);
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override;
    QTimeZone timeZone() const override;
    std::unique_ptr<ClockTimer> schedule(std::chrono::milliseconds interval, bool repeating,
                                         std::function<void()> fire) override;
};

} // namespace fw
