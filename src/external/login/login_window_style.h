#pragma once

// The login window in the program's own look: the colours of the main
// window's theme, handed in by the program (this module does not reach the
// views' theme), turned into one GTK style sheet for the window and its two
// questions.

#include <QString>

typedef struct _GtkWidget GtkWidget;

namespace fw {

// Colours as "#rrggbb" texts, by the theme's names.
struct LoginWindowPalette {
    QString background;   // the window's surface
    QString card;         // plain buttons
    QString ink;          // text
    QString secondary;    // notes and hints
    QString accent;       // the primary button, focus rings
    QString textOnAccent; // text on the primary button
    QString line;         // the page's frame
    QString strongLine;   // button edges
    QString selection;    // a plain button under the pointer
};

// The style class every styled window carries, and the one of the button
// that goes on (the primary one of a bar or question).
inline constexpr const char* kLoginStyleClass = "fernwhistle-login";
inline constexpr const char* kPrimaryButtonClass = "suggested-action";

// The style sheet, in GTK's CSS, for widgets under kLoginStyleClass.
QString loginWindowStyleSheet(const LoginWindowPalette& palette);

// Puts the sheet in force for the display (replacing an earlier palette).
void applyLoginWindowPalette(const LoginWindowPalette& palette);

} // namespace fw
