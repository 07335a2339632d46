#include "scroll_bar_accessible.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>

namespace fw {
namespace {

QObject* accessibleAttachment(const QObject* item)
{
    for (QObject* child : item->children()) {
        if (child->inherits("QQuickAccessibleAttached"))
            return child;
    }
    return nullptr;
}

class ScrollBarAccessible : public QAccessibleObject, public QAccessibleValueInterface {
public:
    explicit ScrollBarAccessible(QQuickItem* bar) : QAccessibleObject(bar) {}

    QQuickItem* bar() const { return static_cast<QQuickItem*>(object()); }

    QWindow* window() const override { return bar() ? bar()->window() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        if (!bar())
            return nullptr;
        for (QQuickItem* at = bar()->parentItem(); at; at = at->parentItem()) {
            if (accessibleAttachment(at))
                return QAccessible::queryAccessibleInterface(at);
        }
        return bar()->window() ? QAccessible::queryAccessibleInterface(bar()->window()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::ScrollBar; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        const QQuickItem* item = bar();
        if (!item) {
            state.invalid = true;
            return state;
        }
        state.invisible = !item->window() || !item->isVisible() || qFuzzyIsNull(item->opacity());
        state.disabled = !item->isEnabled();
        return state;
    }
    QRect rect() const override
    {
        const QQuickItem* item = bar();
        if (!item || !item->window())
            return {};
        const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        return QRect(item->window()->mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize());
    }
    QString text(QAccessible::Text kind) const override
    {
        if (!bar())
            return {};
        const QObject* attached = accessibleAttachment(bar());
        switch (kind) {
        case QAccessible::Name: return attached ? attached->property("name").toString() : QString();
        case QAccessible::Value: return QString::number(qRound(percent())) + u'%';
        default: return {};
        }
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleObject::interface_cast(type);
    }

    QVariant currentValue() const override { return percent(); }
    void setCurrentValue(const QVariant& value) override
    {
        QQuickItem* item = bar();
        const double room = scrollRoom();
        if (!item || room <= 0)
            return;
        // The bar's position moves its view as a drag of the handle does.
        item->setProperty("position", std::clamp(value.toDouble(), 0.0, 100.0) / 100 * room);
    }
    QVariant maximumValue() const override { return 100.0; }
    QVariant minimumValue() const override { return 0.0; }
    QVariant minimumStepSize() const override { return 1.0; }

private:
    // The part of the track the handle can move over, 0 to 1.
    double scrollRoom() const { return bar() ? 1.0 - bar()->property("size").toDouble() : 0.0; }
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
    if (object && object->inherits("QQuickScrollBar"))
        return new ScrollBarAccessible(static_cast<QQuickItem*>(object));
    return nullptr;
}

} // namespace

void installScrollBarAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(scrollBarFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace fw
