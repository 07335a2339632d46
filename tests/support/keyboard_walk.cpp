#include "keyboard_walk.h"

#include "driven_window.h"

#include <QAccessibleInterface>
#include <QCoreApplication>
#include <QTest>

namespace fw::test {
namespace {

// Kinds of item a student operates directly; their own inner parts (a spin
// box's text input) count as the control.
constexpr const char* kControlClasses[] = {
    "QQuickAbstractButton", "QQuickComboBox", "QQuickSpinBox", "QQuickSlider",
    "QQuickRangeSlider",    "QQuickDial",     "QQuickTumbler",
};

bool shownAndEnabled(const QQuickItem* item)
{
    for (const QQuickItem* at = item; at; at = at->parentItem()) {
        if (!at->isVisible() || at->opacity() <= 0.0 || !at->isEnabled())
            return false;
    }
    return true;
}

bool isEditableText(const QQuickItem* item)
{
    return (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"))
        && !item->property("readOnly").toBool();
}

bool answersPointer(const QQuickItem* item)
{
    if (item->inherits("QQuickMouseArea"))
        return item->property("enabled").toBool();
    for (const QObject* child : item->children()) {
        if (child->inherits("QQuickTapHandler") && child->property("enabled").toBool())
            return true;
    }
    return false;
}

bool isControl(const QQuickItem* item)
{
    // Scroll bars move with the wheel, the arrow keys and Page Up/Down of
    // the view they belong to, not by Tab.
    if (item->inherits("QQuickScrollBar") || item->inherits("QQuickScrollIndicator"))
        return false;
    // The menu bar's titles are reached with F10 and the arrow keys, as in
    // other desktop programs, not by Tab.
    if (item->inherits("QQuickMenuBarItem"))
        return false;
    for (const char* name : kControlClasses) {
        if (item->inherits(name))
            return true;
    }
    return isEditableText(item) || answersPointer(item);
}

QList<QQuickItem*> itemTree(QQuickItem* root)
{
    QList<QQuickItem*> items{root};
    for (qsizetype i = 0; i < items.size(); ++i)
        items.append(items.at(i)->childItems());
    return items;
}

} // namespace

QString describeItem(QQuickItem* item)
{
    if (!item)
        return QStringLiteral("(no item)");
    QString text = item->property("text").toString();
    if (text.size() > 40)
        text = text.left(40) + QStringLiteral("…");
    QString owner;
    for (QQuickItem* at = item->parentItem(); at && owner.isEmpty(); at = at->parentItem())
        owner = at->objectName();
    return QStringLiteral("'%1' (%2) '%3' in '%4'")
        .arg(item->objectName(), QString::fromLatin1(item->metaObject()->className()), text, owner);
}

QList<QQuickItem*> walkFocusChain(QQuickWindow* window, bool forward, int limit)
{
    QList<QQuickItem*> chain;
    for (int press = 0; press < limit; ++press) {
        if (forward)
            QTest::keyClick(window, Qt::Key_Tab);
        else
            QTest::keyClick(window, Qt::Key_Backtab, Qt::ShiftModifier);
        QCoreApplication::processEvents();
        QQuickItem* focus = window->activeFocusItem();
        if (!focus || focus == window->contentItem())
            throw DrivenFailure("Tab leaves no item with the keyboard focus");
        if (!chain.isEmpty() && focus == chain.constFirst())
            return chain;
        if (chain.contains(focus))
            throw DrivenFailure("the keyboard focus circles without coming back to "
                                + describeItem(chain.constFirst()).toStdString() + ": it returned to "
                                + describeItem(focus).toStdString());
        chain.append(focus);
    }
    throw DrivenFailure("the keyboard focus did not come back to where it started within "
                        + std::to_string(limit) + " presses");
}

QList<QQuickItem*> controlsOutsideChain(QQuickWindow* window, const QList<QQuickItem*>& chain)
{
    QList<QQuickItem*> outside;
    for (QQuickItem* item : itemTree(window->contentItem())) {
        if (!isControl(item) || !shownAndEnabled(item))
            continue;
        // A control is reached when it holds the focus itself or through
        // an inner part (a spin box's text input); a text input inside a
        // reached control is that control's own part.
        const bool reached = std::any_of(chain.begin(), chain.end(), [item](QQuickItem* stop) {
            return stop == item || item->isAncestorOf(stop) || (isEditableText(item) && stop->isAncestorOf(item));
        });
        if (!reached)
            outside.append(item);
    }
    return outside;
}

AccessibleFacts accessibleFacts(QQuickItem* item)
{
    // Qt builds interfaces for Quick items only while accessibility is on,
    // as it is when a screen reader listens.
    QAccessible::setActive(true);
    AccessibleFacts facts;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(item);
    if (!face || !face->isValid())
        return facts;
    facts.exposed = !face->state().invisible;
    facts.role = face->role();
    facts.name = face->text(QAccessible::Name);
    if (QAccessibleActionInterface* actions = face->actionInterface())
        facts.pressable = actions->actionNames().contains(QAccessibleActionInterface::pressAction())
            || actions->actionNames().contains(QAccessibleActionInterface::toggleAction());
    return facts;
}

} // namespace fw::test
