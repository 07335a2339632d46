#pragma once

#include <QtQuickLayouts/private/qquicklayout_p.h>

namespace fw {

// Keeps the list of items a row, column or grid layout measures and
// arranges no older than the layout's children.
//
// Qt 6.4's layouts copy their children into a list of their own and read
// them again only at their next polish. A child that leaves before then (a
// row a Repeater rebuilt, an item destroyed while still in the layout, one
// deleted with the object that owns it) stays in that list, and whatever
// lays the layout out first (a window resize, a parent layout measuring it,
// a closed pop-up sized after the window, which is in no window and is never
// polished) reads the item, deleted or not. Qt 6.5.1 brings the list up to
// date before a layout arranges. With this guard a layout reads its
// children again before it arranges, is measured or hands out its items,
// whenever a child came or left since it last read them; a layout whose
// children stayed pays a flag test. Unlike 6.5.1 it does not apply its size
// hints there as well: on 6.4 that sets implicit sizes in the middle of a
// parent's arrangement, and the views' height-for-width texts then keep the
// layouts polishing until Qt gives up; the polish that follows applies them.
class ItemListGuard {
public:
    explicit ItemListGuard(QQuickLayout& layout) : m_layout(layout) {}
    ItemListGuard(const ItemListGuard&) = delete;
    ItemListGuard& operator=(const ItemListGuard&) = delete;

    // From the layout's itemChange: a child came or left.
    void childrenChanged() { m_childrenChanged = true; }
    // From the layout's updateLayoutItems, before it reads its children.
    void readingChildren();
    // Before the layout is measured or its items are read.
    void beforeReading() const;

    // Held while Qt arranges the layout: before, the list is read again if
    // the children changed; during, it is never rebuilt under Qt's own walk
    // over it (a child's new size can make a parent measure the layout
    // again).
    class Arranging {
    public:
        explicit Arranging(ItemListGuard& guard);
        ~Arranging() { --m_guard.m_arranging; }
        Arranging(const Arranging&) = delete;
        Arranging& operator=(const Arranging&) = delete;

    private:
        ItemListGuard& m_guard;
    };
    Arranging arranging() { return Arranging(*this); }

private:
    QQuickLayout& m_layout;
    bool m_childrenChanged = false;
    int m_arranging = 0;
};

// Whether the layout is one that never measures or arranges a child that
// left it: ours, or Qt's stack layout, which reads its children each time.
bool keepsItemListCurrent(const QQuickLayout* layout);

} // namespace fw
