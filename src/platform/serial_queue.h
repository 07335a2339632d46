#pragma once

#include <QString>
#include <QThreadPool>

#include <chrono>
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
    // Whether a block is running or waiting.
    bool busy() const;

private:
    QString m_label;
    std::unique_ptr<QThreadPool> m_pool;
};

// A serial queue that lives as long as the process. It is never destroyed:
// a static queue's destructor would run its remaining blocks during static
// destruction, after objects those blocks use (other statics) are gone.
// finishQueuedWork drains it instead. Call once per label and keep the
// reference (a function-local static reference does).
SerialQueue& processSerialQueue(const QString& label);

// The process-wide concurrent queue for waits on child processes and other
// blocking work that must stay off the main thread.
void runOnGlobalQueue(std::function<void()> block);
// Blocks the caller until every block of the global queue has run (tests,
// and orderly shutdown paths that must not leave waits behind).
void waitForGlobalQueueIdle();

// How long the end of a run waits for blocks of the global queue: they may
// wait on a child process (an engine run) that has no reason to end soon.
inline constexpr std::chrono::seconds kGlobalQueueExitGrace{10};

// Ends a run of the program with its status, while its application object
// still exists: waits until the global queue and every process queue have
// run all they were given, including what one hands to another, so no block
// runs during static destruction. Blocks on the global queue get the grace;
// when one still runs after it (waiting on a child), the process ends here
// at once, without static destruction, so nothing such a block uses is
// destroyed under it. Returns the status otherwise.
int finishQueuedWork(int status, std::chrono::milliseconds globalGrace = kGlobalQueueExitGrace);

// Runs a block on the main thread, asynchronously, after the current event
// has been handled, and releases it there. Safe to call from any thread.
void runOnMainThread(std::function<void()> block);

} // namespace fw
