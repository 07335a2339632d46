#include "disclosure_button.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QQuickWindow>

namespace fw {
namespace {

// A screen reader may still ask about a button that a rebuild of the
// section (a language switch, a reload) has just deleted: QAccessibleObject
// tracks the object, so every answer checks that it is still there.
class DisclosureButtonAccessible : public QAccessibleObject, public QAccessibleActionInterface {
public:
    explicit DisclosureButtonAccessible(RequirementDisclosureButton* button) : QAccessibleObject(button) {}

    // Null once the button is gone.
    RequirementDisclosureButton* button() const { return static_cast<RequirementDisclosureButton*>(object()); }

    QWindow* window() const override { return button() ? button()->window() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        if (!button())
            return nullptr;
        for (QQuickItem* at = button()->parentItem(); at; at = at->parentItem()) {
            if (QAccessibleInterface* found = QAccessible::queryAccessibleInterface(at))
                return found;
        }
        return button()->window() ? QAccessible::queryAccessibleInterface(button()->window()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!button()) {
            state.invalid = true;
            return state;
        }
        state.focusable = true;
        state.focused = button()->hasActiveFocus();
        state.invisible = !button()->isVisible();
        state.disabled = !button()->isEnabled();
        state.expandable = true;
        state.expanded = button()->expanded();
        state.collapsed = !button()->expanded();
        return state;
    }
    QRect rect() const override
    {
        const RequirementDisclosureButton* item = button();
        if (!item || !item->window())
            return {};
        const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        return QRect(item->window()->mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize());
    }
    QString text(QAccessible::Text kind) const override
    {
        if (!button())
            return {};
        switch (kind) {
        case QAccessible::Name: return button()->accessibleName();
        case QAccessible::Description: return button()->accessibleHint();
        case QAccessible::Value: return button()->accessibleValue();
        default: return {};
        }
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return QAccessibleObject::interface_cast(type);
    }

    QStringList actionNames() const override { return {pressAction(), toggleAction()}; }
    void doAction(const QString& name) override
    {
        if (button() && (name == pressAction() || name == toggleAction()))
            button()->activate();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

QAccessibleInterface* disclosureButtonFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String(RequirementDisclosureButton::staticMetaObject.className()) && object)
        return new DisclosureButtonAccessible(static_cast<RequirementDisclosureButton*>(object));
    return nullptr;
}

void notify(RequirementDisclosureButton* button, QAccessible::Event event)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent change(button, event);
    QAccessible::updateAccessibility(&change);
}

} // namespace

RequirementDisclosureButton::RequirementDisclosureButton(QQuickItem* parent) : QQuickItem(parent)
{
    // Installed after Qt Quick's own factory, so asked first for this type.
    static const bool installed = [] {
        QAccessible::installFactory(disclosureButtonFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptHoverEvents(true);
    setActiveFocusOnTab(true);
    setFlag(ItemIsFocusScope, false);
}

RequirementDisclosureButton::~RequirementDisclosureButton()
{
    // Qt drops an object's interface only when QObject's own destructor
    // runs; the item's destructor before it still sends accessibility
    // events (focus, visibility) that would reach this button's interface
    // over a half-destroyed button. Drop it now: a later question gets Qt
    // Quick's plain item.
    if (QAccessible::isActive()) {
        if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(this))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(face));
    }
}

void RequirementDisclosureButton::setAccessibleName(const QString& name)
{
    if (name == m_name)
        return;
    m_name = name;
    Q_EMIT accessibleChanged();
    notify(this, QAccessible::NameChanged);
}

void RequirementDisclosureButton::setAccessibleHint(const QString& hint)
{
    if (hint == m_hint)
        return;
    m_hint = hint;
    Q_EMIT accessibleChanged();
    notify(this, QAccessible::DescriptionChanged);
}

void RequirementDisclosureButton::setExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    Q_EMIT accessibleChanged();
    notify(this, QAccessible::ValueChanged);
}

QString RequirementDisclosureButton::accessibleValue() const
{
    return m_expanded ? QStringLiteral("已展开") : QStringLiteral("已收起");
}

void RequirementDisclosureButton::activate()
{
    if (isEnabled())
        Q_EMIT clicked();
}

void RequirementDisclosureButton::mousePressEvent(QMouseEvent* event)
{
    setPressed(true);
    forceActiveFocus(Qt::MouseFocusReason);
    event->accept();
}

void RequirementDisclosureButton::mouseReleaseEvent(QMouseEvent* event)
{
    const bool wasPressed = m_pressed;
    setPressed(false);
    event->accept();
    if (wasPressed && contains(event->position()))
        activate();
}

void RequirementDisclosureButton::mouseUngrabEvent()
{
    setPressed(false);
}

void RequirementDisclosureButton::hoverEnterEvent(QHoverEvent*)
{
    m_hovered = true;
    Q_EMIT hoveredChanged();
}

void RequirementDisclosureButton::hoverLeaveEvent(QHoverEvent*)
{
    m_hovered = false;
    Q_EMIT hoveredChanged();
}

void RequirementDisclosureButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        if (!event->isAutoRepeat()) {
            m_spaceDown = true;
            setPressed(true);
        }
        event->accept();
        return;
    }
    event->ignore();
}

void RequirementDisclosureButton::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && m_spaceDown) {
        if (event->isAutoRepeat()) {
            event->accept();
            return;
        }
        m_spaceDown = false;
        setPressed(false);
        event->accept();
        activate();
        return;
    }
    event->ignore();
}

void RequirementDisclosureButton::focusInEvent(QFocusEvent* event)
{
    QQuickItem::focusInEvent(event);
    setVisualFocus(event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason);
}

void RequirementDisclosureButton::focusOutEvent(QFocusEvent* event)
{
    QQuickItem::focusOutEvent(event);
    m_spaceDown = false;
    setPressed(false);
    setVisualFocus(false);
}

void RequirementDisclosureButton::setPressed(bool pressed)
{
    if (pressed == m_pressed)
        return;
    m_pressed = pressed;
    Q_EMIT pressedChanged();
}

void RequirementDisclosureButton::setVisualFocus(bool shown)
{
    if (shown == m_visualFocus)
        return;
    m_visualFocus = shown;
    Q_EMIT visualFocusChanged();
}

} // namespace fw
