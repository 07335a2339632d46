#include "item_list_guard.h"

#include "layouts.h"

#include <QtQuickLayouts/private/qquickstacklayout_p.h>

namespace fw {

void ItemListGuard::readingChildren()
{
    // A layout not yet complete reads nothing; it reads its children when
    // it completes.
    if (m_layout.isReady())
        m_childrenChanged = false;
}

void ItemListGuard::beforeReading() const
{
    if (m_childrenChanged && m_arranging == 0 && m_layout.isReady())
        m_layout.updateLayoutItems();
}

ItemListGuard::Arranging::Arranging(ItemListGuard& guard) : m_guard(guard)
{
    m_guard.beforeReading();
    ++m_guard.m_arranging;
}

bool keepsItemListCurrent(const QQuickLayout* layout)
{
    return qobject_cast<const RowLayout*>(layout) || qobject_cast<const ColumnLayout*>(layout)
        || qobject_cast<const GridLayout*>(layout) || qobject_cast<const QQuickStackLayout*>(layout);
}

} // namespace fw
