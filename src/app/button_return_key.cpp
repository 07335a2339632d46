/*
 * Turns an unmodified Return or Enter sent to a window into a Space for the same window when the
 * focused item is an enabled Qt Quick button. Press and release are translated one at a time, so
 * the button keeps its pressed state between them. Whatever fails a check returns false and
 * travels on unchanged.
 */
#include "button_return_key.h"
#include "application_filter.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

namespace fw {
namespace {

constexpr const char* kFilterName = "fwButtonReturnKey";

class ButtonReturnKey final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        auto* window = qobject_cast<QQuickWindow*>(receiver);
        if (!window)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // The numeric keypad's Enter carries KeypadModifier, so that bit is masked out first;
        // Shift+Return or Ctrl+Return still passes through.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        QQuickItem* focus = window->activeFocusItem();
        if (!focus || !focus->inherits("QQuickAbstractButton") || !focus->isEnabled())
            return false;
        // The button gets the Space it already answers: it goes down on the
        // press and clicks (or toggles) on the release, as with Space.
        QKeyEvent space(key->type(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), key->isAutoRepeat(),
                        static_cast<quint16>(key->count()));
        // The new event meets this filter too, but its key is Space, so it is let through and
        // nothing recurses.
        QCoreApplication::sendEvent(window, &space);
        return true;
    }
};

} // namespace

void installButtonReturnKey()
{
    installApplicationFilterOnce<ButtonReturnKey>(kFilterName);
}

} // namespace fw
