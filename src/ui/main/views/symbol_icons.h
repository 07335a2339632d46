#pragma once

// Symbolic icons from the desktop's icon theme, for the sidebar and the
// settings sections: a symbol name of the program's own vocabulary
// ("calendar", "gearshape") names a freedesktop icon, which QML shows
// through the "symbol" image provider in the colour a view asks for. The
// program bundles a small fallback set, so an icon shows on a desktop whose
// theme lacks it (or that has no theme at all).

#include <QQuickImageProvider>
#include <QString>
#include <QStringList>

namespace fw {

// The freedesktop icon name for a symbol name ("calendar" ->
// "x-office-calendar-symbolic"); empty for a symbol without an icon.
QString symbolIconName(const QString& symbol);
// Every freedesktop name symbolIconName() can answer, each of which the
// bundled fallback set holds.
QStringList symbolIconNames();
// Where the bundled fallback for a freedesktop name lies in the resources.
QString bundledIconPath(const QString& iconName);

// Answers "image://symbol/<rrggbb>/<freedesktop-name>": the theme's icon of
// that name, else the bundled one, drawn at the requested size in the one
// colour given, as symbolic icons are meant to be drawn. A name outside the
// known set, or a malformed request, gives a transparent image.
class SymbolIconProvider : public QQuickImageProvider {
public:
    SymbolIconProvider();
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};

} // namespace fw
