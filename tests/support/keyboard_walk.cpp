#include "keyboard_walk.h"

#include "driven_window.h"

#include <QAccessibleInterface>
#include <QCoreApplication>
#include <QImage>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <gtest/gtest.h>

#include <algorithm>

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

QList<QQuickItem*> walkFocusChain(QQuickWindow* window, bool forward, int limit, QQuickItem* scope)
{
    QList<QQuickItem*> chain;
    for (int press = 0; press < limit; ++press) {
        if (forward)
            QTest::keyClick(window, Qt::Key_Tab);
        else
            QTest::keyClick(window, Qt::Key_Backtab, Qt::ShiftModifier);
        QCoreApplication::processEvents();
        QQuickItem* focus = window->activeFocusItem();
        // A window with nothing to operate (a summary with no figures yet)
        // has no way round.
        if (press == 0 && (!focus || focus == window->contentItem() || focus == scope))
            return chain;
        if (!focus || focus == window->contentItem())
            throw DrivenFailure("Tab leaves no item with the keyboard focus");
        if (scope && !scope->isAncestorOf(focus))
            throw DrivenFailure("Tab leaves " + describeItem(scope).toStdString() + " for "
                                + describeItem(focus).toStdString());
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
    return controlsOutsideChain(window->contentItem(), chain);
}

QList<QQuickItem*> controlsOutsideChain(QQuickItem* root, const QList<QQuickItem*>& chain)
{
    QList<QQuickItem*> outside;
    for (QQuickItem* item : itemTree(root)) {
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
    facts.passwordEdit = face->state().passwordEdit;
    facts.description = face->text(QAccessible::Description);
    if (QAccessibleActionInterface* actions = face->actionInterface())
        facts.pressable = actions->actionNames().contains(QAccessibleActionInterface::pressAction())
            || actions->actionNames().contains(QAccessibleActionInterface::toggleAction());
    return facts;
}

bool drawsFocusIndicator(QQuickItem* item, QQuickItem* resting, QString* why)
{
    QQuickWindow* window = item->window();
    scrollIntoView(item);
    QQuickTest::qWaitForPolish(window);
    const QImage focused = window->grabWindow();
    const QRect box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toAlignedRect();
    QImage unfocused;

    // A bare item that draws nothing holds the focus meanwhile; the root
    // itself would hand it straight back to the item, its focus child.
    {
        QQuickItem rest;
        rest.setParentItem(resting);
        rest.forceActiveFocus();
        QCoreApplication::processEvents();
        if (window->activeFocusItem() != &rest) {
            *why = QStringLiteral("the focus could not be moved off it");
            return false;
        }
        QQuickTest::qWaitForPolish(window);
        unfocused = window->grabWindow();
    }
    item->forceActiveFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();

    // The item and a few pixels round it, where a ring or outline is drawn.
    const qreal scale = focused.devicePixelRatio();
    const QRect around = QRect((box.topLeft() - QPoint(6, 6)) * scale, (box.size() + QSize(12, 12)) * scale)
                             .intersected(focused.rect());
    if (around.isEmpty()) {
        *why = QStringLiteral("it lies outside the window");
        return false;
    }
    // A change a student sees at a glance, not a shade of anti-aliasing.
    constexpr int kVisibleStep = 60;
    int changed = 0;
    for (int y = around.top(); y <= around.bottom(); ++y) {
        for (int x = around.left(); x <= around.right(); ++x) {
            const QRgb a = focused.pixel(x, y);
            const QRgb b = unfocused.pixel(x, y);
            const int step = std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b))
                + std::abs(qBlue(a) - qBlue(b));
            if (step >= kVisibleStep)
                ++changed;
        }
    }
    // Enough to run along at least a quarter of the item's edge: a ring or
    // an outline, not a caret.
    const int needed = std::max(8, (box.width() + box.height()) / 2);
    if (changed >= needed)
        return true;
    *why = QStringLiteral("%1 pixels change when it takes the focus, %2 would show it").arg(changed).arg(needed);
    return false;
}

