#pragma once

class QQmlEngine;

namespace fw {

// Makes the program's own QML modules (compiled into the binary under
// qrc:/qt/qml) importable from an engine, in the desktop style, with
// Return pressing the focused button of its windows.
void configureQmlEngine(QQmlEngine& engine);

} // namespace fw
