#include "fernwhistle_feedback.h"

#include "core/store/whistle_store.h"
#include "core/ui_language_preference.h"
#include "product/feedback_document.h"

#include <QQmlComponent>
#include <QScreen>
#include <QUuid>

namespace fw {
namespace {

// Source references are keyed with the installation's own salt, kept in
// the local usage record; without a record (a read-only project) a salt of
// this run keeps them unlinkable all the same.
QString diagnosticSalt(const WhistleStore& store)
{
    if (const BetaUsageStore* usage = store.usage()) {
        if (const std::optional<QString> salt = usage->installationSalt())
            return *salt;
    }
    static const QString runSalt = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    return runSalt;
}

} // namespace

FernwhistleFeedback& FernwhistleFeedback::shared()
{
    static FernwhistleFeedback* instance = new FernwhistleFeedback; // lives for the process
    return *instance;
}

FernwhistleFeedback::FernwhistleFeedback() : m_model(new FeedbackModel(this)) {}

void FernwhistleFeedback::showFeedbackWindow(const WhistleStore& store)
{
    m_model->setDiagnostics(feedbackDiagnosticSnapshot(store, diagnosticSalt(store)));
    m_model->followLanguage(UILanguagePreference::shared());
    m_model->receiverUpdated();
    if (!m_window) {
        if (!m_engine)
            return;
        QQmlComponent component(m_engine, QUrl(QStringLiteral("qrc:/qt/qml/Fernwhistle/App/qml/FeedbackWindow.qml")));
        QObject* object = component.createWithInitialProperties({{QStringLiteral("model"), QVariant::fromValue(m_model)}});
        m_window = qobject_cast<QQuickWindow*>(object);
        if (!m_window) {
            qWarning("Feedback window could not be created: %s", qPrintable(component.errorString()));
            delete object;
            return;
        }
        QQmlEngine::setObjectOwnership(m_window, QQmlEngine::CppOwnership);
        if (const QScreen* screen = m_window->screen()) {
            QRect frame(QPoint(0, 0), m_window->size());
            frame.moveCenter(screen->availableGeometry().center());
            m_window->setGeometry(frame);
        }
    }
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
}

} // namespace fw
