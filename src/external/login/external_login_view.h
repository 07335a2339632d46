#pragma once

// The login window's content: the title, the browser's status line, the
// note on what is kept, the remember-login row, the browser's web views
// (one container holding all of them and showing only the selected one, so
// a hidden popup keeps its page), and the bottom bar with "连接". The two
// questions (the course confirmation and remembering the sign-in) are modal
// dialogs. Every control has a widget name and an accessible name.

#include "login_view_model.h"

#include <memory>

typedef struct _GtkWindow GtkWindow;

namespace fw {

class ExternalLoginView {
public:
    ExternalLoginView(LoginViewModel& model, GtkWindow* window);
    ~ExternalLoginView();
    ExternalLoginView(const ExternalLoginView&) = delete;
    ExternalLoginView& operator=(const ExternalLoginView&) = delete;

    GtkWidget* widget() const { return m_root; }
    // Redraws from the model (also called on every change it reports).
    void update();

    // The texts of the two questions, for the confirmation's course code.
    static QString confirmationMessage(const QString& courseCode);
    static QString rememberMessage();

private:
    void showConfirmation();
    void confirmShownPage(bool shown);
    void showRemember();
    void updateWebViews();

    LoginViewModel& m_model;
    GtkWindow* m_window;
    GtkWidget* m_root = nullptr;
    GtkWidget* m_title = nullptr;
    GtkWidget* m_message = nullptr;
    GtkWidget* m_rememberButton = nullptr;
    GtkWidget* m_rememberingLabel = nullptr;
    GtkWidget* m_container = nullptr;
    GtkWidget* m_reopenButton = nullptr;
    GtkWidget* m_spinner = nullptr;
    GtkWidget* m_connectButton = nullptr;
    std::vector<GtkWidget*> m_placed;
    // "连接" asked whether the page is on show and waits for the answer.
    bool m_pageCheckPending = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace fw
