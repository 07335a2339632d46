#include "separate_window.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QMargins>
#include <QScreen>

namespace fw {

QQuickWindow* createCentredWindow(QQmlEngine* engine, const QUrl& file, const QVariantMap& initialProperties,
                                  const QString& what)
{
    QQmlComponent component(engine, file);
    QObject* object = component.createWithInitialProperties(initialProperties);
    auto* window = qobject_cast<QQuickWindow*>(object);
    if (!window) {
        qWarning("%s window could not be created: %s", qPrintable(what), qPrintable(component.errorString()));
        delete object;
        return nullptr;
    }
    QQmlEngine::setObjectOwnership(window, QQmlEngine::CppOwnership);
    if (const QScreen* screen = window->screen()) {
        // On a small screen the window takes the room there is (its content
        // scrolls) rather than running past the screen's edges.
        // The frame's size is known once the platform window exists, where
        // the platform tells it.
        window->create();
        const QMargins frame = window->frameMargins();
        const QRect room = screen->availableGeometry();
        const QSize most = room.size().shrunkBy(frame);
        window->setMinimumSize(window->minimumSize().boundedTo(most));
        QRect outer = QRect(QPoint(0, 0), window->size().boundedTo(most)).marginsAdded(frame);
        outer.moveCenter(room.center());
        window->setGeometry(outer.marginsRemoved(frame));
    }
    return window;
}

void presentWindow(QQuickWindow* window)
{
    window->show();
    window->raise();
    window->requestActivate();
}

} // namespace fw
