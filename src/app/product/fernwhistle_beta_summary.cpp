#include "fernwhistle_beta_summary.h"

#include "ui/main/views/beta_usage_model.h"

#include <QQmlComponent>
#include <QScreen>

namespace fw {

FernwhistleBetaSummary& FernwhistleBetaSummary::shared()
{
    static FernwhistleBetaSummary* instance = new FernwhistleBetaSummary; // lives for the process
    return *instance;
}

void FernwhistleBetaSummary::showBetaUsageSummary(BetaUsageModel& model)
{
    model.refresh();
    if (m_window && m_window->property("usage").value<BetaUsageModel*>() != &model) {
        // A window over another main view's model (a new window after a
        // restart of the view) is made anew.
        delete m_window;
    }
    if (!m_window) {
        if (!m_engine)
            return;
        QQmlComponent component(m_engine, QUrl(QStringLiteral("qrc:/qt/qml/Fernwhistle/App/qml/BetaSummaryWindow.qml")));
        QObject* object = component.createWithInitialProperties({{QStringLiteral("usage"), QVariant::fromValue(&model)}});
        m_window = qobject_cast<QQuickWindow*>(object);
        if (!m_window) {
            qWarning("Beta summary window could not be created: %s", qPrintable(component.errorString()));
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
