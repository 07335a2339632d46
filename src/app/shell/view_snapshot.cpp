#include "view_snapshot.h"

#include "shell_model.h"

#include "app/first_run/first_run_view_model.h"
#include "app/qml_engine_setup.h"
#include "core/bundle_flag.h"
#include "core/store/whistle_store.h"
#include "core/ui_language_preference.h"
#include "platform/secure_file.h"
#include "ui/main/views/main_view.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

namespace fw {

ViewSnapshotRenderer::ViewSnapshotRenderer(WhistleStore& store)
{
    const bool studentFacing = bundleFlag("FernwhistleStudentFacing");
    auto& preference = UILanguagePreference::shared();
    m_shell = std::make_unique<ShellModel>(store, preference, studentFacing);
    m_shell->bypassLanguageChooser();
    m_mainView = std::make_unique<MainView>(store, preference, studentFacing);
    m_engine = std::make_unique<QQmlApplicationEngine>();
    configureQmlEngine(*m_engine);
    m_firstRun = std::make_unique<FirstRunViewModel>(store, preference);
    m_engine->setInitialProperties({{QStringLiteral("shell"), QVariant::fromValue(m_shell.get())},
                                    {QStringLiteral("mainView"), QVariant::fromValue(m_mainView.get())},
                                    {QStringLiteral("firstRun"), QVariant::fromValue(m_firstRun.get())}});
    m_engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Fernwhistle/App/qml/Main.qml")));
    if (!m_engine->rootObjects().isEmpty())
        m_window = qobject_cast<QQuickWindow*>(m_engine->rootObjects().constFirst());
    if (m_window) {
        // The snapshot is always the light appearance.
        m_window->setColor(Qt::white);
        m_window->show();
    }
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
