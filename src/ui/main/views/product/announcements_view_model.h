#pragma once

#include "ui/main/views/unopened_link_texts.h"
#include "announcement_texts.h"
#include "product/services/announcements/product_announcements.h"

#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace fw {


class UILanguagePreference;

// The active announcements as cards: every value display-ready in the
// interface language.
class AnnouncementCardListModel : public QAbstractListModel {
    Q_OBJECT
    QML_NAMED_ELEMENT(AnnouncementCardListModel)
    QML_UNCREATABLE("Part of the announcements view")
public:
    enum Role { IdRole = Qt::UserRole + 1, TitleRole, BodyRole, VersionLineRole, DigestLineRole, HasDownloadRole };
    struct Card {
        QString id;
        QString title;
        QString body;
        QString versionLine; // empty without an offered version
        QString digestLine;  // empty without a digest
        bool hasDownload = false;
        bool operator==(const Card&) const = default;
    };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    void setCards(QList<Card> cards);
    const QList<Card>& cards() const { return m_cards; }

private:
    QList<Card> m_cards;
};

// The announcements window's content and the settings row, over the one
// announcement client: texts, the check button's state, the status line and
// the cards; dismissing a card and opening a download go to the client.
class AnnouncementsViewModel : public QObject, public OffersUnopenedLink {
    Q_OBJECT
    QML_NAMED_ELEMENT(AnnouncementsViewModel)
    QML_UNCREATABLE("Created by the product services view")
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString checkButton READ checkButton NOTIFY changed)
    Q_PROPERTY(bool checkEnabled READ checkEnabled NOTIFY changed)
    Q_PROPERTY(QString explanation READ explanation NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(bool statusWarns READ statusWarns NOTIFY changed)
    Q_PROPERTY(QString downloadButton READ downloadButton NOTIFY changed)
    Q_PROPERTY(QString dismissButton READ dismissButton NOTIFY changed)
    Q_PROPERTY(QString settingsSummary READ settingsSummary NOTIFY changed)
    Q_PROPERTY(QString settingsButton READ settingsButton NOTIFY changed)
    Q_PROPERTY(fw::AnnouncementCardListModel* cards READ cards CONSTANT)
    // Where a link was pressed that no browser opened ("" while none): the
    // announcement's id; and what shows there.
    Q_PROPERTY(QString unopenedLinkPlace READ unopenedLinkPlace NOTIFY unopenedLinkChanged)
    Q_PROPERTY(QString unopenedLinkNote READ unopenedLinkNote NOTIFY unopenedLinkChanged)
    Q_PROPERTY(QString unopenedLinkAddress READ unopenedLinkAddress NOTIFY unopenedLinkChanged)
    Q_PROPERTY(QString copyAddressLabel READ copyAddressLabel NOTIFY unopenedLinkChanged)
public:
    // Without a client (none runs) every text reads as a disabled source.
    AnnouncementsViewModel(ProductAnnouncements* client, UILanguagePreference& language, QObject* parent = nullptr);

    QString title() const { return m_texts.title; }
    QString checkButton() const { return m_texts.checkButton; }
    bool checkEnabled() const;
    QString explanation() const { return m_texts.explanation; }
    QString emptyText() const;
    QString statusText() const;
    bool statusWarns() const;
    QString downloadButton() const { return m_texts.downloadButton; }
    QString dismissButton() const { return m_texts.dismissButton; }
    QString settingsSummary() const;
    QString settingsButton() const { return m_texts.settingsButton; }
    AnnouncementCardListModel* cards() { return &m_cards; }

    ProductAnnouncements* client() const { return m_client; }

    Q_INVOKABLE void checkNow();
    Q_INVOKABLE void dismiss(const QString& id);
    Q_INVOKABLE void openDownload(const QString& id);
    // The settings row's button and the sidebar's: the announcements window.
    Q_INVOKABLE void showWindow();

    // Puts the whole address no browser opened on the clipboard.
    Q_INVOKABLE void copyUnopenedLinkAddress() const { m_unopenedLink.copy(); }

Q_SIGNALS:
    void unopenedLinkChanged();
    void changed();

private:
    void refresh();

    QPointer<ProductAnnouncements> m_client;
    UILanguagePreference& m_language;
    AnnouncementTexts m_texts;
    AnnouncementCardListModel m_cards;
};

} // namespace fw
