#include "separate_window.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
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
        QRect frame(QPoint(0, 0), window->size());
        frame.moveCenter(screen->availableGeometry().center());
        window->setGeometry(frame);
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
