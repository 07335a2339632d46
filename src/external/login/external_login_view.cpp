#include "external_login_view.h"

#include "login_window_style.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <utility>

namespace fw {
namespace {

// A button already takes its name from its own label; the same text given
// again as its label property is read twice ("返回检查 返回检查").
void nameControl(GtkWidget* widget, const char* name, const QString& accessibleName)
{
    gtk_widget_set_name(widget, name);
    if (GTK_IS_BUTTON(widget))
        return;
    const QByteArray label = accessibleName.toUtf8();
    gtk_accessible_update_property(GTK_ACCESSIBLE(widget), GTK_ACCESSIBLE_PROPERTY_LABEL, label.constData(), -1);
}

GtkWidget* sizedLabel(const QString& text, int points, bool secondary)
{
    GtkWidget* label = gtk_label_new(text.toUtf8().constData());
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_size_new(points * PANGO_SCALE));
    gtk_label_set_attributes(GTK_LABEL(label), attributes);
    pango_attr_list_unref(attributes);
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    gtk_label_set_wrap(GTK_LABEL(label), TRUE);
    if (secondary)
        gtk_widget_add_css_class(label, "dim-label");
    return label;
}

template <typename F>
void onClicked(GtkWidget* button, F* self, void (*handler)(F*))
{
    g_signal_connect_swapped(button, "clicked", G_CALLBACK(handler), self);
}

// A modal question with a default and a cancel button; the default one
// runs accept.
void ask(GtkWindow* parent, const char* name, const QString& title, const QString& message, const char* acceptName,
         const QString& accept, const char* cancelName, const QString& cancel, std::function<void()> accepted)
{
    GtkWidget* dialog = gtk_message_dialog_new(parent, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                               GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "%s",
                                               title.toUtf8().constData());
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", message.toUtf8().constData());
    nameControl(dialog, name, title);
    gtk_widget_add_css_class(dialog, kLoginStyleClass);
    GtkWidget* cancelButton = gtk_dialog_add_button(GTK_DIALOG(dialog), cancel.toUtf8().constData(), GTK_RESPONSE_CANCEL);
    nameControl(cancelButton, cancelName, cancel);
    GtkWidget* acceptButton = gtk_dialog_add_button(GTK_DIALOG(dialog), accept.toUtf8().constData(), GTK_RESPONSE_ACCEPT);
    nameControl(acceptButton, acceptName, accept);
    gtk_widget_add_css_class(acceptButton, kPrimaryButtonClass);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    auto* callback = new std::function<void()>(std::move(accepted));
    g_signal_connect_data(
        dialog, "response", G_CALLBACK(+[](GtkDialog* self, int response, gpointer data) {
            // Any answer closes the question; only the default one acts.
            const auto run = *static_cast<std::function<void()>*>(data);
            gtk_window_destroy(GTK_WINDOW(self));
            if (response == GTK_RESPONSE_ACCEPT && run)
                run();
        }),
        callback, +[](gpointer data, GClosure*) { delete static_cast<std::function<void()>*>(data); }, GConnectFlags(0));
    gtk_window_present(GTK_WINDOW(dialog));
}

} // namespace

