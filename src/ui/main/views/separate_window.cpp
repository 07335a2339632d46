#include "separate_window.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QMargins>
#include <QScreen>
#include <QtMath>

#include <algorithm>

namespace fw {
namespace {

// Layouts and flows work out their sizes when polished, which otherwise
// happens only before the first frame; a wrapped row's height depends on the
// width its layout gave it, so a few passes let the sizes settle.
void polishTree(QQuickItem* item)
{
    item->ensurePolished();
    const QList<QQuickItem*> children = item->childItems();
    for (QQuickItem* child : children)
        polishTree(child);
}

} // namespace

void growToFittingHeight(QQuickWindow* window)
{
    if (window->property("fittingHeight").isNull())
        return;
    // The content takes the window's size only once the window is resized
    // on showing; the wrapping depends on its width now.
    window->contentItem()->setSize(window->size());
    for (int pass = 0; pass < 3; ++pass)
        polishTree(window->contentItem());
    int fitting = qCeil(window->property("fittingHeight").toReal());
    if (fitting <= window->height())
        return;
    const QScreen* screen = window->screen();
    // Before the platform window exists the caller bounds the first size.
    if (!screen || !window->handle()) {
        window->resize(window->width(), fitting);
        return;
    }
    const QMargins frame = window->frameMargins();
    const QRect room = screen->availableGeometry();
    fitting = std::min(fitting, room.height() - frame.top() - frame.bottom());
    if (fitting <= window->height())
        return;
    QRect inner = window->geometry();
    inner.setHeight(fitting);
    // Grown past the screen's bottom edge, it moves up into the room.
    const int below = inner.bottom() + frame.bottom() - room.bottom();
    if (below > 0)
        inner.translate(0, -below);
    window->setGeometry(inner);
}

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
    growToFittingHeight(window);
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
