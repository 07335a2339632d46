/*
 * Puts a guard in front of Qt's row, column and grid layouts, in three sets of overrides that
 * differ only in their base class. A child coming or going raises the guard's flag in itemChange.
 * The next measurement, item lookup or arrangement sees the flag and calls updateLayoutItems,
 * which lowers it and lets Qt read the children again. A change made in one set belongs in the
 * other two.
 */
#include "layouts.h"

namespace fw {

// Each layout forwards the same five moments to its guard; Qt's own classes
// do the rest.

RowLayout::RowLayout(QQuickItem* parent) : QQuickRowLayout(parent) {}

QSizeF RowLayout::sizeHint(Qt::SizeHint which) const
{
    // Although this method is const, the check may rebuild the item list, because the guard holds
    // a non-const reference to the layout.
    m_items.beforeReading();
    return QQuickRowLayout::sizeHint(which);
}

void RowLayout::updateLayoutItems()
{
    // The flag goes down before Qt reads, so a size or item query made during that reading goes
    // straight to Qt instead of starting another reading.
    m_items.readingChildren();
    QQuickRowLayout::updateLayoutItems();
}

QQuickItem* RowLayout::itemAt(int index) const
{
    m_items.beforeReading();
    return QQuickRowLayout::itemAt(index);
}

int RowLayout::itemCount() const
{
    m_items.beforeReading();
    return QQuickRowLayout::itemCount();
}

void RowLayout::rearrange(const QSizeF& size)
{
    // The named local lives until Qt's rearrange has returned; an unnamed temporary would end its
    // hold at once.
    const auto arranging = m_items.arranging();
    QQuickRowLayout::rearrange(size);
}

void RowLayout::itemChange(ItemChange change, const ItemChangeData& value)
{
    // Qt handles the change first, so a reading done inside that handling cannot clear the flag
    // raised below.
    QQuickRowLayout::itemChange(change, value);
    if (change == ItemChildAddedChange || change == ItemChildRemovedChange)
        m_items.childrenChanged();
}

ColumnLayout::ColumnLayout(QQuickItem* parent) : QQuickColumnLayout(parent) {}

QSizeF ColumnLayout::sizeHint(Qt::SizeHint which) const
{
    m_items.beforeReading();
    return QQuickColumnLayout::sizeHint(which);
}

void ColumnLayout::updateLayoutItems()
{
    m_items.readingChildren();
    QQuickColumnLayout::updateLayoutItems();
}

QQuickItem* ColumnLayout::itemAt(int index) const
{
    m_items.beforeReading();
    return QQuickColumnLayout::itemAt(index);
}

int ColumnLayout::itemCount() const
{
    m_items.beforeReading();
    return QQuickColumnLayout::itemCount();
}

void ColumnLayout::rearrange(const QSizeF& size)
{
    const auto arranging = m_items.arranging();
    QQuickColumnLayout::rearrange(size);
}

void ColumnLayout::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickColumnLayout::itemChange(change, value);
    if (change == ItemChildAddedChange || change == ItemChildRemovedChange)
        m_items.childrenChanged();
}

GridLayout::GridLayout(QQuickItem* parent) : QQuickGridLayout(parent) {}

QSizeF GridLayout::sizeHint(Qt::SizeHint which) const
{
    m_items.beforeReading();
    return QQuickGridLayout::sizeHint(which);
}

void GridLayout::updateLayoutItems()
{
    m_items.readingChildren();
    QQuickGridLayout::updateLayoutItems();
}

QQuickItem* GridLayout::itemAt(int index) const
{
    m_items.beforeReading();
    return QQuickGridLayout::itemAt(index);
}

int GridLayout::itemCount() const
{
    m_items.beforeReading();
    return QQuickGridLayout::itemCount();
}

void GridLayout::rearrange(const QSizeF& size)
{
    const auto arranging = m_items.arranging();
    QQuickGridLayout::rearrange(size);
}

void GridLayout::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickGridLayout::itemChange(change, value);
    if (change == ItemChildAddedChange || change == ItemChildRemovedChange)
        m_items.childrenChanged();
}

} // namespace fw