ExternalLoginView::ExternalLoginView(LoginViewModel& model, GtkWindow* window) : m_model(model), m_window(window)
{
    m_root = g_object_ref_sink(gtk_box_new(GTK_ORIENTATION_VERTICAL, 10));
    gtk_widget_set_name(m_root, "externalLoginView");
    for (auto margin : {gtk_widget_set_margin_top, gtk_widget_set_margin_bottom, gtk_widget_set_margin_start,
                        gtk_widget_set_margin_end})
        margin(m_root, 16);

    m_title = gtk_label_new(nullptr);
    gtk_label_set_xalign(GTK_LABEL(m_title), 0);
    gtk_widget_set_name(m_title, "loginTitle");
    gtk_box_append(GTK_BOX(m_root), m_title);

    m_message = sizedLabel(QString(), 14, false);
    gtk_widget_set_name(m_message, "loginMessage");
    gtk_box_append(GTK_BOX(m_root), m_message);

    GtkWidget* note = sizedLabel(
        QStringLiteral("仅将本窗口的必要登录状态安全保存在本机。不会读取 Chrome / Safari 登录信息。"), 13, true);
    gtk_widget_set_name(note, "loginPrivacyNote");
    gtk_box_append(GTK_BOX(m_root), note);

    m_rememberButton = gtk_button_new_with_label("记住本次平台登录");
    nameControl(m_rememberButton, "rememberLoginButton", QStringLiteral("记住本次平台登录"));
    gtk_widget_set_halign(m_rememberButton, GTK_ALIGN_START);
    onClicked<ExternalLoginView>(m_rememberButton, this, [](ExternalLoginView* self) { self->showRemember(); });
    gtk_box_append(GTK_BOX(m_root), m_rememberButton);
    m_rememberingLabel = sizedLabel(QStringLiteral("已选择记住登录 · 等待连接核验"), 13, true);
    gtk_widget_set_name(m_rememberingLabel, "rememberingLoginLabel");
    gtk_box_append(GTK_BOX(m_root), m_rememberingLabel);

    m_container = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_widget_set_name(m_container, "webViewContainer");
    gtk_widget_set_hexpand(m_container, TRUE);
    gtk_widget_set_vexpand(m_container, TRUE);
    // The page keeps within the frame's rounded corners.
    gtk_widget_set_overflow(m_container, GTK_OVERFLOW_HIDDEN);
    gtk_box_append(GTK_BOX(m_root), m_container);

    GtkWidget* bar = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
    gtk_widget_set_name(bar, "loginBottomBar");
    GtkWidget* hint = sizedLabel(QStringLiteral("完成登录后点击连接。不会提交或修改任何作业。"), 13, true);
    gtk_widget_set_name(hint, "loginHint");
    gtk_widget_set_hexpand(hint, TRUE);
    gtk_box_append(GTK_BOX(bar), hint);
    m_reopenButton = gtk_button_new_with_label("返回 Canvas 官方入口");
    nameControl(m_reopenButton, "reopenOfficialEntryButton", QStringLiteral("返回 Canvas 官方入口"));
    onClicked<ExternalLoginView>(m_reopenButton, this,
                                 [](ExternalLoginView* self) { self->m_model.reopenOfficialEntry(); });
    gtk_box_append(GTK_BOX(bar), m_reopenButton);
    m_spinner = gtk_spinner_new();
    nameControl(m_spinner, "checkingIndicator", QStringLiteral("正在检查"));
    gtk_box_append(GTK_BOX(bar), m_spinner);
    m_connectButton = gtk_button_new_with_label("连接");
    nameControl(m_connectButton, "connectButton", QStringLiteral("连接"));
    gtk_widget_add_css_class(m_connectButton, kPrimaryButtonClass);
    onClicked<ExternalLoginView>(m_connectButton, this, [](ExternalLoginView* self) { self->showConfirmation(); });
    gtk_box_append(GTK_BOX(bar), m_connectButton);
    gtk_box_append(GTK_BOX(m_root), bar);

    m_model.changed = [this] { update(); };
    update();
}

ExternalLoginView::~ExternalLoginView()
{
    m_model.changed = nullptr;
    // The web views belong to the browser: they leave the container, not die.
    for (GtkWidget* view : m_placed)
        if (gtk_widget_get_parent(view) == m_container)
            gtk_box_remove(GTK_BOX(m_container), view);
    g_object_unref(m_root);
}

QString ExternalLoginView::confirmationMessage(const QString& courseCode)
{
    return QStringLiteral("这是你本人在 ") + courseCode
        + QStringLiteral(" 的学生页面吗？确认后仅在本机安全保存此平台连接，并低频只读检查成绩。");
}

