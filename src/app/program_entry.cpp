#include "program_entry.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QUrl>

namespace fw {

int runProgram(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Fernwhistle"));
    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Fernwhistle/App/qml/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    return QGuiApplication::exec();
}

} // namespace fw
