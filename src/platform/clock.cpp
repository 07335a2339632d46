#include "clock.h"

#include "overridable_instance.h"

#include <QTimer>

namespace fw {
namespace {

class QtClockTimer final : public ClockTimer {
public:
    QtClockTimer(std::chrono::milliseconds interval, bool repeating, std::function<void()> fire)
    {
        m_timer.setSingleShot(!repeating);
        m_timer.setTimerType(Qt::CoarseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, std::move(fire));
        m_timer.start(interval);
    }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

OverridableInstance<Clock> currentClock{[]() -> Clock* {
    static SystemClock system;
    return &system;
}};

} // namespace

Clock& Clock::current()
{
    return currentClock.get();
}

void Clock::setCurrentForTesting(Clock* clock)
{
    currentClock.setStandIn(clock);
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTimeUtc();
}

QTimeZone SystemClock::timeZone() const
{
    return QTimeZone::systemTimeZone();
}

std::unique_ptr<ClockTimer> SystemClock::schedule(std::chrono::milliseconds interval, bool repeating,
                                                  std::function<void()> fire)
{
    return std::make_unique<QtClockTimer>(interval, repeating, std::move(fire));
}

} // namespace fw
