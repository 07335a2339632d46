#include "menu_bar_keys.h"
#include "application_filter.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QQmlListReference>
#include <QQuickItem>
#include <QQuickWindow>

namespace fw {
namespace {

constexpr const char* kFilterName = "fwMenuBarKeys";

QQuickItem* menuBarOf(const QQuickWindow* window)
{
    auto* bar = window->property("menuBar").value<QQuickItem*>();
    return bar && bar->inherits("QQuickMenuBar") && bar->isVisible() ? bar : nullptr;
}

QObject* openMenu(QObject* bar)
{
    const QQmlListReference menus(bar, "menus");
    for (qsizetype i = 0; i < menus.count(); ++i) {
        QObject* menu = menus.at(i);
        if (menu && menu->property("visible").toBool())
            return menu;
    }
    return nullptr;
}

// The bar's highlighted title, or null.
QQuickItem* highlightedTitle(QObject* bar)
{
    const int count = bar->property("count").toInt();
    for (int i = 0; i < count; ++i) {
        QQuickItem* title = nullptr;
        QMetaObject::invokeMethod(bar, "itemAt", Q_RETURN_ARG(QQuickItem*, title), Q_ARG(int, i));
        if (title && title->property("highlighted").toBool())
            return title;
    }
    return nullptr;
}

// A modal sheet or dialog keeps the keyboard to itself, as it keeps the
// titles' Alt mnemonics: its popup item sits in the window's overlay.
bool modalPopupOpen(const QQuickWindow* window)
{
    QList<QQuickItem*> items{window->contentItem()};
    for (qsizetype i = 0; i < items.size(); ++i) {
        QQuickItem* item = items.at(i);
        if (item->inherits("QQuickOverlay")) {
            for (const QQuickItem* shown : item->childItems()) {
                const QObject* popup = shown->parent();
                if (shown->isVisible() && popup && popup->property("modal").toBool()
                    && popup->property("visible").toBool())
                    return true;
            }
            return false;
        }
        items.append(item->childItems());
    }
    return false;
}

class MenuBarKeys final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (m_delivering)
            return false;
        if (event->type() == QEvent::Shortcut && receiver->inherits("QQuickMenuBarItem")) {
            // A title's mnemonic: the menu opens as Qt opens it, then shows
            // where the arrow keys start.
            auto* title = static_cast<QQuickItem*>(receiver);
            QQuickWindow* window = title->window();
            QQuickItem* bar = window ? menuBarOf(window) : nullptr;
            if (!bar)
                return false;
            deliver(receiver, event);
            highlightFirstItem(window, bar);
            return true;
        }
        if (event->type() == QEvent::FocusOut
            && (receiver->inherits("QQuickMenuBar") || receiver->inherits("QQuickMenuBarItem"))) {
            // The student went elsewhere (a click on the page) while a title
            // was highlighted: the bar lets go of it once the focus settles.
            QQuickWindow* window = static_cast<QQuickItem*>(receiver)->window();
            QMetaObject::invokeMethod(
                this, [bar = QPointer<QQuickItem>(window ? menuBarOf(window) : nullptr)] {
                    if (bar && !bar->hasActiveFocus() && !openMenu(bar))
                        dropTitle(bar);
                },
                Qt::QueuedConnection);
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* window = qobject_cast<QQuickWindow*>(receiver);
        QQuickItem* bar = window ? menuBarOf(window) : nullptr;
        if (!bar)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        const bool titleChosen = bar->hasActiveFocus() && !openMenu(bar) && highlightedTitle(bar);
        if (key->key() == Qt::Key_F10 && modifiers == Qt::NoModifier) {
            if (QObject* open = openMenu(bar)) {
                QMetaObject::invokeMethod(open, "close");
                return true;
            }
            if (titleChosen) {
                leaveTitles(window, bar);
                return true;
            }
            if (modalPopupOpen(window))
                return false;
            chooseFirstTitle(window, bar);
            return true;
        }
        if (titleChosen && modifiers == Qt::NoModifier) {
            switch (key->key()) {
            // A title opens its menu at the first item only when asked:
            // F10 and Return in a row never run a command.
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Space:
            case Qt::Key_Down:
                openChosenTitle(window, bar);
                highlightFirstItem(window, bar);
                return true;
            case Qt::Key_Escape:
                leaveTitles(window, bar);
                return true;
            default:
                break;
            }
        }
        if ((key->key() == Qt::Key_Left || key->key() == Qt::Key_Right) && modifiers == Qt::NoModifier) {
            QObject* before = openMenu(bar);
            if (!before)
                return false;
            deliver(receiver, event);
            if (openMenu(bar) != before)
                highlightFirstItem(window, bar);
            return true;
        }
        return false;
    }

private:
    void deliver(QObject* receiver, QEvent* event)
    {
        m_delivering = true;
        QCoreApplication::sendEvent(receiver, event);
        m_delivering = false;
    }

    // The bar takes the keyboard with its first title highlighted and no
    // menu open, as the desktop's menu bars do; the arrow keys then move
    // along the titles (the bar's own keys).
    void chooseFirstTitle(QQuickWindow* window, QQuickItem* bar)
    {
        m_returnTo = window->activeFocusItem();
        dropTitle(bar);
        bar->forceActiveFocus(Qt::MenuBarFocusReason);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
        deliver(window, &press);
        deliver(window, &release);
    }

    // The highlighted title's menu, opened as a click on the title opens
    // it (and highlightFirstItem then shows its first item). The keyboard
    // goes back to the page first: the menu gives it back to whoever had
    // it when it opened.
    void openChosenTitle(QQuickWindow* window, QQuickItem* bar)
    {
        QQuickItem* title = highlightedTitle(bar);
        dropTitle(bar);
        returnFocus(window);
        if (title)
            QMetaObject::invokeMethod(title, "clicked");
    }

    void returnFocus(QQuickWindow* window)
    {
        QQuickItem* back = m_returnTo && m_returnTo->window() == window ? m_returnTo.data() : nullptr;
        if (!back)
            back = window->property("contentItem").value<QQuickItem*>();
        if (back)
            back->forceActiveFocus(Qt::MenuBarFocusReason);
        m_returnTo = nullptr;
    }

    // Back to the control that had the keyboard before the bar took it.
    void leaveTitles(QQuickWindow* window, QQuickItem* bar)
    {
        dropTitle(bar);
        returnFocus(window);
    }

    // The bar's own Escape unhighlights its title and lets go of the focus.
    static void dropTitle(QQuickItem* bar)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(bar, &press);
        QCoreApplication::sendEvent(bar, &release);
    }

    // Down in a menu with nothing highlighted highlights its first item
    // that can be chosen, skipping separators and disabled items.
    void highlightFirstItem(QQuickWindow* window, QObject* bar)
    {
        QObject* menu = openMenu(bar);
        if (!menu || menu->property("currentIndex").toInt() >= 0)
            return;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
        deliver(window, &press);
        deliver(window, &release);
    }

    bool m_delivering = false;
    // The control that had the keyboard when F10 took it to the titles.
    QPointer<QQuickItem> m_returnTo;
};

} // namespace

void installMenuBarKeys()
{
    installApplicationFilterOnce<MenuBarKeys>(kFilterName);
}

} // namespace fw
