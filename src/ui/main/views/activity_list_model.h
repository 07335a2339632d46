#pragma once

#include "core/store/activity_item.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace fw {

class ClockTimer;
class UILanguagePreference;
class WhistleStore;

// The Activity page: the store's feed of important changes, row for row in
// the store's order (the page sorts, groups and limits nothing), and the
// empty state when the feed is empty.
class ActivityListModel : public QAbstractListModel {
    Q_OBJECT
    QML_NAMED_ELEMENT(ActivityListModel)
    QML_UNCREATABLE("Created by the main view")
    // Every row, also those past the ones the view builds.
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY textsChanged)
    Q_PROPERTY(QString emptyDetail READ emptyDetail NOTIFY textsChanged)
public:
    enum Role {
        MetaRole = Qt::UserRole + 1,
        TimeRole,
        TitleRole,
        DetailRole,
        TaskLinkRole,
        AccessibilityActionRole,
        GlyphRole,
        ToneRole,
        OpensTaskRole,
        // The freedesktop icon of the row's symbol; empty: the glyph shows.
        IconRole,
    };

    ActivityListModel(WhistleStore& store, UILanguagePreference& language, QObject* parent = nullptr);
    ~ActivityListModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;

    // The view builds a column of cards, so it gets the first rows only

    // (core/display_text.h); count() still tells how many there are.

    int count() const { return static_cast<int>(m_items.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString emptyTitle() const;
    QString emptyDetail() const;

    // The row's task, when the store still lists it, opens in the task
    // detail sheet; a row without one does nothing.
    Q_INVOKABLE void open(int row);

Q_SIGNALS:
    void countChanged();
    void textsChanged();

private:
    QVariant rowData(const QModelIndex& index, int role) const;
    void reload();
    void refreshTexts();

    WhistleStore& m_store;
    ActivityList m_items;
    // The rows' "today 14:05" wording ages with the day.
    std::unique_ptr<ClockTimer> m_minuteTimer;
};

} // namespace fw
