#pragma once

#include <QString>
#include <QThreadPool>

#include <functional>
#include <memory>

namespace fw {

// A labelled queue that runs its blocks one after another, in submission
// order, on a worker thread of its own. Blocks hold what they need by value;
// a block still queued when the queue is destroyed is run before the
// destructor returns, so no block ever outlives its queue's owner silently.
class SerialQueue {
public:
    explicit SerialQueue(QString label);
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    const QString& label() const { return m_label; }
    void async(std::function<void()> block);
    // Blocks the caller until every block submitted before has run.
    void waitForIdle();

private:
    QString m_label;
    std::unique_ptr<QThreadPool> m_pool;
};

// The process-wide concurrent queue for waits on child processes and other
// blocking work that must stay off the main thread.
void runOnGlobalQueue(std::function<void()> block);
// Blocks the caller until every block of the global queue has run (tests,
// and orderly shutdown paths that must not leave waits behind).
void waitForGlobalQueueIdle();

// Runs a block on the main thread, asynchronously, after the current event
// has been handled. Safe to call from any thread.
void runOnMainThread(std::function<void()> block);

} // namespace fw
