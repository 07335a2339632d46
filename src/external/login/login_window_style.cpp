#include "login_window_style.h"

#include <gtk/gtk.h>

namespace fw {

QString loginWindowStyleSheet(const LoginWindowPalette& p)
{
    // Sizes follow the main window's type scale and button shape: body 13,
    // status 14, sheet titles 22, buttons with an 8 px radius and 8 x 15 px
    // padding.
    return QStringLiteral(R"(
.fernwhistle-login {
  background-color: %1;
  color: %2;
  font-size: 13px;
}
.fernwhistle-login label { color: %2; }
.fernwhistle-login label.dim-label { color: %3; opacity: 1; }
.fernwhistle-login #loginTitle { font-size: 22px; font-weight: 700; }
.fernwhistle-login label.title { font-size: 17px; font-weight: 700; }
.fernwhistle-login button {
  background-image: none;
  background-color: %4;
  color: %2;
  border: 1px solid %5;
  border-radius: 8px;
  padding: 8px 15px;
  box-shadow: none;
  text-shadow: none;
  font-weight: 600;
  outline-color: %6;
}
.fernwhistle-login button:hover { background-color: %7; }
.fernwhistle-login button:active { background-color: %5; }
.fernwhistle-login button.suggested-action {
  background-color: %6;
  color: %8;
  border-color: %6;
}
.fernwhistle-login button.suggested-action label { color: %8; }
.fernwhistle-login button.suggested-action:hover { filter: brightness(1.12); }
.fernwhistle-login button:disabled { filter: opacity(0.45); }
.fernwhistle-login #webViewContainer {
  border: 1px solid %9;
  border-radius: 8px;
  background-color: %4;
}
)")
        .arg(p.background, p.ink, p.secondary, p.card, p.strongLine, p.accent, p.selection, p.textOnAccent, p.line);
}

void applyLoginWindowPalette(const LoginWindowPalette& palette)
{
    static GtkCssProvider* provider = nullptr;
    GdkDisplay* display = gdk_display_get_default();
    if (!display)
        return;
    if (!provider) {
        provider = gtk_css_provider_new();
        gtk_style_context_add_provider_for_display(display, GTK_STYLE_PROVIDER(provider),
                                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    }
    const QByteArray sheet = loginWindowStyleSheet(palette).toUtf8();
    gtk_css_provider_load_from_data(provider, sheet.constData(), sheet.size());
}

} // namespace fw
