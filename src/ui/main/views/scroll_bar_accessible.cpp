/*
 * Lets screen readers read and move Qt Quick scroll bars as percentages. The install function
 * registers a factory with Qt, which wraps each scroll bar it is asked about in an accessible
 * interface. Nothing is cached there: each read takes the bar's current size and position, and a
 * set writes the position back.
 */
#include "scroll_bar_accessible.h"

#include "ui/requirements/quick_item_accessible.h"

#include <QAccessible>
#include <QQuickItem>

#include <algorithm>

namespace fw {
namespace {

// A scroll bar as a value from 0 to 100 % of the way down its view, under
// the nearest ancestor that screen readers see, as Qt Quick's own items are.
class ScrollBarAccessible : public QuickItemAccessible, public QAccessibleValueInterface {
public:
    using QuickItemAccessible::QuickItemAccessible;

    QQuickItem* bar() const { return item(); }

    QAccessible::Role role() const override { return QAccessible::ScrollBar; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        const QQuickItem* shown = bar();
        // With no item left the state is invalid, while the texts come back empty and the value 0.
        if (!shown) {
            state.invalid = true;
            return state;
        }
        state.invisible = isHidden();
        state.disabled = !shown->isEnabled();
        return state;
    }
    QString text(QAccessible::Text kind) const override
    {
        if (!bar())
            return {};
        const QObject* attached = attachedAccessible(bar());
        switch (kind) {
        case QAccessible::Name: return attached ? attached->property("name").toString() : QString();
        case QAccessible::Value: return QString::number(qRound(percent())) + u'%';
        default: return {};
        }
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The value interface is a second base class, so the cast must happen here: a void pointer
        // taken from another base would point at the wrong part of the object.
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QuickItemAccessible::interface_cast(type);
    }

    QVariant currentValue() const override { return percent(); }
    void setCurrentValue(const QVariant& value) override
    {
        QQuickItem* shown = bar();
        const double room = scrollRoom();
        // A handle that fills its track (size 1) leaves no room, so there is nothing to set.
        if (!shown || room <= 0)
            return;
        // The bar's position moves its view as a drag of the handle does.
        shown->setProperty("position", std::clamp(value.toDouble(), 0.0, 100.0) / 100 * room);
    }
    QVariant maximumValue() const override { return 100.0; }
    QVariant minimumValue() const override { return 0.0; }
    QVariant minimumStepSize() const override { return 1.0; }

protected:
    bool isParentCandidate(QQuickItem* ancestor) const override { return attachedAccessible(ancestor) != nullptr; }

private:
    // The part of the track the handle can move over, 0 to 1.
    double scrollRoom() const { return bar() ? 1.0 - bar()->property("size").toDouble() : 0.0; }
    // The position ends at 1 minus the handle's size, so it is scaled by that room: size 0.25 and
    // position 0.375 give 0.375 / 0.75, or 50 %.
    double percent() const
    {
        const double room = scrollRoom();
        if (!bar() || room <= 0)
            return 0.0;
        return std::clamp(bar()->property("position").toDouble() / room * 100, 0.0, 100.0);
    }
};

QAccessibleInterface* scrollBarFactory(const QString&, QObject* object)
{
    // Matched by class name, which also covers derived types. Null leaves other objects to the
    // remaining factories.
    if (object && object->inherits("QQuickScrollBar"))
        return new ScrollBarAccessible(static_cast<QQuickItem*>(object));
    return nullptr;
}

} // namespace

void installScrollBarAccessibility()
{
    // The static's initialiser runs once, so repeated calls do not register the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(scrollBarFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace fw
