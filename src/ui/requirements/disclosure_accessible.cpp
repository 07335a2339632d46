/*
 * Describes an expandable toggle to assistive technology and passes their actions on to it. Each
 * call asks toggle() for the item afresh and handles its absence, so no item is held between
 * calls.
 */
#include "disclosure_accessible.h"

namespace fw {

QAccessible::State DisclosureAccessible::state() const
{
    QAccessible::State state;
    const QQuickItem* shown = toggle();
    // Without an item only `invalid` is set, and no other flag is claimed.
    if (!shown) {
        state.invalid = true;
        return state;
    }
    state.focusable = isFocusable(*shown);
    state.focused = shown->hasActiveFocus();
    state.invisible = isHidden();
    state.disabled = !shown->isEnabled();
    state.expandable = true;
    state.expanded = isExpanded(*shown);
    state.collapsed = !state.expanded;
    return state;
}

QString DisclosureAccessible::text(QAccessible::Text kind) const
{
    const QQuickItem* shown = toggle();
    return shown ? textOf(*shown, kind) : QString();
}

void* DisclosureAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The cast comes before the conversion to void*, because the caller reads the pointer as the
    // action base.
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface*>(this);
    return QAccessibleObject::interface_cast(type);
}

void DisclosureAccessible::doAction(const QString& name)
{
    if (QQuickItem* shown = toggle())
        perform(*shown, name);
}

void forgetAccessibleInterface(QObject* object)
{
    if (!QAccessible::isActive())
        return;
    // Deletion goes by id, so the interface is looked up first.
    if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(face));
}

} // namespace fw
