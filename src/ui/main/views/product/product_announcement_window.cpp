/*
 * Keeps a single announcements window and a single alert for the whole process, while main windows
 * come and go. An alert starts in presentImportantAnnouncement, which picks the item; present
 * fills the texts that QML reads, respond takes the answer, and openDownload launches the link or
 * brings the alert back. m_presenting keeps a second alert out while one is up, and m_alertItem
 * holds the item still waiting for an answer. Each change of the alert ends in alertChanged, which
 * makes QML read the texts again.
 */
#include "product_announcement_window.h"

#include "core/assign_if_changed.h"

#include "ui/main/views/separate_window.h"

#include "announcement_texts.h"
#include "announcements_view_model.h"
#include "window_sheets.h"

#include "core/ui_language_preference.h"
#include "product/services/announcements/product_announcements.h"

#include <QQmlEngine>

namespace fw {

ProductAnnouncementWindow& ProductAnnouncementWindow::shared()
{
    static ProductAnnouncementWindow* instance = new ProductAnnouncementWindow; // lives for the process
    return *instance;
}

void ProductAnnouncementWindow::setEngine(QQmlEngine* engine)
{
    if (!assignIfChanged(m_engine, engine))
        return;
    if (m_window)
        m_window->deleteLater();
    // deleteLater destroys the window only once control is back in the event loop, so the pointer
    // is cleared by hand; otherwise the next show would reuse the dying window.
    m_window = nullptr;
    m_alertItem.reset();
    m_presenting = false;
    withdrawUnopened();
    Q_EMIT alertChanged();
}

void ProductAnnouncementWindow::showAnnouncementsWindow(ProductAnnouncements& client)
{
    if (!m_engine || !m_language)
        return;
    // The model's client reads null once the old client is destroyed, so that case also differs
    // from the new client and leads to a new window.
    if (m_window && m_windowModel && m_windowModel->client() != &client) {
        // A new client (a new run in the same process): a new window.
        m_window->deleteLater();
        m_window = nullptr;
    }
    if (!m_window) {
        // setEngine drops the window but leaves its model, so the old model is removed here; on
        // the first call the pointer is null and delete does nothing.
        delete m_windowModel;
        m_windowModel = new AnnouncementsViewModel(&client, *m_language, this);
        m_window = createCentredWindow(m_engine, QUrl(QStringLiteral("qrc:/qt/qml/Fernwhistle/Main/qml/AnnouncementsWindow.qml")), {{QStringLiteral("model"), QVariant::fromValue(m_windowModel)}}, QStringLiteral("Announcements"));
        // After a failed creation m_window stays null, so the next call replaces the model and
        // tries again.
        if (!m_window)
            return;
    }
    m_window->setTitle(m_windowModel->title());
    presentWindow(m_window);
}

void ProductAnnouncementWindow::presentImportantAnnouncement(ProductAnnouncements* client, QQuickWindow* mainWindow)
{
    // These checks come before markSeen, so an alert blocked by another sheet or an inactive
    // program is not used up and can be offered by a later call.
    if (m_presenting || !client || !mayPresentSheet(mainWindow))
        return;
    const auto item = client->pendingAlertItem();
    if (!item || !client->markSeen(*item))
        return;
    m_presenting = true;
    present(*item, *client);
}

void ProductAnnouncementWindow::present(const ProductAnnouncement& item, ProductAnnouncements& client)
{
    // Falls back to the shared preference when no language was set or the one set has been
    // destroyed.
    const UILanguagePreference& language = m_language ? *m_language : UILanguagePreference::shared();
    const AnnouncementTexts texts = announcementTexts(language);
    const bool chinese = language.isChinese();
    m_alertTitle = chinese ? item.title.chinese : item.title.english;
    m_alertBody = chinese ? item.body.chinese : item.body.english;
    // An empty label stands for "no download link"; respond relies on this to interpret the
    // answer.
    m_downloadButton = client.downloadURL(item) ? texts.downloadButton : QString();
    m_laterButton = texts.laterButton;
    m_alertClient = &client;
    m_alertItem = item;
    withdrawUnopened();
    Q_EMIT alertChanged();
}

// Accepts one answer per alert: the item is copied and then cleared, so a repeated call returns at
// once. With an empty download label, a response of 1000 is passed on as 1001 and opens nothing.
void ProductAnnouncementWindow::respond(int response)
{
    if (!m_alertItem)
        return;
    const ProductAnnouncement item = *m_alertItem;
    m_alertItem.reset();
    withdrawUnopened();
    // Without a download link the only button is "later", the first one.
    const int answer = m_downloadButton.isEmpty() ? kSecondButton : response;
    openDownload(answer, m_alertClient, item);
}

void ProductAnnouncementWindow::openDownload(int response, ProductAnnouncements* client, const ProductAnnouncement& item)
{
    // Cleared before the early returns, so that a later alert is not blocked whichever way this
    // one ends.
    m_presenting = false;
    Q_EMIT alertChanged();
    if (response != kFirstButton || !client)
        return;
    const auto url = client->downloadURL(item);
    if (!url)
        return;
    // The callback can run after this call has returned, so it tracks the client weakly and holds
    // its own copy of the item.
    const QPointer<ProductAnnouncements> alertClient(client);
    m_unopenedLink.open(this, *url, LinkSchemes::HttpsOnly, item.id, [this, alertClient, item] {
        // No browser took the download, now or when its launcher ended: the
        // alert comes back with the address under its download button, and
        // its buttons answer as before.
        if (!m_unopenedLink.place().isEmpty() && alertClient) {
            m_alertClient = alertClient;
            // respond ignores answers while there is no item, so the item must be back before the
            // alert is shown again.
            m_alertItem = item;
            m_presenting = true;
            Q_EMIT alertChanged();
        }
        Q_EMIT unopenedLinkChanged();
    });
}

void ProductAnnouncementWindow::withdrawUnopened()
{
    if (m_unopenedLink.withdraw())
        Q_EMIT unopenedLinkChanged();
}

} // namespace fw
