#pragma once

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
    // Takes the new items as one reset of the list when they differ; whether
    // they did.
    template <typename Items>
    bool replaceItems(Items& items, const Items& next)
    {
        if (next == items)
            return false;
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
