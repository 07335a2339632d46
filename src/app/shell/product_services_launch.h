#pragma once

// The product services the desktop run keeps for its whole life: the
// announcement client with its sleep observer, made from the bundle's
// deployment at launch, and what the delegate does with them when the
// program becomes active.

#include <QString>
#include <memory>

class QQuickWindow;

namespace fw {

class Clock;
class ProductAnnouncementLifecycle;
class ProductAnnouncements;
class WhistleStore;

// The bundle's version texts as the product services read them.
QString bundleShortVersion();          // "0.0.0" when absent
qint64 bundleBuildNumber();            // CFBundleVersion as a decimal integer, 0 when absent or not a number

class ProductServicesLaunch {
public:
    explicit ProductServicesLaunch(WhistleStore& store);
    ~ProductServicesLaunch();

    ProductAnnouncements* announcements() const { return m_announcements.get(); }

    // After the main window exists: polling starts and every successful
    // check may offer an important update on the window.
    void startWithWindow(QQuickWindow* window);
    // The activation nudge: an announcement check when one is due, then the
    // important-update alert unless the first language question is open.
    void applicationBecameActive(bool languageQuestionOpen);

private:
    WhistleStore& m_store;
    std::unique_ptr<ProductAnnouncements> m_announcements;
    std::unique_ptr<ProductAnnouncementLifecycle> m_lifecycle;
    QQuickWindow* m_window = nullptr;
};

} // namespace fw
