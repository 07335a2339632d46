#pragma once

// The process-wide owner of the announcements window and of the alert that
// offers an important update as a sheet on the main window. The alert is
// shown at most once per update: the client records it as seen on disk
// before it appears, and a failed record shows nothing.

#include "core/ui_language_preference.h"
#include "product/services/announcements/product_announcements.h"
#include "ui/main/views/unopened_link_texts.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>
#include <optional>

class QQmlEngine;

namespace fw {

class AnnouncementsViewModel;
class ProductAnnouncements;
class UILanguagePreference;

class ProductAnnouncementWindow : public QObject, public OffersUnopenedLink {
    Q_OBJECT
    QML_NAMED_ELEMENT(ProductAnnouncementWindow)
    QML_UNCREATABLE("Process-wide")
    Q_PROPERTY(bool presenting READ presenting NOTIFY alertChanged)
    Q_PROPERTY(QString alertTitle READ alertTitle NOTIFY alertChanged)
    Q_PROPERTY(QString alertBody READ alertBody NOTIFY alertChanged)
    // Empty when the item offers no download link.
    Q_PROPERTY(QString downloadButton READ downloadButton NOTIFY alertChanged)
    Q_PROPERTY(QString laterButton READ laterButton NOTIFY alertChanged)
    // When no browser opened the download: the item's id, and the note,
    // the address and the copy button under the download button. The alert
    // comes back to offer them. "" while none.
    Q_PROPERTY(QString unopenedLinkPlace READ unopenedLinkPlace NOTIFY unopenedLinkChanged)
    Q_PROPERTY(QString unopenedLinkNote READ unopenedLinkNote NOTIFY unopenedLinkChanged)
    Q_PROPERTY(QString unopenedLinkAddress READ unopenedLinkAddress NOTIFY unopenedLinkChanged)
    Q_PROPERTY(QString copyAddressLabel READ copyAddressLabel NOTIFY unopenedLinkChanged)
public:
    // The alert's answers.
    static constexpr int kFirstButton = 1000;
    static constexpr int kSecondButton = 1001;

    static ProductAnnouncementWindow& shared();

    // The engine the window is made with and the language its texts use.
    // A new engine means a new main window: an alert of the old one is gone.
    void setEngine(QQmlEngine* engine);
    void setLanguage(UILanguagePreference* language) { m_language = language; }

    bool presenting() const { return m_presenting; }
    QString alertTitle() const { return m_alertTitle; }
    QString alertBody() const { return m_alertBody; }
    QString downloadButton() const { return m_downloadButton; }
    QString laterButton() const { return m_laterButton; }
    QQuickWindow* window() const { return m_window; }

    // Creates the window once (650 x 570, centred) and shows it.
    void showAnnouncementsWindow(ProductAnnouncements& client);
    // Shows the pending alert of the client on the main window when
    // nothing stands in its way.
    void presentImportantAnnouncement(ProductAnnouncements* client, QQuickWindow* mainWindow);
    // Builds the alert for an active item (does not show it).
    void present(const ProductAnnouncement& item, ProductAnnouncements& client);
    // The alert's completion: the first button opens the download link
    // when the item still offers one.
    Q_INVOKABLE void respond(int response);

    // Puts the whole address no browser opened on the clipboard.
    Q_INVOKABLE void copyUnopenedLinkAddress() const { m_unopenedLink.copy(); }

Q_SIGNALS:
    void alertChanged();
    void unopenedLinkChanged();

private:
    ProductAnnouncementWindow() = default;
    void openDownload(int response, ProductAnnouncements* client, const ProductAnnouncement& item);
    // Takes back the offer of an unopened download (another alert, a new
    // window, an answer).
    void withdrawUnopened();

    QPointer<QQmlEngine> m_engine;
    QPointer<UILanguagePreference> m_language;
    QPointer<QQuickWindow> m_window;
    AnnouncementsViewModel* m_windowModel = nullptr;
    bool m_presenting = false;
    QString m_alertTitle;
    QString m_alertBody;
    QString m_downloadButton;
    QString m_laterButton;
    QPointer<ProductAnnouncements> m_alertClient;
    std::optional<ProductAnnouncement> m_alertItem;
};

} // namespace fw