QList<QQuickItem*> checkKeyboardWalk(QQuickWindow* window, QQuickItem* scope)
{
    QQuickItem* root = scope ? scope : window->contentItem();
    const QList<QQuickItem*> forward = walkFocusChain(window, true, 600, scope);
    if (forward.isEmpty()) {
        for (QQuickItem* missed : controlsOutsideChain(root, forward))
            ADD_FAILURE() << describeItem(missed).toStdString() << " cannot be reached with Tab";
        return forward;
    }
    for (QQuickItem* stop : forward) {
        const std::string what = describeItem(stop).toStdString();
        const AccessibleFacts facts = accessibleFacts(stop);
        EXPECT_TRUE(facts.exposed) << what << " has no accessible element";
        const QString spoken = facts.passwordEdit ? facts.description : facts.name;
        EXPECT_FALSE(spoken.trimmed().isEmpty()) << what << " has no accessible name";
        EXPECT_NE(facts.role, QAccessible::NoRole) << what;
        EXPECT_NE(facts.role, QAccessible::Client) << what << " has no role of its own";
        if (stop->inherits("QQuickAbstractButton")) {
            EXPECT_TRUE(facts.pressable) << what << " has no press or toggle action";
        }
    }
    // The indicator is checked on a second round, each stop reached by Tab
    // (the first walk ended back on the first stop), so that resting the
    // focus elsewhere to compare never disturbs the walk.
    for (QQuickItem* stop : forward) {
        if (stop != forward.constFirst()) {
            QTest::keyClick(window, Qt::Key_Tab);
            QCoreApplication::processEvents();
        }
        if (window->activeFocusItem() != stop) {
            ADD_FAILURE() << "Tab went to " << describeItem(window->activeFocusItem()).toStdString()
                          << " the second time round, not to " << describeItem(stop).toStdString();
            break;
        }
        QString why;
        EXPECT_TRUE(drawsFocusIndicator(stop, root, &why))
            << describeItem(stop).toStdString() << " shows no focus indicator: " << why.toStdString();
    }
    QTest::keyClick(window, Qt::Key_Tab);
    QCoreApplication::processEvents();
    for (QQuickItem* missed : controlsOutsideChain(root, forward))
        ADD_FAILURE() << describeItem(missed).toStdString() << " cannot be reached with Tab";

    // Shift+Tab from where Tab ended goes the same way backwards.
    QList<QQuickItem*> backward = walkFocusChain(window, false, 600, scope);
    std::reverse(backward.begin(), backward.end());
    // Both walks start on the item after the start: rotate so they line up.
    const qsizetype at = backward.indexOf(forward.constFirst());
    if (at < 0) {
        ADD_FAILURE() << "Shift+Tab never reaches " << describeItem(forward.constFirst()).toStdString();
        return forward;
    }
    std::rotate(backward.begin(), backward.begin() + at, backward.end());
    EXPECT_EQ(backward, forward) << "Shift+Tab does not retrace Tab's steps";
    return forward;
}

QQuickItem* sheetHolding(QQuickItem* inside)
{
    for (QQuickItem* at = inside; at; at = at->parentItem()) {
        if (at->inherits("QQuickPopupItem"))
            return at;
    }
    return nullptr;
}

QQuickItem* DrivenWindowTest::walkOpenSheet(const QString& inside, QQuickWindow* in, const std::function<bool()>& ready)
{
    QQuickWindow* target = in ? in : window;
    waitUntil([&] { return isShown(inside, target); }, inside);
    QQuickItem* sheet = sheetHolding(find(inside, target));
    if (!sheet)
        throw DrivenFailure(inside.toStdString() + " is not in a sheet");
    waitUntil([&] { return sheet->parent()->property("opened").toBool(); }, QStringLiteral("the sheet to open"));
    if (ready)
        waitUntil(ready, QStringLiteral("the sheet's content"));
    settle();
    QQuickItem* focus = target->activeFocusItem();
    EXPECT_TRUE(focus == sheet || sheet->isAncestorOf(focus))
        << "the open sheet does not hold the keyboard focus, " << describeItem(focus).toStdString() << " does";
    checkKeyboardWalk(target, sheet);
    return sheet;
}

void DrivenWindowTest::walkSheetFrom(QQuickItem* opener, const QString& inside, QQuickWindow* in,
                                     const std::function<bool()>& ready)
{
    SCOPED_TRACE(inside.toStdString());
    QQuickWindow* target = in ? in : window;
    scrollIntoView(opener);
    opener->forceActiveFocus(Qt::TabFocusReason);
    pressKey(Qt::Key_Return, Qt::NoModifier, target);
    QQuickItem* sheet = walkOpenSheet(inside, target, ready);
    pressKey(Qt::Key_Escape, Qt::NoModifier, target);
    waitUntil([&] { return !sheet->isVisible(); }, QStringLiteral("Escape to close the sheet"));
    settle();
    EXPECT_EQ(target->activeFocusItem(), opener) << "the focus went to "
                                                << describeItem(target->activeFocusItem()).toStdString()
                                                << ", not back to " << describeItem(opener).toStdString();
}

void DrivenWindowTest::walkWindow(QQuickWindow* other)
{
    other->requestActivate();
    if (!QTest::qWaitForWindowActive(other, 60000))
        throw DrivenFailure("the window never became active");
    settle();
    checkKeyboardWalk(other);
}

} // namespace fw::test
