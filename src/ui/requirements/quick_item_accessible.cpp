#include "quick_item_accessible.h"

#include <QQuickWindow>

namespace fw {

QObject* attachedAccessible(const QObject* item)
{
    for (QObject* child : item->children()) {
        if (child->inherits("QQuickAccessibleAttached"))
            return child;
    }
    return nullptr;
}

QuickItemAccessible::QuickItemAccessible(QQuickItem* item) : QAccessibleObject(item) {}

QQuickItem* QuickItemAccessible::item() const
{
    return static_cast<QQuickItem*>(object());
}

QWindow* QuickItemAccessible::window() const
{
    return item() ? item()->window() : nullptr;
}

QAccessibleInterface* QuickItemAccessible::parent() const
{
    QQuickItem* shown = item();
    if (!shown)
        return nullptr;
    for (QQuickItem* at = shown->parentItem(); at; at = at->parentItem()) {
        if (isParentCandidate(at))
            return QAccessible::queryAccessibleInterface(at);
    }
    return shown->window() ? QAccessible::queryAccessibleInterface(shown->window()) : nullptr;
}

bool QuickItemAccessible::isParentCandidate(QQuickItem* ancestor) const
{
    return QAccessible::queryAccessibleInterface(ancestor) != nullptr;
}

bool QuickItemAccessible::isHidden() const
{
    const QQuickItem* shown = item();
    return !shown || !shown->window() || !shown->window()->isVisible() || !shown->isVisible()
        || qFuzzyIsNull(shown->opacity());
}

QRect QuickItemAccessible::rect() const
{
    const QQuickItem* shown = item();
    if (!shown || !shown->window())
        return {};
    const QRectF scene = shown->mapRectToScene(QRectF(0, 0, shown->width(), shown->height()));
    return QRect(shown->window()->mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize());
}

} // namespace fw
