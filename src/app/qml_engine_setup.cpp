#include "qml_engine_setup.h"

#include <QQmlEngine>

namespace fw {

void configureQmlEngine(QQmlEngine& engine)
{
    // Qt 6.4 does not search the resource prefix that qt_add_qml_module uses.
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
}

} // namespace fw
