#include "program_entry.h"

#include "core/project_home.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QUrl>

namespace fw {

int runProgram(int argc, char** argv)
{
    // The project folder is settled before any window exists: a preview
    // bundle whose isolated home is unusable stops here with status 64.
    // The central store resolves it again when it is created.
    (void)resolveProjectHome();

    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Fernwhistle"));
    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Fernwhistle/App/qml/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    return QGuiApplication::exec();
}

} // namespace fw
