/*
 * Forwards system sleep and wake events to the announcement client through a weak pointer, so
 * events do nothing once it is gone.
 */
#include "product/services/announcements/product_announcement_lifecycle.h"

#include "platform/wake_observer.h"
#include "product/services/announcements/product_announcements.h"

namespace fw {

ProductAnnouncementLifecycle::ProductAnnouncementLifecycle(ProductAnnouncements& client)
{
    QPointer<ProductAnnouncements> weak(&client);
    m_observer = WakeObserver::observeSystemSleep([weak](bool goingToSleep) {
        if (!weak)
            return;
        if (goingToSleep)
            weak->pauseForSleep();
        else
            weak->resumeAfterWake();
    });
}

// Defined here because destroying the unique_ptr needs the complete WakeObserver type.
ProductAnnouncementLifecycle::~ProductAnnouncementLifecycle() = default;

} // namespace fw
