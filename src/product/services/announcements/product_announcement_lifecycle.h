#pragma once

// Pauses the announcement client before the computer sleeps and resumes it,
// with an early check, after it wakes. Releasing the holder stops both.

#include <QPointer>
#include <memory>

namespace fw {

class ProductAnnouncements;
class WakeObserver;

class ProductAnnouncementLifecycle {
public:
    explicit ProductAnnouncementLifecycle(ProductAnnouncements& client);
    ~ProductAnnouncementLifecycle();

private:
    std::unique_ptr<WakeObserver> m_observer;
};

} // namespace fw
