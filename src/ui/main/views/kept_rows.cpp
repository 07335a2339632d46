/*
 * Turns the value QML assigns into a flat list of rows and decides how the view learns of a
 * change. setValues unpacks the value with elementsOf, then compares it with the held rows through
 * identity. Matching lists send dataChanged for the differing rows, and other lists reset the
 * model. The original value stays in m_given, while rowCount and data serve the capped copy in
 * m_rows.
 */
#include "kept_rows.h"

#include "core/display_text.h"

#include <QJSValue>
#include <QMetaProperty>
#include <QSequentialIterable>
#include <QVariantMap>

namespace fw {
namespace {

constexpr int kValueRole = Qt::UserRole + 1;

// The elements of what QML handed over: a C++ list of gadgets or texts, a
// script array, or nothing; at most as many as a column view lays out.
QList<QVariant> elementsOf(const QVariant& given)
{
    QVariant list = given;
    // A script array arrives wrapped in a QJSValue and has to become a plain variant before it can
    // be iterated.
    if (list.metaType() == QMetaType::fromType<QJSValue>())
        list = list.value<QJSValue>().toVariant();
    QList<QVariant> elements;
    if (!list.isValid() || list.metaType() == QMetaType::fromType<QString>() || !list.canConvert<QSequentialIterable>())
        return elements;
    const QSequentialIterable iterable = list.value<QSequentialIterable>();
    for (const QVariant& element : iterable) {
        if (elements.size() >= kDisplayRowLimit)
            break;
        elements.append(element);
    }
    return elements;
}

} // namespace

void KeptRows::setKey(const QString& key)
{
    // A new key leaves the present rows alone; it is first used by the next setValues.
    if (key == m_key)
        return;
    m_key = key;
    Q_EMIT keyChanged();
}

QVariant KeptRows::identity(const QVariant& value) const
{
    // Without a key each item has the same invalid identity, so only the lengths count: 3 new
    // values over 3 rows update in place, 4 over 3 reset.
    if (m_key.isEmpty())
        return {};
    if (value.metaType() == QMetaType::fromType<QVariantMap>())
        return value.toMap().value(m_key);
    const QMetaObject* gadget = value.metaType().metaObject();
    if (!gadget)
        return value;
    // A gadget without the key property is its own identity, so any change inside it counts as
    // another item and resets the rows.
    const int index = gadget->indexOfProperty(m_key.toUtf8().constData());
    return index < 0 ? value : gadget->property(index).readOnGadget(value.constData());
}

void KeptRows::setValues(const QVariant& values)
{
    m_given = values;
    QList<QVariant> next = elementsOf(values);
    const auto itemOf = [this](const QVariant& value) { return identity(value); };
    if (sameItems(next, m_rows, itemOf)) {
        for (qsizetype row = 0; row < next.size(); ++row) {
            if (next.at(row) == m_rows.at(row))
                continue;
            m_rows[row] = next.at(row);
            const QModelIndex at = index(static_cast<int>(row));
            Q_EMIT dataChanged(at, at, {kValueRole});
        }
    } else {
        // Compared before the move below, which leaves next without a dependable size.
        const bool countChanges = next.size() != m_rows.size();
        beginResetModel();
        m_rows = std::move(next);
        endResetModel();
        if (countChanges)
            Q_EMIT countChanged();
    }
    Q_EMIT valuesChanged();
}

int KeptRows::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant KeptRows::data(const QModelIndex& index, int role) const
{
    if (role != kValueRole || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return m_rows.at(index.row());
}

QHash<int, QByteArray> KeptRows::roleNames() const
{
    return {{kValueRole, "modelData"}};
}

} // namespace fw
