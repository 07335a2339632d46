#include "first_run_view_model.h"

#include "canvas_connection.h"
#include "connection_message.h"
#include "first_run_texts.h"

#include "app/help/fernwhistle_help.h"
#include "core/bilingual_text.h"
#include "core/bundle_flag.h"
#include "core/store/whistle_store.h"
#include "core/ui_language_preference.h"
#include "platform/bundle.h"
#include "platform/clock.h"

namespace fw {
namespace {

constexpr const char* kIconResource = "FernwhistleTransparent.png";

QUrl iconURL()
{
    const QString path = Bundle::resourcePath(QLatin1String(kIconResource));
    return path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
}

} // namespace

FirstRunViewModel::FirstRunViewModel(WhistleStore& store, UILanguagePreference& preference, QObject* parent)
    : QObject(parent), m_store(store), m_preference(preference), m_studentFacing(bundleFlag("FernwhistleStudentFacing"))
{
    help = [] { openHelpTopic(HelpTopic::canvasToken); };
    feedback = [] { FernwhistleHelp::shared().feedback(); };
    // The student-facing screen loads its icon once; the internal one looks
    // it up each time it is drawn.
    if (m_studentFacing)
        m_studentIcon = iconURL();

    connect(&store, &WhistleStore::setupURLChanged, this, &FirstRunViewModel::setupURLChanged);
    connect(&store, &WhistleStore::setupTokenChanged, this, &FirstRunViewModel::setupTokenChanged);
    connect(&store, &WhistleStore::connectingChanged, this, &FirstRunViewModel::progressChanged);
    connect(&store, &WhistleStore::setupStageChanged, this, &FirstRunViewModel::progressChanged);
    connect(&store, &WhistleStore::setupMessageChanged, this, &FirstRunViewModel::progressChanged);
    connect(&store, &WhistleStore::setupCancellableChanged, this, &FirstRunViewModel::progressChanged);
    // Once connected the screen has nothing to go back to.
    connect(&store, &WhistleStore::setupNeededChanged, this, [this] {
        if (!m_store.setupNeeded())
            m_store.setSetupCancellable(false);
    });
    connect(&preference, &UILanguagePreference::currentChanged, this, [this] {
        Q_EMIT textsChanged();
        Q_EMIT progressChanged();
    });
}

QUrl FirstRunViewModel::iconSource() const
{
    return m_studentFacing ? m_studentIcon : iconURL();
}

QString FirstRunViewModel::title() const
{
    return pickText(firstRunVariantTexts(m_studentFacing).title, m_preference);
}

QString FirstRunViewModel::subtitle() const
{
    return pickText(firstRunVariantTexts(m_studentFacing).subtitle, m_preference);
}

QString FirstRunViewModel::notice() const
{
    return pickText(firstRunVariantTexts(m_studentFacing).notice, m_preference);
}

QString FirstRunViewModel::addressLabel() const
{
    return pickText(firstRunVariantTexts(m_studentFacing).addressLabel, m_preference);
}

QString FirstRunViewModel::addressPlaceholder() const
{
    return fw::addressPlaceholder();
}

QString FirstRunViewModel::tokenLabel() const
{
    return QString::fromUtf8(kTokenLabel);
}

QString FirstRunViewModel::tokenPlaceholder() const
{
    return pickText(firstRunVariantTexts(m_studentFacing).tokenPlaceholder, m_preference);
}

QString FirstRunViewModel::helpLinkLabel() const
{
    return pickText(firstRunVariantTexts(m_studentFacing).helpLink, m_preference);
}

QString FirstRunViewModel::tokenNote() const
{
    return pickText(firstRunVariantTexts(m_studentFacing).tokenNote, m_preference);
}

QString FirstRunViewModel::footerNote() const
{
    return pickText(firstRunVariantTexts(m_studentFacing).footerNote, m_preference);
}

QString FirstRunViewModel::versionLabel() const
{
    if (m_studentFacing)
        return betaVersionLabel(m_preference);
    return internalVersionLine(Bundle::infoString("CFBundleShortVersionString"));
}

QString FirstRunViewModel::feedbackLabel() const
{
    return pickText(kShareFeedback, m_preference);
}

QString FirstRunViewModel::originalMessageLabel() const
{
    return pickText(kViewOriginalMessage, m_preference);
}

QString FirstRunViewModel::setupURL() const
{
    return m_store.setupURL();
}

void FirstRunViewModel::setSetupURL(const QString& url)
{
    m_store.setSetupURL(url);
}

QString FirstRunViewModel::setupToken() const
{
    return m_store.setupToken();
}

void FirstRunViewModel::setSetupToken(const QString& token)
{
    m_store.setSetupToken(token);
}

bool FirstRunViewModel::connecting() const
{
    return m_store.connecting();
}

QString FirstRunViewModel::connectLabel() const
{
    return connectButtonLabel(m_store.connecting(), m_store.setupStage(), hasMessage(), m_preference);
}

bool FirstRunViewModel::hasMessage() const
{
    return m_store.setupMessage().has_value();
}

QString FirstRunViewModel::messageText() const
{
    const auto& message = m_store.setupMessage();
    return message ? connectionMessageDisplay(*message, m_preference).text : QString();
}

bool FirstRunViewModel::hasOriginalMessage() const
{
    const auto& message = m_store.setupMessage();
    return message && connectionMessageDisplay(*message, m_preference).original.has_value();
}

QString FirstRunViewModel::originalMessage() const
{
    const auto& message = m_store.setupMessage();
    return message ? connectionMessageDisplay(*message, m_preference).original.value_or(QString()) : QString();
}

void FirstRunViewModel::connectToCanvas()
{
    connectCanvas(m_store);
}

void FirstRunViewModel::openHelp()
{
    if (help)
        help();
}

void FirstRunViewModel::shareFeedback()
{
    if (feedback)
        feedback();
}

void FirstRunViewModel::screenShown()
{
    if (BetaUsageStore* usage = m_store.usage())
        usage->markFirstValueStart(false, true, m_store.clock().now());
}

bool FirstRunViewModel::canCancel() const
{
    return m_store.setupCancellable() && m_store.setupNeeded() && !m_store.connecting();
}

QString FirstRunViewModel::cancelLabel() const
{
    return m_preference.isChinese() ? QStringLiteral("取消") : QStringLiteral("Cancel");
}

void FirstRunViewModel::cancel()
{
    if (!canCancel())
        return;
    m_store.setSetupCancellable(false);
    m_store.setSetupMessage(std::nullopt);
    m_store.setSetupNeeded(false);
}

} // namespace fw
