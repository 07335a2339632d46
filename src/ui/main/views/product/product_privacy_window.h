#pragma once

// The process-wide owner of the usage-statistics notice: a sheet on the main
// window that no usage event may precede. Its first button keeps collection
// on, its second turns it off; any other ending answers nothing and the
// notice stays required.

#include "core/ui_language_preference.h"
#include "product/services/telemetry/product_telemetry_client.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace fw {

class ProductPrivacyWindow : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ProductPrivacyWindow)
    QML_UNCREATABLE("Process-wide")
    Q_PROPERTY(bool presenting READ presenting NOTIFY noticeChanged)
    Q_PROPERTY(QString message READ message NOTIFY noticeChanged)
    Q_PROPERTY(QString informativeText READ informativeText NOTIFY noticeChanged)
    Q_PROPERTY(QString firstButton READ firstButton NOTIFY noticeChanged)
    Q_PROPERTY(QString secondButton READ secondButton NOTIFY noticeChanged)
public:
    static constexpr int kFirstButton = 1000;
    static constexpr int kSecondButton = 1001;

    static ProductPrivacyWindow& shared();
    void setLanguage(UILanguagePreference* language) { m_language = language; }
    // A new main window: a notice of the old one is gone.
    void resetForNewWindow();

    bool presenting() const { return m_presenting; }
    QString message() const { return m_message; }
    QString informativeText() const { return m_informative; }
    QString firstButton() const { return m_first; }
    QString secondButton() const { return m_second; }

    // Shows the notice for the client on the window when it is required and
    // nothing stands in its way; the completion runs after the answer.
    void showUsageNoticeAlert(ProductTelemetryClient* client, QQuickWindow* window, std::function<void()> completion);
    // The sheet's answer.
    Q_INVOKABLE void respond(int response);

Q_SIGNALS:
    void noticeChanged();

private:
    ProductPrivacyWindow() = default;
    void handleNoticeResponse(int response, ProductTelemetryClient* client, std::function<void()> completion);

    QPointer<UILanguagePreference> m_language;
    bool m_presenting = false;
    QString m_message;
    QString m_informative;
    QString m_first;
    QString m_second;
    QPointer<ProductTelemetryClient> m_client;
    std::function<void()> m_completion;
};

} // namespace fw
