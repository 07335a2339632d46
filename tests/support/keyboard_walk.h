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
// in order. Throws DrivenFailure when the focus goes nowhere, or does not
// come back within `limit` presses.
QList<QQuickItem*> walkFocusChain(QQuickWindow* window, bool forward = true, int limit = 600);

// Visible, enabled controls of the window that answer a pointer (buttons,
// text fields, pickers, and items with a tap handler or mouse area) and
// that no item of the chain is, contains or lies inside.
QList<QQuickItem*> controlsOutsideChain(QQuickWindow* window, const QList<QQuickItem*>& chain);

// What a screen reader learns of an item: its role and name; empty names
// and roles that say nothing (no role, client area) are what the checks
// look for.
struct AccessibleFacts {
    bool exposed = false;
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    // A press or, for a switch or check box, a toggle action.
    bool pressable = false;
};
AccessibleFacts accessibleFacts(QQuickItem* item);

// "'objectName' (QQuickButton) 'text'", for failure messages.
QString describeItem(QQuickItem* item);

} // namespace fw::test
