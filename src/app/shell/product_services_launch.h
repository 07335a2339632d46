#pragma once

// The product services the desktop run keeps for its whole life: the
// usage-statistics client and the announcement client with its sleep
// observer, made from the bundle's deployment resources at launch, and what
// happens with them as the program becomes active or inactive: an opening
// is recorded, announcements are checked when due, then the collection
// notice is offered and, once it is answered, an important update.

#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <memory>

class QQuickWindow;

namespace fw {

class ConnectionTelemetry;
class ProductAnnouncementLifecycle;
class ProductAnnouncements;
class ProductTelemetryClient;
class WhistleStore;

// The bundle's version texts as the product services read them.
QString bundleShortVersion();          // "0.0.0" when absent or not a text
QString bundleVersionText();           // CFBundleVersion, "0" when absent or not a text
qint64 bundleBuildNumber();            // CFBundleVersion as a decimal integer, 0 when absent or not a number

class ProductServicesLaunch {
public:
    // Makes both clients and registers them where the feedback window, the
    // first-run connection and the usage record reach them; the launch
    // events are queued at once (they wait for the notice).
    explicit ProductServicesLaunch(WhistleStore& store);
    ~ProductServicesLaunch();

    ProductAnnouncements* announcements() const { return m_announcements.get(); }
    ProductTelemetryClient* telemetry() const { return m_telemetry.get(); }

    // After the main window is shown: announcement polling starts, every
    // successful check may offer an important update on the window, the
    // collection notice is offered (in the student build, once the first
    // language is chosen), and activations are followed from now on.
    void startWithWindow(QQuickWindow* window);

private:
    void applicationBecameActive();
    void applicationResignedActive();
    void presentUsageNoticeIfNeeded();
    // The student build asks for the language first; the alerts wait.
    bool languageQuestionOpen() const;

    WhistleStore& m_store;
    std::unique_ptr<ProductTelemetryClient> m_telemetry;
    std::shared_ptr<ConnectionTelemetry> m_connectionResults;
    std::unique_ptr<ProductAnnouncements> m_announcements;
    std::unique_ptr<ProductAnnouncementLifecycle> m_lifecycle;
    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_activation;
    QMetaObject::Connection m_firstLanguage;
};

} // namespace fw
