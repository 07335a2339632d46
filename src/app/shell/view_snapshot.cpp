#include "view_snapshot.h"

#include "main_window.h"
#include "shell_model.h"

#include "core/bundle_flag.h"
#include "core/ui_language_preference.h"
#include "platform/secure_file.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

namespace fw {

ViewSnapshotRenderer::ViewSnapshotRenderer(WhistleStore& store)
    : m_owner(std::make_unique<QObject>()), m_engine(std::make_unique<QQmlApplicationEngine>())
{
    // The window a student sees, built as the desktop run builds it.
    const MainWindowParts parts = loadMainWindow(*m_engine, store, UILanguagePreference::shared(),
                                                 bundleFlag("FernwhistleStudentFacing"), m_owner.get());
    m_window = parts.window;
    if (!m_window)
        return;
    parts.shell->bypassLanguageChooser();
    // The snapshot is always the light appearance.
    m_window->setColor(Qt::white);
    m_window->show();
}

ViewSnapshotRenderer::~ViewSnapshotRenderer()
{
    // The window belongs to the engine; the models must outlive it.
    m_engine.reset();
}

bool ViewSnapshotRenderer::render(const QString& path, QSize size)
{
    if (!m_window)
        return false;
    m_window->resize(size);
    // Let bindings, layouts and the scene graph settle at the new size.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const QImage image = m_window->grabWindow();
    if (image.isNull())
        return false;
    // The pages show the student's own data: the picture is private from
    // its first byte, like every file the program writes.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    return image.save(&buffer, "PNG") && writeFileAtomically(path, png);
}

} // namespace fw
