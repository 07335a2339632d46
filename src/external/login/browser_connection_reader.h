#pragma once

// The connection controller's reader over the embedded browser, and the
// login window's view state over the same browser. The session export
// takes the cookies of the page the browser finished on, when that page is
// on the connection's platform.

#include "login_view_model.h"
#include "login_window_style.h"

#include "external/connection_reader.h"

#include <QObject>
#include <QUrl>

#include <memory>

namespace fw {

class ExternalBrowser;
class WebStore;

class BrowserConnectionReader final : public ConnectionReader, public LoginViewModel {
public:
    // store: a check's shared store, or none for the connection's own.
    BrowserConnectionReader(const ConnectionReaderOptions& options, std::shared_ptr<WebStore> store);
    ~BrowserConnectionReader() override;

    // Another process holds the connection's persistent profile: a window
    // says so, a background read ends as an unreachable platform.
    void setProfileHeld(bool held) { m_profileHeld = held; }

    void start(const std::optional<Json>& session, const std::optional<QUrl>& url) override;
    const Json& connection() const override;
    const std::vector<Json>& diagnostics() const override;
    void recordDiagnostic(const QString& event) override;
    void setMessage(const QString& message) override;
    void setChecking(bool checking) override;
    void clearFinished() override;
    std::optional<Json> takePendingPassword() override;
    void stopLoading() override;
    bool persistentProfile() const override;
    void exportSession(std::function<void(SessionExportOutcome)> done) override;

    QString sourcePlatform() const override;
    QString courseCode() const override;
    QString message() const override;
    bool canRememberLogin() const override;
    bool rememberingLogin() const override;
    bool requiresCanvasEntry() const override;
    bool checking() const override;
    std::vector<GtkWidget*> webViews() const override;
    GtkWidget* selectedWebView() const override;
    void checkPageShown(std::function<void(bool shown)> answer) override;
    void rememberLogin() override;
    void reopenOfficialEntry() override;
    void startInspection() override;
    void reportNoPageShown() override;

    // Whether a document was ever committed in the shown web view.
    bool showsPage() const;

private:
    std::unique_ptr<ExternalBrowser> m_browser;
    std::optional<QUrl> m_finishedPage;
    bool m_profileHeld = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::vector<QMetaObject::Connection> m_connections;
};

// The desktop program's browsers, login window (in the palette, when one
// is given) and website data for the connection controller.
ConnectionSurfaces desktopConnectionSurfaces(const std::optional<LoginWindowPalette>& palette = std::nullopt);

} // namespace fw
