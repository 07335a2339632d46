#include "login_window.h"

#include <gtk/gtk.h>

namespace fw {

LoginWindow::LoginWindow(std::shared_ptr<LoginViewModel> model, std::function<void()> willClose,
                         const std::optional<LoginWindowPalette>& palette)
    : m_model(std::move(model)), m_willClose(std::move(willClose))
{
    if (palette)
        applyLoginWindowPalette(*palette);
    m_window = GTK_WINDOW(g_object_ref_sink(gtk_window_new()));
    gtk_widget_set_name(GTK_WIDGET(m_window), "externalLoginWindow");
    gtk_widget_add_css_class(GTK_WIDGET(m_window), kLoginStyleClass);
    gtk_window_set_title(m_window, "Fernwhistle · 官方平台登录");
    gtk_window_set_default_size(m_window, kWidth, kHeight);
    gtk_window_set_resizable(m_window, TRUE);
    gtk_window_set_deletable(m_window, TRUE);
    // Kept until its owner lets it go, as the controller reads it after closing.
    gtk_window_set_hide_on_close(m_window, TRUE);
    m_view = std::make_unique<ExternalLoginView>(*m_model, m_window);
    gtk_window_set_child(m_window, m_view->widget());
    // Escape and Ctrl+W close the window as its close button does, which
    // cancels the sign-in. Ctrl+W is the window's before the page sees it;
    // Escape only when the page did not use it (a page's own menu, say).
    const auto closeOn = [this](const char* trigger, GtkPropagationPhase phase) {
        GtkEventController* keys = gtk_shortcut_controller_new();
        gtk_event_controller_set_propagation_phase(keys, phase);
        gtk_shortcut_controller_add_shortcut(GTK_SHORTCUT_CONTROLLER(keys),
                                             gtk_shortcut_new(gtk_shortcut_trigger_parse_string(trigger),
                                                              gtk_named_action_new("window.close")));
        gtk_widget_add_controller(GTK_WIDGET(m_window), keys);
    };
    closeOn("<Control>w", GTK_PHASE_CAPTURE);
    closeOn("Escape", GTK_PHASE_BUBBLE);
    g_signal_connect_swapped(m_window, "close-request", G_CALLBACK(+[](LoginWindow* self) -> gboolean {
                                 self->tellClosing();
                                 return FALSE;
                             }),
                             this);
    gtk_window_present(m_window);
}

LoginWindow::~LoginWindow()
{
    m_willClose = nullptr;
    g_signal_handlers_disconnect_by_data(m_window, this);
    gtk_window_set_child(m_window, nullptr);
    m_view.reset();
    gtk_window_destroy(m_window);
    g_object_unref(m_window);
}

void LoginWindow::close()
{
    gtk_window_close(m_window);
}

void LoginWindow::tellClosing()
{
    if (auto willClose = std::exchange(m_willClose, nullptr))
        willClose();
}

} // namespace fw
