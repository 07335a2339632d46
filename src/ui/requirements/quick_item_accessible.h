#pragma once

// What every accessible interface the program gives a Qt Quick item of its
// own shares: it has no children (its label is its name), screen readers
// find it under the nearest ancestor they see, and its bounds are the
// item's on the screen. A screen reader may still ask about an item that a
// rebuild of its view has just deleted: QAccessibleObject tracks the
// object, so every answer checks that the item is still there.

#include <QAccessible>
#include <QAccessibleObject>
#include <QQuickItem>

namespace fw {

// Qt Quick's attached Accessible object of an item (it is the item's
// child), or null when the QML gives the item no Accessible properties.
QObject* attachedAccessible(const QObject* item);

class QuickItemAccessible : public QAccessibleObject {
public:
    explicit QuickItemAccessible(QQuickItem* item);

    // Null once the item is gone.
    QQuickItem* item() const;

    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QRect rect() const override;

    // Whether screen readers are to take the item for hidden (QAccessible's
    // invisible, so not SHOWING on the desktop's accessibility bus): gone,
    // out of any window, in a window that is not shown, hidden or wholly
    // transparent. A closed window is only hidden, so its items stay
    // visible for the next showing; only the window says they are gone.
    bool isHidden() const;

protected:
    // Whether screen readers take the ancestor for the item's parent when
    // none nearer is (the window when none is). By default any ancestor
    // with an interface.
    virtual bool isParentCandidate(QQuickItem* ancestor) const;
};

} // namespace fw
