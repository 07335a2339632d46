#pragma once

// Rows that outlive a reload. A sync rewrites every document, and a view
// handed a new list builds all its rows afresh: the keyboard focus on a
// row's control falls back to the window and an opened group closes,
// although the same items came back with one changed line. A list whose
// items come back the same, in the same order, changes its rows in place
// instead; other items replace the rows.

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QVariant>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

#include <algorithm>

namespace fw {

// Whether two lists hold the same items in the same order, told apart by
// `identity`, whatever else changed inside them.
template <typename List, typename Identity>
bool sameItems(const List& left, const List& right, Identity identity)
{
    return std::equal(left.cbegin(), left.cend(), right.cbegin(), right.cend(),
                      [&](const auto& a, const auto& b) { return identity(a) == identity(b); });
}

// The bases of a list model that QML creates, named for the QML tools'
// type checks: Qt 6.4 describes them in no module they import.
struct KeptRowsItemModelBase {
    Q_GADGET
    QML_FOREIGN(QAbstractItemModel)
    QML_ANONYMOUS
};
struct KeptRowsListModelBase {
    Q_GADGET
    QML_FOREIGN(QAbstractListModel)
    QML_ANONYMOUS
};

// A Repeater's model over a list of display values (gadgets or texts) that
// QML hands it, one role "modelData" per row:
//     Repeater { model: KeptRows { values: content.groups; key: "expansionKey" } }
// The same items again (by `key`, or by place when no key is given) change
// the rows they differ in; another list resets the rows.
class KeptRows : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant values READ values WRITE setValues NOTIFY valuesChanged)
    // The property of a value that names its item ("expansionKey"); empty:
    // an item is its place in the list.
    Q_PROPERTY(QString key READ key WRITE setKey NOTIFY keyChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    using QAbstractListModel::QAbstractListModel;

    QVariant values() const { return m_given; }
    void setValues(const QVariant& values);
    QString key() const { return m_key; }
    void setKey(const QString& key);
    int count() const { return static_cast<int>(m_rows.size()); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void valuesChanged();
    void keyChanged();
    void countChanged();

private:
    // The item a value is, by the key property.
    QVariant identity(const QVariant& value) const;

    QVariant m_given;
    QString m_key;
    QList<QVariant> m_rows;
};

} // namespace fw
