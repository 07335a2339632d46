#pragma once

// The product services as the main window shows them: the announcements
// (header button, settings row and window) while an announcement client
// runs, and the alert that offers an important update. The clients are the
// ones the application registered at launch; a service that is not running
// shows nothing.

#include "announcements_view_model.h"
#include "product_announcement_window.h"
#include "product_privacy_window.h"
#include "telemetry_settings_model.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace fw {

class UILanguagePreference;

class ProductServicesView : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ProductServicesView)
    QML_UNCREATABLE("Part of the main view")
    // The views of each service are shown only while its client runs.
    Q_PROPERTY(bool announcementsAvailable READ announcementsAvailable NOTIFY servicesChanged)
    Q_PROPERTY(fw::AnnouncementsViewModel* announcements READ announcements CONSTANT)
    Q_PROPERTY(bool telemetryAvailable READ telemetryAvailable NOTIFY servicesChanged)
    Q_PROPERTY(fw::ProductAnnouncementWindow* announcementWindow READ announcementWindow CONSTANT)
    Q_PROPERTY(fw::TelemetrySettingsModel* telemetry READ telemetry CONSTANT)
    Q_PROPERTY(fw::ProductPrivacyWindow* privacy READ privacy CONSTANT)
public:
    explicit ProductServicesView(UILanguagePreference& language, QObject* parent = nullptr);

    bool announcementsAvailable() const { return !m_announcementClient.isNull(); }
    bool telemetryAvailable() const { return !m_telemetryClient.isNull(); }
    AnnouncementsViewModel* announcements() const { return m_announcements; }
    ProductAnnouncementWindow* announcementWindow() const { return &ProductAnnouncementWindow::shared(); }
    TelemetrySettingsModel* telemetry() const { return m_telemetry; }
    ProductPrivacyWindow* privacy() const { return &ProductPrivacyWindow::shared(); }

Q_SIGNALS:
    void servicesChanged();

private:
    UILanguagePreference& m_language;
    QPointer<ProductAnnouncements> m_announcementClient;
    QPointer<ProductTelemetryClient> m_telemetryClient;
    AnnouncementsViewModel* m_announcements;
    TelemetrySettingsModel* m_telemetry;
};

} // namespace fw
