#include "fake_clock.h"

#include <algorithm>

namespace fw::test {

struct FakeClock::Entry {
    QDateTime due;
    std::chrono::milliseconds interval;
    bool repeating;
    std::function<void()> fire;
};

struct FakeClock::Timers {
    std::mutex mutex;
    std::map<int, std::shared_ptr<Entry>> entries;
    int nextId = 1;
};

class FakeClock::Handle final : public ClockTimer {
public:
    Handle(std::weak_ptr<Timers> timers, int id) : m_timers(std::move(timers)), m_id(id) {}
    ~Handle() override { stop(); }
    void stop() override
    {
        if (auto timers = m_timers.lock()) {
            const std::lock_guard lock(timers->mutex);
            timers->entries.erase(m_id);
        }
    }
    bool isActive() const override
    {
        auto timers = m_timers.lock();
        if (!timers)
            return false;
        const std::lock_guard lock(timers->mutex);
        return timers->entries.count(m_id) > 0;
    }

private:
    std::weak_ptr<Timers> m_timers;
    int m_id;
};

FakeClock::FakeClock(QDateTime start, QTimeZone zone)
    : m_now(std::move(start)), m_zone(std::move(zone)), m_timers(std::make_shared<Timers>())
{
}

FakeClock::~FakeClock()
{
    if (m_installed)
        Clock::setCurrentForTesting(nullptr);
}

QDateTime FakeClock::now() const
{
    const std::lock_guard lock(m_mutex);
    return m_now;
}

QTimeZone FakeClock::timeZone() const
{
    const std::lock_guard lock(m_mutex);
    return m_zone;
}

void FakeClock::setNow(const QDateTime& now)
{
    const std::lock_guard lock(m_mutex);
    m_now = now;
}

void FakeClock::setTimeZone(const QTimeZone& zone)
{
    const std::lock_guard lock(m_mutex);
    m_zone = zone;
}

void FakeClock::install()
{
    Clock::setCurrentForTesting(this);
    m_installed = true;
}

std::unique_ptr<ClockTimer> FakeClock::schedule(std::chrono::milliseconds interval, bool repeating,
                                                std::function<void()> fire)
{
    const QDateTime due = now().addMSecs(interval.count());
    const std::lock_guard lock(m_timers->mutex);
    const int id = m_timers->nextId++;
    m_timers->entries[id] = std::make_shared<Entry>(Entry{due, interval, repeating, std::move(fire)});
    return std::make_unique<Handle>(m_timers, id);
}

void FakeClock::advance(std::chrono::milliseconds by)
{
    const QDateTime target = now().addMSecs(by.count());
    for (;;) {
        std::shared_ptr<Entry> next;
        {
            const std::lock_guard lock(m_timers->mutex);
            // The earliest due timer (ties by creation order).
            int nextId = 0;
            for (const auto& [id, entry] : m_timers->entries) {
                if (entry->due <= target && (!next || entry->due < next->due)) {
                    next = entry;
                    nextId = id;
                }
            }
            if (!next)
                break;
            setNow(next->due);
            if (next->repeating && next->interval.count() > 0)
                next->due = next->due.addMSecs(next->interval.count());
            else
                m_timers->entries.erase(nextId);
        }
        next->fire(); // may create or cancel timers
    }
    setNow(target);
}

int FakeClock::activeTimerCount() const
{
    const std::lock_guard lock(m_timers->mutex);
    return static_cast<int>(m_timers->entries.size());
}

std::optional<std::chrono::milliseconds> FakeClock::untilOneShot(std::chrono::milliseconds interval) const
{
    const QDateTime current = now();
    const std::lock_guard lock(m_timers->mutex);
    std::optional<QDateTime> earliest;
    for (const auto& [id, entry] : m_timers->entries) {
        if (!entry->repeating && entry->interval == interval && (!earliest || entry->due < *earliest))
            earliest = entry->due;
    }
    if (!earliest)
        return std::nullopt;
    return std::chrono::milliseconds(std::max<qint64>(0, current.msecsTo(*earliest)));
}

} // namespace fw::test
