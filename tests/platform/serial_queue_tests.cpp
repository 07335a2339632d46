// The labelled serial queue runs its blocks one at a time in submission
// order, off the calling thread, and results come back on the main thread.
#include "platform/serial_queue.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <atomic>
#include <mutex>
#include <vector>

namespace fw {
namespace {

TEST(SerialQueue, RunsBlocksOneAtATimeInOrder)
{
    SerialQueue queue(QStringLiteral("Fernwhistle.test"));
    std::mutex mutex;
    std::vector<int> order;
    std::atomic<int> running{0};
    std::atomic<int> overlap{0};
    std::atomic<bool> offMain{true};
    QThread* main = QThread::currentThread();
    for (int i = 0; i < 50; ++i) {
        queue.async([&, i] {
            if (running.fetch_add(1) != 0)
                ++overlap;
            if (QThread::currentThread() == main)
                offMain = false;
            QThread::yieldCurrentThread();
            {
                std::lock_guard lock(mutex);
                order.push_back(i);
            }
            running.fetch_sub(1);
        });
    }
    queue.waitForIdle();
    std::vector<int> expected(50);
    for (int i = 0; i < 50; ++i)
        expected[i] = i;
    EXPECT_EQ(order, expected);
    EXPECT_EQ(overlap.load(), 0);
    EXPECT_TRUE(offMain.load());
}

TEST(SerialQueue, ResultsReturnToTheMainThread)
{
    QThread* main = QThread::currentThread();
    QThread* ranOn = nullptr;
    runOnGlobalQueue([&ranOn] { runOnMainThread([&ranOn] { ranOn = QThread::currentThread(); }); });
    ASSERT_TRUE(QTest::qWaitFor([&ranOn] { return ranOn != nullptr; }, 60000));
    EXPECT_EQ(ranOn, main);
}

} // namespace
} // namespace fw
