#include "control_accessible.h"

#include "disclosure_state.h"
#include "ui/requirements/quick_item_accessible.h"

#include <QAccessible>
#include <QMetaMethod>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>

namespace fw {
namespace {

// Whether the QML handles one of the attached Accessible object's action
// signals (Accessible.onPressAction). QObject keeps that question to the
// sender itself (isSignalConnected is protected). A class derived from
// QObject may name it, and the pointer to member so named is QObject's own,
// which may be applied to any QObject; the attached object is not one of
// this class, so casting it to this class instead would be undefined.
struct SignalHandlers : QObject {
    static bool handled(const QObject* attached, const char* signal)
    {
        if (!attached)
            return false;
        const int index = attached->metaObject()->indexOfSignal(signal);
        if (index < 0)
            return false;
        bool (QObject::*const isConnected)(const QMetaMethod&) const = &SignalHandlers::isSignalConnected;
        return (attached->*isConnected)(attached->metaObject()->method(index));
    }
};

QString attachedText(const QQuickItem& item, const char* property)
{
    const QObject* attached = attachedAccessible(&item);
    return attached ? attached->property(property).toString() : QString();
}

// A button of Qt Quick Controls (a push button, a card that acts as one, a
// check box, a segment): named and described as its Accessible properties
// say, disabled while it is, and pressed or toggled along a click's path.
class ControlAccessible : public QuickItemAccessible, public QAccessibleActionInterface {
public:
    using QuickItemAccessible::QuickItemAccessible;

    QAccessible::Role role() const override
    {
        const QQuickItem* control = item();
        if (!control)
            return QAccessible::NoRole;
        if (const QObject* attached = attachedAccessible(control)) {
            const auto role = qvariant_cast<QAccessible::Role>(attached->property("role"));
            if (role != QAccessible::NoRole)
                return role;
        }
        if (control->inherits("QQuickCheckBox") || control->inherits("QQuickSwitch"))
            return QAccessible::CheckBox;
        if (control->inherits("QQuickRadioButton"))
            return QAccessible::RadioButton;
        if (control->inherits("QQuickTabButton"))
            return QAccessible::PageTab;
        return QAccessible::Button;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        const QQuickItem* control = item();
        if (!control) {
            state.invalid = true;
            return state;
        }
        const QObject* attached = attachedAccessible(control);
        state.invisible = isHidden();
        state.focusable = control->activeFocusOnTab() || (attached && attached->property("focusable").toBool());
        state.focused = control->hasActiveFocus();
        state.disabled = !control->isEnabled();
        state.pressed = control->property("down").toBool();
        state.checkable = control->property("checkable").toBool();
        state.checked = control->property("checked").toBool();
        state.checkStateMixed = control->property("checkState").toInt() == Qt::PartiallyChecked;
        state.defaultButton = attached && attached->property("defaultButton").toBool();
        return state;
    }

    QString text(QAccessible::Text kind) const override
    {
        const QQuickItem* control = item();
        if (!control)
            return {};
        switch (kind) {
        case QAccessible::Name: {
            const QString name = attachedText(*control, "name");
            return name.isEmpty() ? control->property("text").toString() : name;
        }
        case QAccessible::Description: return attachedText(*control, "description");
        default: return {};
        }
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return QuickItemAccessible::interface_cast(type);
    }

    QStringList actionNames() const override
    {
        QStringList names{pressAction()};
        if (state().checkable)
            names.append(toggleAction());
        names.append(setFocusAction());
        return names;
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    void doAction(const QString& name) override
    {
        QQuickItem* control = item();
        if (!control)
            return;
        if (name == setFocusAction()) {
            control->forceActiveFocus(Qt::OtherFocusReason);
            return;
        }
        if (name != pressAction() && name != toggleAction())
            return;
        // Run from the event loop, as a click's handler is: a press may
        // rebuild the very row that holds the control (a check changes the
        // row's buttons at once), and done inside the screen reader's call
        // that rebuild deletes items a pending layout pass still holds. The
        // control may be gone by the time the press runs.
        QMetaObject::invokeMethod(
            control, [guarded = QPointer<QQuickItem>(control), name] {
                if (guarded)
                    press(*guarded, name);
            },
            Qt::QueuedConnection);
    }

protected:
    // As Qt Quick does: the nearest ancestor that screen readers see.
    bool isParentCandidate(QQuickItem* ancestor) const override { return attachedAccessible(ancestor) != nullptr; }

private:
    static void press(QQuickItem& control, const QString& name)
    {
        // A greyed-out control does nothing, whichever way it is operated.
        if (!control.isEnabled())
            return;
        QObject* attached = attachedAccessible(&control);
        const char* signal = name == toggleAction() ? "toggleAction()" : "pressAction()";
        if (SignalHandlers::handled(attached, signal)) {
            QMetaObject::invokeMethod(attached, name == toggleAction() ? "toggleAction" : "pressAction");
            return;
        }
        if (name == toggleAction() && SignalHandlers::handled(attached, "pressAction()")) {
            QMetaObject::invokeMethod(attached, "pressAction");
            return;
        }
        // A click's path, so the view's own handler runs.
        if (control.property("checkable").toBool()) {
            QMetaObject::invokeMethod(&control, "toggle");
            QMetaObject::invokeMethod(&control, "toggled");
        }
        QMetaObject::invokeMethod(&control, "clicked");
    }
};

// A one-line field that hides what is typed: named by its label and
// reporting no value, so the secret never reaches a screen reader or
// anything else that asks for the field's text.
class PasswordFieldAccessible : public QuickItemAccessible, public QAccessibleActionInterface {
public:
    using QuickItemAccessible::QuickItemAccessible;

