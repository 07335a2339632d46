#pragma once

#include "help_topic.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickWindow>
#include <functional>

namespace fw {

class HelpSelection;
class HelpViewModel;

// The one guide window of the process, created on first use and kept: closing
// only hides it, and the next show reuses it at the requested topic.
class FernwhistleHelp : public QObject {
    Q_OBJECT
public:
    static FernwhistleHelp& shared();

    HelpSelection* selection() const { return m_selection; }
    HelpViewModel* viewModel() const { return m_viewModel; }
    QQuickWindow* window() const { return m_window; }

    // The application's QML engine; without one the guide makes its own.
    void setEngine(QQmlEngine* engine) { m_engine = engine; }
    // Follows the interface language (true: Chinese).
    void setChinese(bool chinese);

    // Shows the window at the topic with an empty search.
    void showWindow(HelpTopic topic);

    std::function<void()> feedback = [] {};
    std::function<void()> betaTest = [] {};

private:
    FernwhistleHelp();
    QQmlEngine* engine();

    HelpSelection* m_selection;
    HelpViewModel* m_viewModel;
    QPointer<QQmlEngine> m_engine;
    QQmlEngine* m_ownEngine = nullptr;
    QPointer<QQuickWindow> m_window;
};

void openHelpTopic(HelpTopic topic);

} // namespace fw
