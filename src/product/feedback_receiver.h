#pragma once

// What the feedback window needs of the developer's feedback receiver (the
// usage statistics client): whether it may take reviewed feedback at all,
// and the version labels it sends with it. The client registers itself as
// the current receiver while it runs; without one the window offers no
// preview for the developer.

#include <QString>

namespace fw {

class FeedbackReceiver {
public:
    virtual ~FeedbackReceiver() = default;
    virtual bool feedbackConfigured() const = 0;
    // Sanitised version and build labels of the running program.
    virtual QString appVersion() const = 0;
    virtual QString appBuild() const = 0;

    // The process-wide receiver, or null. Main thread.
    static FeedbackReceiver* current();
    static void setCurrent(FeedbackReceiver* receiver);
};

} // namespace fw
