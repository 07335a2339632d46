/*
 * Presents the announcement client's active items as cards and its status as ready-worded texts. A
 * change of the client or the language runs refresh(), which rebuilds texts and cards and then
 * emits changed. Actions from the view name a card by id and look the item up again in the
 * client's current list. The client may be null, in which case there are no cards and the actions
 * do nothing.
 */
#include "announcements_view_model.h"

#include "product_announcement_window.h"

#include "core/ui_language_preference.h"
#include "platform/url_opener.h"
#include "product/services/announcements/product_announcements.h"

namespace fw {

int AnnouncementCardListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_cards.size());
}

QVariant AnnouncementCardListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Card& card = m_cards.at(index.row());
    switch (role) {
    case IdRole: return card.id;
    case TitleRole: return card.title;
    case BodyRole: return card.body;
    case VersionLineRole: return card.versionLine;
    case DigestLineRole: return card.digestLine;
    case HasDownloadRole: return card.hasDownload;
    default: return {};
    }
}

QHash<int, QByteArray> AnnouncementCardListModel::roleNames() const
{
    return {{IdRole, "cardId"},           {TitleRole, "title"},          {BodyRole, "body"},
            {VersionLineRole, "versionLine"}, {DigestLineRole, "digestLine"}, {HasDownloadRole, "hasDownload"}};
}

void AnnouncementCardListModel::setCards(QList<Card> cards)
{
    // An equal list leaves the rows alone, so a change of status only does not rebuild the
    // delegates.
    if (cards == m_cards)
        return;
    beginResetModel();
    m_cards = std::move(cards);
    endResetModel();
}

AnnouncementsViewModel::AnnouncementsViewModel(ProductAnnouncements* client, UILanguagePreference& language,
                                               QObject* parent)
    : QObject(parent), m_client(client), m_language(language)
{
    if (client)
        connect(client, &ProductAnnouncements::changed, this, &AnnouncementsViewModel::refresh);
    connect(&language, &UILanguagePreference::currentChanged, this, &AnnouncementsViewModel::refresh);
    // Fills the texts and cards at once, before either signal has fired.
    refresh();
}

void AnnouncementsViewModel::refresh()
{
    // The texts come first because the card lines below take their prefixes from them.
    m_texts = announcementTexts(m_language);
    QList<AnnouncementCardListModel::Card> cards;
    if (m_client) {
        const bool chinese = m_language.isChinese();
        for (const ProductAnnouncement& item : m_client->activeItems()) {
            AnnouncementCardListModel::Card card;
            card.id = item.id;
            card.title = chinese ? item.title.chinese : item.title.english;
            card.body = chinese ? item.body.chinese : item.body.english;
            // The version and digest are optional; without them the line stays empty. A version of
            // 1.4 reads "Available version: 1.4" in English.
            if (item.update_version)
                card.versionLine = m_texts.offeredVersion + *item.update_version;
            if (item.sha256)
                card.digestLine = m_texts.digest + *item.sha256;
            card.hasDownload = m_client->downloadURL(item).has_value();
            cards.append(card);
        }
    }
    // The cards are in place before changed is emitted, since emptyText() and settingsSummary()
    // read them when the bindings run again.
    m_cards.setCards(std::move(cards));
    Q_EMIT changed();
}

bool AnnouncementsViewModel::checkEnabled() const
{
    // A check already running disables the button, as does a missing client or a source address
    // that is not valid.
    return m_client && m_client->deployment().isValidSourceURL() && m_client->status() != QStringLiteral("checking");
}

QString AnnouncementsViewModel::emptyText() const
{
    if (!m_client || !m_client->deployment().isValidSourceURL())
        return m_texts.sourceNotValid;
    // Empty text means there are cards to show instead.
    return m_cards.cards().isEmpty() ? m_texts.noActiveItem : QString();
}

QString AnnouncementsViewModel::statusText() const
{
    if (!m_client)
        return {};
    if (m_client->status() == QStringLiteral("unavailable"))
        return m_texts.unavailable;
    if (m_client->status() == QStringLiteral("storage_failed"))
        return m_texts.storageFailed;
    // Other statuses, "checking" among them, show no text.
    return {};
}

bool AnnouncementsViewModel::statusWarns() const
{
    // Only a failed save counts as a warning; "unavailable" has a text but does not warn.
    return m_client && m_client->status() == QStringLiteral("storage_failed");
}

QString AnnouncementsViewModel::settingsSummary() const
{
    if (!m_client || !m_client->deployment().isValidSourceURL())
        return m_texts.settingsNotValid;
    return QString::number(m_cards.cards().size()) + m_texts.countSuffix;
}

void AnnouncementsViewModel::checkNow()
{
    if (m_client)
        m_client->checkNow(true);
}

void AnnouncementsViewModel::dismiss(const QString& id)
{
    if (!m_client)
        return;
    // An id whose item has meanwhile left the active list matches nothing and is ignored. The loop
    // ends with the dismissal, so a list that the call may change is not walked any further.
    for (const ProductAnnouncement& item : m_client->activeItems())
        if (item.id == id) {
            m_client->dismiss(item);
            return;
        }
}

void AnnouncementsViewModel::openDownload(const QString& id)
{
    if (!m_client)
        return;
    for (const ProductAnnouncement& item : m_client->activeItems())
        if (item.id == id) {
            // The address is asked of the client again, not taken from the view, and an item
            // without one opens nothing. The card's id serves as the place where an unopened link
            // is reported.
            if (const auto url = m_client->downloadURL(item))
                m_unopenedLink.open(this, *url, LinkSchemes::HttpsOnly, id, [this] { Q_EMIT unopenedLinkChanged(); });
            return;
        }
}

void AnnouncementsViewModel::showWindow()
{
    if (m_client)
        ProductAnnouncementWindow::shared().showAnnouncementsWindow(*m_client);
}

} // namespace fw
