#pragma once

// What decides whether a product alert may appear over the main window now:
// the program is the active one, and the window is shown without another
// sheet over it.

class QQuickWindow;

namespace fw {

// True while a modal popup (a sheet) is open in the window.
bool windowShowsSheet(const QQuickWindow& window);
// The window exists, is visible and shows no sheet, and the program is
// active.
bool mayPresentSheet(const QQuickWindow* window);

} // namespace fw
