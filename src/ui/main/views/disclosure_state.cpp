#include "disclosure_state.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

namespace fw {
namespace {

// Qt Quick's attached Accessible object of an item (it is the item's child),
// or null when the QML gives the item no Accessible properties.
QObject* attachedAccessible(const QObject* item)
{
    for (QObject* child : item->children()) {
        if (child->inherits("QQuickAccessibleAttached"))
            return child;
    }
    return nullptr;
}

// A screen reader may still ask about a toggle that a rebuild of its view
// has just deleted: QAccessibleObject tracks the object, so every answer
// checks that it is still there.
class DisclosureToggleAccessible : public QAccessibleObject, public QAccessibleActionInterface {
public:
    explicit DisclosureToggleAccessible(QQuickItem* toggle) : QAccessibleObject(toggle) {}

    QQuickItem* toggle() const { return static_cast<QQuickItem*>(object()); }

    QWindow* window() const override { return toggle() ? toggle()->window() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        if (!toggle())
            return nullptr;
        // As Qt Quick does: the nearest ancestor that screen readers see.
        for (QQuickItem* at = toggle()->parentItem(); at; at = at->parentItem()) {
            if (attachedAccessible(at))
                return QAccessible::queryAccessibleInterface(at);
        }
        return toggle()->window() ? QAccessible::queryAccessibleInterface(toggle()->window()) : nullptr;
    }
    // The label inside is the name, not a child of its own.
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        QQuickItem* item = toggle();
        if (!item) {
            state.invalid = true;
            return state;
        }
        state.focusable = item->activeFocusOnTab();
        state.focused = item->hasActiveFocus();
        state.invisible = !item->window() || !item->isVisible() || qFuzzyIsNull(item->opacity());
        state.disabled = !item->isEnabled();
        const DisclosureState* disclosure = DisclosureState::of(item);
        state.expandable = true;
        state.expanded = disclosure && disclosure->expanded();
        state.collapsed = !state.expanded;
        return state;
    }
    QRect rect() const override
    {
        const QQuickItem* item = toggle();
        if (!item || !item->window())
            return {};
        const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        return QRect(item->window()->mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize());
    }
    QString text(QAccessible::Text kind) const override
    {
        QQuickItem* item = toggle();
        if (!item)
            return {};
        const QObject* attached = attachedAccessible(item);
        switch (kind) {
        case QAccessible::Name: {
            const QString name = attached ? attached->property("name").toString() : QString();
            return name.isEmpty() ? item->property("text").toString() : name;
        }
        case QAccessible::Description: return attached ? attached->property("description").toString() : QString();
        default: return {};
        }
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return QAccessibleObject::interface_cast(type);
    }

    QStringList actionNames() const override { return {pressAction(), toggleAction(), setFocusAction()}; }
    void doAction(const QString& name) override
    {
        QQuickItem* item = toggle();
        if (!item)
            return;
        if (name == setFocusAction()) {
            item->forceActiveFocus(Qt::OtherFocusReason);
            return;
        }
        if ((name != pressAction() && name != toggleAction()) || !item->isEnabled())
            return;
        // A click's path, so the view's own handler opens or closes it.
        if (item->property("checkable").toBool()) {
            QMetaObject::invokeMethod(item, "toggle");
            QMetaObject::invokeMethod(item, "toggled");
        } else {
            QMetaObject::invokeMethod(item, "clicked");
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

QAccessibleInterface* disclosureToggleFactory(const QString&, QObject* object)
{
    if (auto* item = qobject_cast<QQuickItem*>(object); item && DisclosureState::of(item))
        return new DisclosureToggleAccessible(item);
    return nullptr;
}

// Drops the interface screen readers were given for the item, so the next
// question builds it again (and finds or misses the disclosure state).
void forgetInterface(QObject* item)
{
    if (!QAccessible::isActive())
        return;
    if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(item))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(face));
}

} // namespace

DisclosureState::DisclosureState(QObject* parent) : QObject(parent)
{
    // Installed once Qt Quick's own factory is (QML is running), so asked
    // before it.
    static const bool installed = [] {
        QAccessible::installFactory(disclosureToggleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

DisclosureState* DisclosureState::of(const QObject* item)
{
    return item ? item->findChild<DisclosureState*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void DisclosureState::componentComplete()
{
    // The toggle may have been asked about while it was being built, before
    // this state was its child: its interface was then Qt Quick's plain one.
    if (qobject_cast<QQuickItem*>(parent()))
        forgetInterface(parent());
}

void DisclosureState::setExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    Q_EMIT expandedChanged();
    if (QAccessible::isActive() && qobject_cast<QQuickItem*>(parent())) {
        QAccessible::State changed;
        changed.expanded = true;
        changed.collapsed = true;
        QAccessibleStateChangeEvent event(parent(), changed);
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace fw
