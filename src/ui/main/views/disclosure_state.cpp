#include "disclosure_state.h"

#include "ui/requirements/disclosure_accessible.h"

#include <QAccessible>
#include <QQuickItem>

namespace fw {
namespace {

// A toggle that holds a DisclosureState: named and described as its
// Accessible properties say, a child of the nearest ancestor that screen
// readers see, and pressed or toggled along a click's path.
class DisclosureToggleAccessible : public DisclosureAccessible {
public:
    using DisclosureAccessible::DisclosureAccessible;

    QStringList actionNames() const override { return {pressAction(), toggleAction(), setFocusAction()}; }

protected:
    // As Qt Quick does: the nearest ancestor that screen readers see.
    bool isParentCandidate(QQuickItem* ancestor) const override { return attachedAccessible(ancestor) != nullptr; }
    bool isFocusable(const QQuickItem& toggle) const override { return toggle.activeFocusOnTab(); }
    bool isExpanded(const QQuickItem& toggle) const override
    {
        const DisclosureState* disclosure = DisclosureState::of(&toggle);
        return disclosure && disclosure->expanded();
    }
    QString textOf(const QQuickItem& toggle, QAccessible::Text kind) const override
    {
        const QObject* attached = attachedAccessible(&toggle);
        switch (kind) {
        case QAccessible::Name: {
            const QString name = attached ? attached->property("name").toString() : QString();
            return name.isEmpty() ? toggle.property("text").toString() : name;
        }
        case QAccessible::Description: return attached ? attached->property("description").toString() : QString();
        default: return {};
        }
    }
    void perform(QQuickItem& toggle, const QString& action) override
    {
        if (action == setFocusAction()) {
            toggle.forceActiveFocus(Qt::OtherFocusReason);
            return;
        }
        if ((action != pressAction() && action != toggleAction()) || !toggle.isEnabled())
            return;
        // A click's path, so the view's own handler opens or closes it.
        if (toggle.property("checkable").toBool()) {
            QMetaObject::invokeMethod(&toggle, "toggle");
            QMetaObject::invokeMethod(&toggle, "toggled");
        } else {
            QMetaObject::invokeMethod(&toggle, "clicked");
        }
    }
};

QAccessibleInterface* disclosureToggleFactory(const QString&, QObject* object)
{
    if (auto* item = qobject_cast<QQuickItem*>(object); item && DisclosureState::of(item))
        return new DisclosureToggleAccessible(item);
    return nullptr;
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
        forgetAccessibleInterface(parent());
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
