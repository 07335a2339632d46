#pragma once

// What the feedback window needs of the developer's feedback receiver (the
// usage statistics client): whether it may take reviewed feedback at all,
// the version labels it sends with it, and taking a message the student
// reviewed. The application registers the client as the current receiver
// while it runs; without one the window offers no preview for the
// developer.

#include "core/json_document.h"

#include <QString>
#include <functional>

namespace fw {

class FeedbackReceiver {
public:
    virtual ~FeedbackReceiver() = default;
    virtual bool feedbackConfigured() const = 0;
    // Sanitised version and build labels of the running program.
    virtual QString appVersion() const = 0;
    virtual QString appBuild() const = 0;
    // Queues a reviewed message (the record the student saw); the
    // completion runs later on the main thread with whether it was queued
    // and written.
    virtual void enqueueReviewedFeedback(const Json& record, std::function<void(bool)> completion) = 0;

    // The process-wide receiver, or null. Main thread.
    static FeedbackReceiver* current();
    static void setCurrent(FeedbackReceiver* receiver);
};

} // namespace fw
