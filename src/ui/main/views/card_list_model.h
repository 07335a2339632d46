#pragma once

#include "kept_rows.h"

#include <QAbstractListModel>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace fw {

// A list of cards whose rows are worded once per change of the items or of
// what their wording reads, not once per role a delegate reads.
class CardListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    // Every row, also those past the ones the view builds.
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    using QAbstractListModel::QAbstractListModel;

    int count() const { return static_cast<int>(m_rows.size()); }
    // Re-reads every row's wording (language change, a new minute, the
    // store's completion state).
    void refreshTexts();

Q_SIGNALS:
    void countChanged();

protected:
    // Takes the new items: the same items again (by id, in the same order;
    // each sync writes them anew) change their rows in place, so the rows'
    // controls and the keyboard focus on them stay; other items reset the
    // list. Whether the rows now show other items.
    template <typename Items>
    bool replaceItems(Items& items, const Items& next)
    {
        if (next == items)
            return false;
        if (sameItems(items, next, [](const auto& item) { return item.id(); })) {
            items = next;
            refreshTexts();
            return false;
        }
        const bool countChanges = next.size() != items.size();
        beginResetModel();
        items = next;
        m_rows = wordedRows();
        endResetModel();
        if (countChanges)
            Q_EMIT countChanged();
        return true;
    }

    // One display row per item, in the items' order.
    virtual QList<QVariantMap> wordedRows() const = 0;

    QList<QVariantMap> m_rows;
};

} // namespace fw
