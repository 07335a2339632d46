#pragma once

class QQmlEngine;

namespace fw {

// Makes the program's own QML modules (compiled into the binary under
// qrc:/qt/qml) importable from an engine.
void configureQmlEngine(QQmlEngine& engine);

} // namespace fw
