#pragma once

// The keyboard's and the screen reader's view of a window, for driven tests
// that check every control without listing them: the items Tab (or
// Shift+Tab) stops at, in order, and the controls a pointer can use that
// the keyboard never reaches.

#include <QAccessible>
#include <QList>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>

namespace fw::test {

// Presses Tab (Shift+Tab when not forward) until the keyboard focus comes
// back to the first item it reached, and returns the items that held it,
// in order; none when the first press gives no item the focus (a window
// with nothing to operate). Throws DrivenFailure when the focus later goes
// nowhere, leaves
// `scope` (an open sheet; the whole window when none is given), or does not
// come back within `limit` presses.
QList<QQuickItem*> walkFocusChain(QQuickWindow* window, bool forward = true, int limit = 600,
                                  QQuickItem* scope = nullptr);

// Visible, enabled controls under `root` that answer a pointer (buttons,
// text fields, pickers, and items with a tap handler or mouse area) and
// that no item of the chain is, contains or lies inside.
QList<QQuickItem*> controlsOutsideChain(QQuickItem* root, const QList<QQuickItem*>& chain);
QList<QQuickItem*> controlsOutsideChain(QQuickWindow* window, const QList<QQuickItem*>& chain);

// Whether the item, holding the keyboard focus as Tab left it, shows the
// student where the focus is: the window drawn so differs visibly, in and
// just around the item, from the window drawn with the focus resting on
// a bare item put into `resting` (the window's or the sheet's root). Leaves the focus back on the item. On false, `why` says what was
// seen.
bool drawsFocusIndicator(QQuickItem* item, QQuickItem* resting, QString* why);

// Walks the keyboard focus round `scope` (the window's content, or an open
// sheet) from where it is and checks every stop as a student without a
// mouse and a screen reader's user meet it: Tab stays inside the scope and
// comes back round, Shift+Tab retraces it, each stop is a named element
// with a role of its own and, for a button, a press or toggle action, and
// shows a focus indicator; no control a pointer can use is left out.
// Reports each fault as a test failure and returns the stops in Tab order.
QList<QQuickItem*> checkKeyboardWalk(QQuickWindow* window, QQuickItem* scope = nullptr);

// The sheet (a pop-up's own item) that holds the item, or null.
QQuickItem* sheetHolding(QQuickItem* inside);

// What a screen reader learns of an item: its role and name; empty names
// and roles that say nothing (no role, client area) are what the checks
// look for.
struct AccessibleFacts {
    bool exposed = false;
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    // Qt gives screen readers no name for a password field, only its
    // placeholder as the description; that is what such a field says.
    bool passwordEdit = false;
    QString description;
    // A press or, for a switch or check box, a toggle action.
    bool pressable = false;
};
AccessibleFacts accessibleFacts(QQuickItem* item);

// "'objectName' (QQuickButton) 'text'", for failure messages.
QString describeItem(QQuickItem* item);

} // namespace fw::test
