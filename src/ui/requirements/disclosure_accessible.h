#pragma once

// What screen readers are told of a disclosure's toggle, whichever view
// draws it: a button with no children of its own (the label inside is its
// name), expandable and expanded or collapsed. Qt Quick's accessible items
// carry no expanded state, so such toggles answer through an interface of
// their own; each kind says where its texts come from, how it is found in
// the tree, and what its actions do.
//
// A screen reader may still ask about a toggle that a rebuild of its view
// (a language switch, a reload) has just deleted: QAccessibleObject tracks
// the object, so every answer checks that it is still there, and the hooks
// below are asked only while it is.

#include <QAccessible>
#include <QAccessibleObject>
#include <QQuickItem>

namespace fw {

class DisclosureAccessible : public QAccessibleObject, public QAccessibleActionInterface {
public:
    explicit DisclosureAccessible(QQuickItem* toggle);

    // Null once the toggle is gone.
    QQuickItem* toggle() const;

    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override;
    QRect rect() const override;
    QString text(QAccessible::Text kind) const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    void doAction(const QString& name) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

protected:
    // Whether screen readers take the ancestor for the toggle's parent when
    // none nearer is (the window when none is). By default any ancestor
    // with an interface.
    virtual bool isParentCandidate(QQuickItem* ancestor) const;
    virtual bool isFocusable(const QQuickItem& toggle) const = 0;
    virtual bool isInvisible(const QQuickItem& toggle) const = 0;
    virtual bool isExpanded(const QQuickItem& toggle) const = 0;
    virtual QString textOf(const QQuickItem& toggle, QAccessible::Text kind) const = 0;
    virtual void perform(QQuickItem& toggle, const QString& action) = 0;
};

// Drops the interface screen readers were given for the object, so the next
// question builds it again from the factories.
void forgetAccessibleInterface(QObject* object);

} // namespace fw
