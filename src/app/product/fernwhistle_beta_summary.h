#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickWindow>

namespace fw {

class BetaUsageModel;

// The one seven-day beta summary window of the process, made on first
// showing and kept: closing hides it, the next showing reuses it.
class FernwhistleBetaSummary : public QObject {
    Q_OBJECT
public:
    static FernwhistleBetaSummary& shared();

    QQuickWindow* window() const { return m_window; }
    void setEngine(QQmlEngine* engine) { m_engine = engine; }

    // Refreshes the record, then shows the window over the model.
    void showBetaUsageSummary(BetaUsageModel& model);

private:
    FernwhistleBetaSummary() = default;

    QPointer<QQmlEngine> m_engine;
    QPointer<QQuickWindow> m_window;
};

} // namespace fw
