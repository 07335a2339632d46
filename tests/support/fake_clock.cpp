#include "fake_clock.h"

namespace fw::test {

struct FakeClock::Entry {
    QDateTime due;
    std::chrono::milliseconds interval;
    bool repeating;
    std::function<void()> fire;
};

class FakeClock::Handle final : public ClockTimer {
public:
    Handle(std::weak_ptr<std::map<int, std::shared_ptr<Entry>>> entries, int id) : m_entries(std::move(entries)), m_id(id) {}
    ~Handle() override { stop(); }
    void stop() override
    {
        if (auto entries = m_entries.lock())
            entries->erase(m_id);
    }
    bool isActive() const override
    {
        auto entries = m_entries.lock();
        return entries && entries->count(m_id) > 0;
    }

private:
    std::weak_ptr<std::map<int, std::shared_ptr<Entry>>> m_entries;
    int m_id;
};

FakeClock::FakeClock(QDateTime start, QTimeZone zone)
    : m_now(std::move(start)), m_zone(std::move(zone)), m_entries(std::make_shared<std::map<int, std::shared_ptr<Entry>>>())
{
}

FakeClock::~FakeClock()
{
    if (m_installed)
        Clock::setCurrentForTesting(nullptr);
}

void FakeClock::install()
{
    Clock::setCurrentForTesting(this);
    m_installed = true;
}

std::unique_ptr<ClockTimer> FakeClock::schedule(std::chrono::milliseconds interval, bool repeating,
                                                std::function<void()> fire)
{
    const int id = m_nextId++;
    (*m_entries)[id] = std::make_shared<Entry>(Entry{m_now.addMSecs(interval.count()), interval, repeating, std::move(fire)});
    return std::make_unique<Handle>(m_entries, id);
}

void FakeClock::advance(std::chrono::milliseconds by)
{
    const QDateTime target = m_now.addMSecs(by.count());
    for (;;) {
        // The earliest due timer (ties by creation order).
        int nextId = 0;
        std::shared_ptr<Entry> next;
        for (const auto& [id, entry] : *m_entries) {
            if (entry->due <= target && (!next || entry->due < next->due)) {
                next = entry;
                nextId = id;
            }
        }
        if (!next)
            break;
        m_now = next->due;
        if (next->repeating && next->interval.count() > 0)
            next->due = next->due.addMSecs(next->interval.count());
        else
            m_entries->erase(nextId);
        next->fire(); // may create or cancel timers
    }
    m_now = target;
}

int FakeClock::activeTimerCount() const
{
    return static_cast<int>(m_entries->size());
}

} // namespace fw::test
