#include "product_services_launch.h"

#include "core/json_document.h"
#include "core/store/whistle_store.h"
#include "platform/bundle.h"
#include "product/services/announcements/product_announcement_lifecycle.h"
#include "product/services/announcements/product_announcements.h"
#include "ui/main/views/product/product_announcement_window.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QQuickWindow>

namespace fw {
namespace {

// Seconds on a monotonic clock, for the announcement schedule.
double monotonicSeconds()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

} // namespace

QString bundleShortVersion()
{
    const Json info = Bundle::infoDictionary();
    const Json* version = member(info, "CFBundleShortVersionString");
    return version && version->is_string() ? stringValue(info, "CFBundleShortVersionString") : QStringLiteral("0.0.0");
}

qint64 bundleBuildNumber()
{
    bool ok = false;
    const qint64 build = Bundle::infoString("CFBundleVersion").toLongLong(&ok, 10);
    return ok ? build : 0;
}

ProductServicesLaunch::ProductServicesLaunch(WhistleStore& store) : m_store(store)
{
    m_announcements = std::make_unique<ProductAnnouncements>(
        AnnouncementDeployment::loadBundled(), store.documentURL(QStringLiteral("product_announcements")),
        bundleShortVersion(), bundleBuildNumber(), store.clock(), monotonicSeconds, true);
    ProductAnnouncements::setCurrent(m_announcements.get());
    m_lifecycle = std::make_unique<ProductAnnouncementLifecycle>(*m_announcements);
}

ProductServicesLaunch::~ProductServicesLaunch()
{
    m_lifecycle.reset();
    ProductAnnouncements::setCurrent(nullptr);
}

void ProductServicesLaunch::startWithWindow(QQuickWindow* window)
{
    m_window = window;
    QPointer<QQuickWindow> weakWindow(window);
    ProductAnnouncements* client = m_announcements.get();
    client->onChange = [client, weakWindow] {
        ProductAnnouncementWindow::shared().presentImportantAnnouncement(client, weakWindow);
    };
    client->startAnnouncementPolling();
}

void ProductServicesLaunch::applicationBecameActive(bool languageQuestionOpen)
{
    m_announcements->checkAnnouncementsIfDue();
    if (!languageQuestionOpen)
        ProductAnnouncementWindow::shared().presentImportantAnnouncement(m_announcements.get(), m_window);
}

} // namespace fw
