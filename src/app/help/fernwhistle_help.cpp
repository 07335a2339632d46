#include "fernwhistle_help.h"

#include "ui/main/views/separate_window.h"

#include "help_selection.h"
#include "help_view_model.h"

#include "app/qml_engine_setup.h"

#include <QQmlEngine>
#include <QQuickWindow>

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
        m_window = createCentredWindow(engine(), QUrl(QStringLiteral("qrc:/qt/qml/Fernwhistle/App/qml/HelpWindow.qml")), {{QStringLiteral("model"), QVariant::fromValue(m_viewModel)}}, QStringLiteral("Help"));
        if (!m_window)
            return;
    }
    presentWindow(m_window);
}

void openHelpTopic(HelpTopic topic)
{
    FernwhistleHelp::shared().showWindow(topic);
}

} // namespace fw
