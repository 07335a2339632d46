#include "disclosure_button.h"

#include "disclosure_accessible.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>

namespace fw {
namespace {

// Named, described and valued as the button's properties say; the parent
// is the nearest ancestor with any interface, and a press or toggle takes
// the path of a click.
class DisclosureButtonAccessible : public DisclosureAccessible {
public:
    using DisclosureAccessible::DisclosureAccessible;

    QStringList actionNames() const override { return {pressAction(), toggleAction()}; }

protected:
    static const RequirementDisclosureButton& button(const QQuickItem& item)
    {
        return static_cast<const RequirementDisclosureButton&>(item);
    }

    bool isFocusable(const QQuickItem&) const override { return true; }
    bool isExpanded(const QQuickItem& item) const override { return button(item).expanded(); }
    QString textOf(const QQuickItem& item, QAccessible::Text kind) const override
    {
        switch (kind) {
        case QAccessible::Name: return button(item).accessibleName();
        case QAccessible::Description: return button(item).accessibleHint();
        case QAccessible::Value: return button(item).accessibleValue();
        default: return {};
        }
    }
    void perform(QQuickItem& item, const QString& action) override
    {
        if (action == pressAction() || action == toggleAction())
            static_cast<RequirementDisclosureButton&>(item).activate();
    }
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
    forgetAccessibleInterface(this);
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
