// The labelled serial queue runs its blocks one at a time in submission
// order, off the calling thread, and results come back on the main thread.
#include "platform/serial_queue.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <QSemaphore>

#include <atomic>
#include <cstdio>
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

// The end of a run waits for work that one queue hands to another and back,
// so nothing is left for static destruction.
TEST(SerialQueue, FinishingWaitsForWorkHandedBetweenQueues)
{
    static SerialQueue& writer = processSerialQueue(QStringLiteral("Fernwhistle.test.writer"));
    std::atomic<bool> landed{false};
    runOnGlobalQueue([&landed] {
        QThread::msleep(100);
        writer.async([&landed] {
            QThread::msleep(100);
            runOnGlobalQueue([&landed] {
                QThread::msleep(100);
                landed = true;
            });
        });
    });
    EXPECT_EQ(finishQueuedWork(5), 5);
    EXPECT_TRUE(landed.load());
}

// A global block that waits on a child past the grace ends the process with
// the run's status, after the serial queues have written what they hold.
TEST(SerialQueueDeathTest, AGlobalBlockPastTheGraceEndsTheRunWithItsStatus)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static QSemaphore never;
            static SerialQueue& writer = processSerialQueue(QStringLiteral("Fernwhistle.test.late-writer"));
            runOnGlobalQueue([] { never.acquire(); });
            writer.async([] {
                QThread::msleep(300);
                std::fputs("written\n", stderr);
            });
            finishQueuedWork(7, std::chrono::milliseconds(100));
        },
        ::testing::ExitedWithCode(7), "written");
}

} // namespace
} // namespace fw
