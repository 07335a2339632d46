#include "serial_queue.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QRunnable>
#include <QThread>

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

void runOnMainThread(std::function<void()> block)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return; // no event loop: nothing could ever run it
    QMetaObject::invokeMethod(app, std::move(block), Qt::QueuedConnection);
}

} // namespace fw
