#include "window_sheets.h"

#include <QGuiApplication>
#include <QQuickWindow>

namespace fw {

bool windowShowsSheet(const QQuickWindow& window)
{
    // Popups are QML objects below the window; a sheet is a modal one.
    const QList<QObject*> objects = window.findChildren<QObject*>();
    for (const QObject* object : objects)
        if (object->inherits("QQuickPopup") && object->property("modal").toBool()
            && object->property("visible").toBool())
            return true;
    return false;
}

bool mayPresentSheet(const QQuickWindow* window)
{
    return window && window->isVisible() && window->visibility() != QWindow::Minimized
        && QGuiApplication::applicationState() == Qt::ApplicationActive && !windowShowsSheet(*window);
}

} // namespace fw