QString ExternalLoginView::rememberMessage()
{
    return QStringLiteral("请先在网页填好账号和密码。选择记住后，连接核验成功才保存到这台电脑的系统密钥环，"
                          "仅用于重新连接此平台。学校统一登录不保存密码。");
}

void ExternalLoginView::update()
{
    const QString title = QStringLiteral("连接 ") + m_model.sourcePlatform() + QStringLiteral(" · ") + m_model.courseCode();
    char* escaped = g_markup_escape_text(title.toUtf8().constData(), -1);
    gtk_label_set_markup(GTK_LABEL(m_title), (QByteArray("<span size=\"x-large\" weight=\"bold\">") + escaped
                                              + QByteArray("</span>")).constData());
    g_free(escaped);
    gtk_label_set_text(GTK_LABEL(m_message), m_model.message().toUtf8().constData());

    const bool remember = m_model.canRememberLogin();
    gtk_widget_set_visible(m_rememberButton, remember);
    gtk_widget_set_visible(m_rememberingLabel, !remember && m_model.rememberingLogin());

    const bool checking = m_model.checking();
    gtk_widget_set_visible(m_reopenButton, m_model.requiresCanvasEntry());
    gtk_widget_set_sensitive(m_reopenButton, !checking);
    gtk_widget_set_visible(m_spinner, checking);
    gtk_spinner_set_spinning(GTK_SPINNER(m_spinner), checking);
    gtk_widget_set_sensitive(m_connectButton, !checking);
    updateWebViews();
}

void ExternalLoginView::updateWebViews()
{
    const std::vector<GtkWidget*> retained = m_model.webViews();
    GtkWidget* selected = m_model.selectedWebView();
    if (!selected && !retained.empty())
        selected = retained.front();
    // Views the browser no longer has leave; the others are never
    // recreated or reloaded, only shown or hidden.
    for (auto it = m_placed.begin(); it != m_placed.end();) {
        if (std::find(retained.begin(), retained.end(), *it) == retained.end()) {
            if (gtk_widget_get_parent(*it) == m_container)
                gtk_box_remove(GTK_BOX(m_container), *it);
            it = m_placed.erase(it);
        } else {
            ++it;
        }
    }
    for (GtkWidget* view : retained) {
        if (gtk_widget_get_parent(view) != m_container) {
            gtk_widget_set_hexpand(view, TRUE);
            gtk_widget_set_vexpand(view, TRUE);
            gtk_box_append(GTK_BOX(m_container), view);
            m_placed.push_back(view);
        }
        gtk_widget_set_visible(view, view == selected);
    }
}

void ExternalLoginView::showConfirmation()
{
    // One question per press, however often "连接" is pressed meanwhile.
    if (std::exchange(m_pageCheckPending, true))
        return;
    std::weak_ptr<bool> alive = m_alive;
    m_model.checkPageShown([this, alive](bool shown) {
        if (!alive.expired())
            confirmShownPage(shown);
    });
}

void ExternalLoginView::confirmShownPage(bool shown)
{
    m_pageCheckPending = false;
    // A check started meanwhile: "连接" is disabled, and asks nothing.
    if (m_model.checking())
        return;
    // Over a page the student cannot see (never loaded, still white,
    // nothing drawn) there is nothing to confirm.
    if (!shown) {
        m_model.reportNoPageShown();
        return;
    }
    ask(m_window, "courseConfirmation", QStringLiteral("确认本人课程"), confirmationMessage(m_model.courseCode()),
        "confirmAndConnectButton", QStringLiteral("确认并连接"), "backToCheckButton", QStringLiteral("返回检查"),
        [this] { m_model.startInspection(); });
}

void ExternalLoginView::showRemember()
{
    ask(m_window, "rememberLoginQuestion", QStringLiteral("要记住这个平台登录吗？"), rememberMessage(),
        "rememberLoginConfirmButton", QStringLiteral("记住登录"), "rememberLoginDeclineButton", QStringLiteral("不用"),
        [this] { m_model.rememberLogin(); });
}

} // namespace fw
