#include "menu_bar_keys.h"
#include "application_filter.h"

#include <QCoreApplication>
#include <QKeyEvent>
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
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* window = qobject_cast<QQuickWindow*>(receiver);
        QQuickItem* bar = window ? menuBarOf(window) : nullptr;
        if (!bar)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (key->key() == Qt::Key_F10 && modifiers == Qt::NoModifier) {
            if (QObject* open = openMenu(bar)) {
                QMetaObject::invokeMethod(open, "close");
                return true;
            }
            if (modalPopupOpen(window))
                return false;
            // The first title opens its menu as a click on it does.
            QQuickItem* first = nullptr;
            QMetaObject::invokeMethod(bar, "itemAt", Q_RETURN_ARG(QQuickItem*, first), Q_ARG(int, 0));
            if (!first)
                return false;
            QMetaObject::invokeMethod(first, "clicked");
            highlightFirstItem(window, bar);
            return true;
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
};

} // namespace

void installMenuBarKeys()
{
    installApplicationFilterOnce<MenuBarKeys>(kFilterName);
}

} // namespace fw
