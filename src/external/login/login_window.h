#pragma once

// The platform login window: 1000 x 800, titled "Fernwhistle · 官方平台登录",
// closable and resizable, hosting the login view of one sign-in. Closing
// it, by the student (its close button, Escape or Ctrl+W) or by close(),
// tells its owner once, before it goes.

#include "external_login_view.h"
#include "login_window_style.h"

#include "external/connection_reader.h"

#include <memory>
#include <optional>

typedef struct _GtkWindow GtkWindow;

namespace fw {

class LoginWindow final : public ConnectionLoginWindow {
public:
    // With a palette the window and its questions wear the program's
    // colours; without one, GTK's own.
    LoginWindow(std::shared_ptr<LoginViewModel> model, std::function<void()> willClose,
                const std::optional<LoginWindowPalette>& palette = std::nullopt);
    ~LoginWindow() override;

    void close() override;
    GtkWindow* window() const { return m_window; }
    ExternalLoginView& view() const { return *m_view; }

    static constexpr int kWidth = 1000;
    static constexpr int kHeight = 800;

private:
    void tellClosing();

    // Declared first, so it goes last: the view and the GTK window that
    // show the model's web views go before the browser behind them.
    std::shared_ptr<LoginViewModel> m_model;
    GtkWindow* m_window = nullptr;
    std::unique_ptr<ExternalLoginView> m_view;
    std::function<void()> m_willClose;
};

} // namespace fw
