#include "fernwhistle_beta_summary.h"

#include "ui/main/views/separate_window.h"

#include "ui/main/views/beta_usage_model.h"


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
        m_window = createCentredWindow(m_engine, QUrl(QStringLiteral("qrc:/qt/qml/Fernwhistle/App/qml/BetaSummaryWindow.qml")), {{QStringLiteral("usage"), QVariant::fromValue(&model)}}, QStringLiteral("Beta summary"));
        if (!m_window)
            return;
    }
    presentWindow(m_window);
}

} // namespace fw
