#pragma once

// The items a row, column or grid layout would measure and arrange, read
// from its grid engine as they stand. The layouts' own itemAt() and
// itemCount() bring the list up to date before they answer
// (src/ui/layouts/item_list_guard.h), so a test that reads through them
// sees a current list whether or not the layout would have arranged one.

#include <QList>
#include <QtQuickLayouts/private/qquicklinearlayout_p.h>

#include <optional>

namespace fw::test {

// Their addresses only: an item may be deleted. Nothing for a layout of
// another kind (a stack layout keeps no such list).
inline std::optional<QList<QQuickItem*>> listedLayoutItems(QQuickLayout* layout)
{
    auto* grid = qobject_cast<QQuickGridLayoutBase*>(layout);
    if (!grid)
        return std::nullopt;
    const auto* d = static_cast<const QQuickGridLayoutBasePrivate*>(QQuickItemPrivate::get(grid));
    QList<QQuickItem*> items;
    for (int i = 0; i < d->engine.itemCount(); ++i)
        items.append(static_cast<QQuickGridLayoutItem*>(d->engine.itemAt(i))->layoutItem());
    return items;
}

} // namespace fw::test
