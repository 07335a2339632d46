#pragma once

class QQuickWindow;

namespace fw {

// Gives the program's buttons and password fields interfaces that tell
// screen readers the truth. Qt Quick 6.4 reports every button as enabled,
// greyed out or not, and its press does nothing unless the QML handles it;
// here a disabled button says so and its press and toggle take a click's
// path (the QML's own Accessible handler, when it has one). A password
// field loses its accessible name in Qt Quick and reports the secret as its
// value; here it is named by its `accessibleLabel` and reports no value.
// Call once QML has loaded the window (the factory is then asked before Qt
// Quick's own).
void installControlAccessibility(QQuickWindow* window);

} // namespace fw
