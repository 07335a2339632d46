/*
 * Row count and data lookup for flat list models, where the role's name serves as the key into the
 * row's map.
 */
#include "display_rows.h"

#include "core/display_text.h"
#include "view_values.h"

#include <algorithm>

namespace fw {

int displayRowCount(const QModelIndex& parent, qsizetype rows)
{
    return parent.isValid() ? 0 : static_cast<int>(std::min<qsizetype>(rows, kDisplayRowLimit));
}

QVariant displayRowValue(const QAbstractItemModel& model, const QList<QVariantMap>& rows, const QModelIndex& index,
                         int role, int displayRole)
{
    using Check = QAbstractItemModel::CheckIndexOption;
    // Passing the model's own check does not bound the index by `rows`, so its size is tested too
    // before at() reads it.
    if (!model.checkIndex(index, Check::IndexIsValid | Check::ParentIsInvalid) || index.row() >= rows.size())
        return {};
    if (role == Qt::DisplayRole)
        role = displayRole;
    const QByteArray name = model.roleNames().value(role);
    if (name.isEmpty())
        return {};
    return displayValue(rows.at(index.row()).value(QString::fromLatin1(name)));
}

} // namespace fw