    QAccessible::Role role() const override { return QAccessible::EditableText; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        const QQuickItem* field = item();
        if (!field) {
            state.invalid = true;
            return state;
        }
        state.invisible = isHidden();
        state.focusable = true;
        state.focused = field->hasActiveFocus();
        state.disabled = !field->isEnabled();
        state.editable = !field->property("readOnly").toBool();
        state.readOnly = !state.editable;
        state.passwordEdit = true;
        return state;
    }
    QString text(QAccessible::Text kind) const override
    {
        const QQuickItem* field = item();
        if (!field)
            return {};
        switch (kind) {
        case QAccessible::Name: return field->property("accessibleLabel").toString();
        case QAccessible::Description: return field->property("placeholderText").toString();
        default: return {};
        }
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return QuickItemAccessible::interface_cast(type);
    }
    QStringList actionNames() const override { return {setFocusAction()}; }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void doAction(const QString& name) override
    {
        if (QQuickItem* field = item(); field && name == setFocusAction())
            field->forceActiveFocus(Qt::OtherFocusReason);
    }

protected:
    bool isParentCandidate(QQuickItem* ancestor) const override { return attachedAccessible(ancestor) != nullptr; }
};

bool isPasswordField(const QObject* object)
{
    if (!object->inherits("QQuickTextInput"))
        return false;
    const int echo = object->property("echoMode").toInt();
    // TextInput.Password and TextInput.PasswordEchoOnEdit.
    return echo == 2 || echo == 3;
}

bool isButton(const QQuickItem* item)
{
    // A disclosure's toggle answers through its own interface.
    return item->inherits("QQuickAbstractButton") && !DisclosureState::of(item);
}

QAccessibleInterface* controlFactory(const QString&, QObject* object)
{
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item)
        return nullptr;
    if (isButton(item))
        return new ControlAccessible(item);
    if (isPasswordField(item))
        return new PasswordFieldAccessible(item);
    return nullptr;
}

// Setting an Accessible property while QML builds an item makes Qt build
// and keep the item's interface from the factories then installed, before
// this one was: such interfaces are dropped, to be built again from here.
void dropEarlierInterface(QQuickItem* item, QSet<QQuickItem*>& seen)
{
    if (seen.contains(item))
        return;
    seen.insert(item);
    if (isButton(item) || isPasswordField(item)) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(item);
        if (face && !dynamic_cast<ControlAccessible*>(face) && !dynamic_cast<PasswordFieldAccessible*>(face))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(face));
    }
    for (QQuickItem* child : item->childItems())
        dropEarlierInterface(child, seen);
}

// Every item the window holds: its item tree, and the content of its
// closed pop-ups, which is in no item tree until the pop-up opens (the
// objects' tree reaches those, the item tree their list rows).
void dropEarlierInterfaces(QQuickWindow& window)
{
    QSet<QQuickItem*> seen;
    dropEarlierInterface(window.contentItem(), seen);
    for (QQuickItem* item : window.findChildren<QQuickItem*>())
        dropEarlierInterface(item, seen);
}

} // namespace

void installControlAccessibility(QQuickWindow* window)
{
    static const bool installed = [] {
        QAccessible::installFactory(controlFactory);
        return true;
    }();
    Q_UNUSED(installed);
    if (window)
        dropEarlierInterfaces(*window);
}

} // namespace fw
