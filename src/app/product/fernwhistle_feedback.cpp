#include "fernwhistle_feedback.h"

#include "ui/main/views/separate_window.h"

#include "core/store/whistle_store.h"
#include "core/ui_language_preference.h"
#include "product/feedback_document.h"

#include <QQuickWindow>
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
        m_window = createCentredWindow(m_engine, QUrl(QStringLiteral("qrc:/qt/qml/Fernwhistle/App/qml/FeedbackWindow.qml")), {{QStringLiteral("model"), QVariant::fromValue(m_model)}}, QStringLiteral("Feedback"));
        if (!m_window)
            return;
        // The review sheet belongs to the window it shows in: closing the
        // window dismisses it as its own close button does, so the report
        // opens again at the form, and no preview made earlier outlives the
        // sheet that showed it.
        FeedbackModel* model = m_model;
        QObject::connect(m_window, &QWindow::visibleChanged, model, [model](bool visible) {
            if (!visible)
                model->dismissPreview();
        });
        QObject::connect(m_window, &QObject::destroyed, model, [model] { model->dismissPreview(); });
        // The form wraps to more lines in English than in Chinese: a window
        // made in one language grows again to show the whole form in the
        // other, once the new texts are laid out.
        QQuickWindow* window = m_window;
        QObject::connect(model, &FeedbackModel::textsChanged, window, [window] { growToFittingHeight(window); },
                         Qt::QueuedConnection);
    }
    presentWindow(m_window);
}

} // namespace fw
