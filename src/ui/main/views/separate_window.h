#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>

class QQmlEngine;
class QQuickWindow;

namespace fw {

// A window of its own (the guide, feedback, the usage summary,
// announcements) made from its QML file, owned by C++ and centred on its
// screen once, when made, no larger than the screen's free area: a later
// show keeps wherever the student moved it. A window with a
// `fittingHeight` property first opens at least that tall.
// Null, with a warning naming `what`, when the file cannot be made.
QQuickWindow* createCentredWindow(QQmlEngine* engine, const QUrl& file, const QVariantMap& initialProperties,
                                  const QString& what);

// A window whose content wraps into more lines in one language than in
// another names, as `fittingHeight`, the height that shows all of it: grows
// the window to that height, no taller than the screen's free area, and
// keeps a shown window's frame on the screen. Never shrinks it.
void growToFittingHeight(QQuickWindow* window);

// Shows the window in front and gives it the keyboard.
void presentWindow(QQuickWindow* window);

} // namespace fw
