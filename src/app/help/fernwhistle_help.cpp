#include "fernwhistle_help.h"

#include "help_selection.h"
#include "help_view_model.h"

#include "app/qml_engine_setup.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>

namespace fw {

FernwhistleHelp& FernwhistleHelp::shared()
{
    static FernwhistleHelp* instance = new FernwhistleHelp; // lives for the process
    return *instance;
}

FernwhistleHelp::FernwhistleHelp()
    : m_selection(new HelpSelection(this)), m_viewModel(new HelpViewModel(m_selection, this))
{
    connect(m_viewModel, &HelpViewModel::feedbackRequested, this, [this] { feedback(); });
    connect(m_viewModel, &HelpViewModel::betaSummaryRequested, this, [this] { betaTest(); });
}

QQmlEngine* FernwhistleHelp::engine()
{
    if (m_engine)
        return m_engine;
    if (!m_ownEngine) {
        m_ownEngine = new QQmlEngine(this);
        configureQmlEngine(*m_ownEngine);
    }
    return m_ownEngine;
}

void FernwhistleHelp::setChinese(bool chinese)
{
    m_viewModel->setChinese(chinese);
}

void FernwhistleHelp::showWindow(HelpTopic topic)
{
    m_selection->setTopic(topic);
    m_selection->setQuery(QString());
    if (!m_window) {
        QQmlComponent component(engine(), QUrl(QStringLiteral("qrc:/qt/qml/Fernwhistle/App/qml/HelpWindow.qml")));
        QObject* object = component.createWithInitialProperties({{QStringLiteral("model"), QVariant::fromValue(m_viewModel)}});
        m_window = qobject_cast<QQuickWindow*>(object);
        if (!m_window) {
            qWarning("Help window could not be created: %s", qPrintable(component.errorString()));
            delete object;
            return;
        }
        QQmlEngine::setObjectOwnership(m_window, QQmlEngine::CppOwnership);
        // Centred on the screen once, when created; a later show keeps
        // wherever the student moved it.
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

void openHelpTopic(HelpTopic topic)
{
    FernwhistleHelp::shared().showWindow(topic);
}

} // namespace fw
