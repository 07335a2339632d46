#pragma once

// What screen readers are told of a disclosure's toggle, whichever view
// draws it: a button, expandable and expanded or collapsed. Qt Quick's
// accessible items carry no expanded state, so such toggles answer through
// an interface of their own; each kind says where its texts come from, how
// it is found in the tree, and what its actions do. The hooks below are
// asked only while the toggle still exists.

#include "quick_item_accessible.h"

namespace fw {

class DisclosureAccessible : public QuickItemAccessible, public QAccessibleActionInterface {
public:
    using QuickItemAccessible::QuickItemAccessible;

    // Null once the toggle is gone.
    QQuickItem* toggle() const { return item(); }

    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override;
    QString text(QAccessible::Text kind) const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    void doAction(const QString& name) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

protected:
    virtual bool isFocusable(const QQuickItem& toggle) const = 0;
    virtual bool isExpanded(const QQuickItem& toggle) const = 0;
    virtual QString textOf(const QQuickItem& toggle, QAccessible::Text kind) const = 0;
    virtual void perform(QQuickItem& toggle, const QString& action) = 0;
};

// Drops the interface screen readers were given for the object, so the next
// question builds it again from the factories.
void forgetAccessibleInterface(QObject* object);

} // namespace fw
