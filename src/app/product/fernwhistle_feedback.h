#pragma once

#include "feedback_model.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickWindow>

namespace fw {

class WhistleStore;

// The one feedback window of the process and the report it edits. The
// window is made on first showing and kept: closing hides it, and the report
// (category, description, toggle, last message) survives until the next.
class FernwhistleFeedback : public QObject {
    Q_OBJECT
public:
    static FernwhistleFeedback& shared();

    FeedbackModel* model() const { return m_model; }
    QQuickWindow* window() const { return m_window; }

    // The application's QML engine, which makes the window.
    void setEngine(QQmlEngine* engine) { m_engine = engine; }

    // Takes a fresh diagnostic snapshot of the store, then shows the window.
    void showFeedbackWindow(const WhistleStore& store);

private:
    FernwhistleFeedback();

    FeedbackModel* m_model;
    QPointer<QQmlEngine> m_engine;
    QPointer<QQuickWindow> m_window;
};

} // namespace fw
