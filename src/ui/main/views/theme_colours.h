#pragma once

// The colours of the one theme every window draws with, in one table: the
// QML Theme binds its colours here, the application palette (which the
// stock controls, SystemPalette and the other windows read) is made from
// it, and the contrast test reads it, so none of them can drift apart.

#include <QColor>
#include <QList>
#include <QObject>
#include <QPalette>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace fw {

// What a colour is drawn as, which decides the contrast it must keep.
enum class ThemeColourUse {
    Text,         // body or secondary text, on every light surface
    Surface,      // a fill that text is drawn on
    TextOnAccent, // text on the accent fill of a primary button
    Control,      // a control's own shape (a switch track, a box's border)
    Decoration,   // lines, shadows, dimming: no text is drawn in it alone
};

struct ThemeColour {
    QString name;
    QColor value;
    ThemeColourUse use;
};

// Every colour of the theme. Surfaces that are washes (a fill at low
// opacity) are listed composited over the card white they lie on.
const QList<ThemeColour>& themeColours();
// The colour of that name; an invalid colour for an unknown name.
QColor themeColour(const QString& name);

// The application palette in the theme's colours: window, base, text,
// placeholder (secondary text), highlight (the accent) and the disabled
// forms.
QPalette themePalette();
// Makes the theme's palette the application's, so stock controls and
// SystemPalette follow the theme in every window.
void applyThemePalette();

// WCAG 2 relative luminance and contrast ratio.
double relativeLuminance(const QColor& colour);
double contrastRatio(const QColor& a, const QColor& b);
// The colour seen where `top` (with its alpha) is drawn over an opaque `under`.
QColor composite(const QColor& top, const QColor& under);

// QML's way to the table: Theme.qml binds each colour by name.
class ThemeColours : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE QColor colour(const QString& name) const { return themeColour(name); }
};

} // namespace fw
