#include "disclosure_accessible.h"

#include <QQuickWindow>

namespace fw {

DisclosureAccessible::DisclosureAccessible(QQuickItem* toggle) : QAccessibleObject(toggle) {}

QQuickItem* DisclosureAccessible::toggle() const
{
    return static_cast<QQuickItem*>(object());
}

QWindow* DisclosureAccessible::window() const
{
    return toggle() ? toggle()->window() : nullptr;
}

QAccessibleInterface* DisclosureAccessible::parent() const
{
    QQuickItem* item = toggle();
    if (!item)
        return nullptr;
    for (QQuickItem* at = item->parentItem(); at; at = at->parentItem()) {
        if (isParentCandidate(at))
            return QAccessible::queryAccessibleInterface(at);
    }
    return item->window() ? QAccessible::queryAccessibleInterface(item->window()) : nullptr;
}

bool DisclosureAccessible::isParentCandidate(QQuickItem* ancestor) const
{
    return QAccessible::queryAccessibleInterface(ancestor) != nullptr;
}

QAccessible::State DisclosureAccessible::state() const
{
    QAccessible::State state;
    const QQuickItem* item = toggle();
    if (!item) {
        state.invalid = true;
        return state;
    }
    state.focusable = isFocusable(*item);
    state.focused = item->hasActiveFocus();
    state.invisible = isInvisible(*item);
    state.disabled = !item->isEnabled();
    state.expandable = true;
    state.expanded = isExpanded(*item);
    state.collapsed = !state.expanded;
    return state;
}

QRect DisclosureAccessible::rect() const
{
    const QQuickItem* item = toggle();
    if (!item || !item->window())
        return {};
    const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    return QRect(item->window()->mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize());
}

QString DisclosureAccessible::text(QAccessible::Text kind) const
{
    const QQuickItem* item = toggle();
    return item ? textOf(*item, kind) : QString();
}

void* DisclosureAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface*>(this);
    return QAccessibleObject::interface_cast(type);
}

void DisclosureAccessible::doAction(const QString& name)
{
    if (QQuickItem* item = toggle())
        perform(*item, name);
}

void forgetAccessibleInterface(QObject* object)
{
    if (!QAccessible::isActive())
        return;
    if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(face));
}

} // namespace fw
