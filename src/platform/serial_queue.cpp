#include "serial_queue.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMetaObject>
#include <QMutex>
#include <QRunnable>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace fw {

SerialQueue::SerialQueue(QString label) : m_label(std::move(label)), m_pool(std::make_unique<QThreadPool>())
{
    // One thread means one block at a time, in the order the pool's queue
    // holds them; the thread is kept so a burst of loads reuses it.
    m_pool->setMaxThreadCount(1);
    m_pool->setExpiryTimeout(-1);
    m_pool->setObjectName(m_label);
}

SerialQueue::~SerialQueue()
{
    m_pool->waitForDone();
}

void SerialQueue::async(std::function<void()> block)
{
    m_pool->start(std::move(block));
}

void SerialQueue::waitForIdle()
{
    m_pool->waitForDone();
}

bool SerialQueue::busy() const
{
    // A block handed over takes a thread at once, or waits behind the one
    // running: either way the thread counts as active.
    return m_pool->activeThreadCount() > 0;
}

namespace {

struct ProcessQueues {
    QMutex mutex;
    std::vector<SerialQueue*> queues;
};

ProcessQueues& processQueues()
{
    static auto* queues = new ProcessQueues(); // outlives every static that could use it
    return *queues;
}

std::vector<SerialQueue*> registeredProcessQueues()
{
    ProcessQueues& registry = processQueues();
    QMutexLocker locker(&registry.mutex);
    return registry.queues;
}

} // namespace

SerialQueue& processSerialQueue(const QString& label)
{
    auto* queue = new SerialQueue(label); // never deleted: finishQueuedWork drains it instead
    ProcessQueues& registry = processQueues();
    QMutexLocker locker(&registry.mutex);
    registry.queues.push_back(queue);
    return *queue;
}

namespace {

QThreadPool& globalQueuePool()
{
    // Blocks here wait on child processes for minutes (a full sync), so the
    // pool must not be capped at the processor count the way Qt's global
    // pool is: a long sync and a few user actions would otherwise starve
    // each other. Idle threads expire after the pool's default timeout.
    static QThreadPool* pool = [] {
        auto* created = new QThreadPool();
        created->setMaxThreadCount(64);
        created->setObjectName(QStringLiteral("Fernwhistle.global"));
        return created;
    }();
    return *pool;
}

} // namespace

void runOnGlobalQueue(std::function<void()> block)
{
    globalQueuePool().start(std::move(block));
}

void waitForGlobalQueueIdle()
{
    globalQueuePool().waitForDone();
}

int finishQueuedWork(int status, std::chrono::milliseconds globalGrace)
{
    const QDeadlineTimer deadline(globalGrace);
    for (;;) {
        const bool globalDone = globalQueuePool().waitForDone(static_cast<int>(deadline.remainingTime()));
        // What the global queue handed on (a usage record, a log line) is
        // written either way: those blocks are short file writes.
        for (SerialQueue* queue : registeredProcessQueues())
            queue->waitForIdle();
        if (!globalDone) {
            // A block still waits on a child. Ending without static
            // destruction leaves everything it uses in place until the
            // process is gone; the child, like any the program started,
            // runs on by itself.
            std::fflush(nullptr);
            std::_Exit(status);
        }
        // A serial block may have handed work back to the global queue.
        bool busy = globalQueuePool().activeThreadCount() > 0;
        for (const SerialQueue* queue : registeredProcessQueues())
            busy = busy || queue->busy();
        if (!busy)
            return status;
    }
}

void runOnMainThread(std::function<void()> block)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return; // no event loop: nothing could ever run it
    // Qt's posted call is released by whichever thread lets go of it last,
    // which may be the caller's after the main thread has run it. The block
    // is therefore moved out and released inside the call itself: what it
    // holds (web views, windows) is only ever destroyed on the main thread.
    QMetaObject::invokeMethod(
        app,
        [block = std::move(block)]() mutable {
            const std::function<void()> run = std::move(block);
            if (run)
                run();
        },
        Qt::QueuedConnection);
}

} // namespace fw
