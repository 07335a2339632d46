/*
 * Connects the clients registered at construction to their view models and lends the language to
 * the two process-wide windows. The clients are looked up once, so one registered later is not
 * picked up here.
 */
#include "product_services_view.h"

#include "product/services/announcements/product_announcements.h"

namespace fw {

ProductServicesView::ProductServicesView(UILanguagePreference& language, QObject* parent)
    : QObject(parent),
      m_language(language),
      m_announcementClient(ProductAnnouncements::current()),
      m_telemetryClient(ProductTelemetryClient::current()),
      m_announcements(new AnnouncementsViewModel(m_announcementClient, language, this)),
      m_telemetry(new TelemetrySettingsModel(m_telemetryClient, language, this))
{
    ProductAnnouncementWindow::shared().setLanguage(&language);
    ProductPrivacyWindow::shared().setLanguage(&language);
    ProductPrivacyWindow::shared().resetForNewWindow();
    // Qt clears QPointers before it emits destroyed, so the availability properties already read
    // false when servicesChanged arrives.
    for (QObject* client : {static_cast<QObject*>(m_announcementClient), static_cast<QObject*>(m_telemetryClient)})
        if (client)
            connect(client, &QObject::destroyed, this, &ProductServicesView::servicesChanged);
}

} // namespace fw
