// The tests' fake clock is read from the store's load queue while a test
// advances it on the main thread, as the system clock is: reads on other
// threads see whole, ordered instants and never a half-replaced one.
#include "support/fake_clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace fw::test {
namespace {

using namespace std::chrono_literals;

TEST(FakeClock, OtherThreadsReadWholeOrderedInstantsWhileTimeAdvances)
{
    FakeClock clock;
    const QDateTime start = clock.now();
    constexpr int kSteps = 20000;
    int fired = 0;
    auto timer = clock.schedule(10ms, true, [&] { ++fired; });

    std::atomic<bool> done{false};
    std::vector<std::thread> readers;
    std::vector<int> outOfOrder(3, 0);
    for (int reader = 0; reader < 3; ++reader) {
        readers.emplace_back([&, reader] {
            QDateTime last = start;
            while (!done.load()) {
                const QDateTime seen = clock.now();
                if (seen < last || !clock.timeZone().isValid())
                    ++outOfOrder[reader];
                last = seen;
            }
        });
    }
    for (int step = 0; step < kSteps; ++step) {
        clock.advance(10ms);
        // Timers come and go on the main thread meanwhile.
        auto once = clock.schedule(5ms, false, [] {});
        once.reset();
    }
    done = true;
    for (std::thread& reader : readers)
        reader.join();

    EXPECT_EQ(clock.now(), start.addMSecs(10LL * kSteps));
    EXPECT_EQ(fired, kSteps);
    for (int count : outOfOrder)
        EXPECT_EQ(count, 0);
}

} // namespace
} // namespace fw::test
