/*
 * Feeds the window frame's QML from the store and the language preference. Their change signals
 * arrive here and leave as two notifications: stateChanged for the root view, title and save
 * failure, languageChanged for texts. State getters ask the sources afresh, while menu texts come
 * from a cached copy that rebuildMenu replaces. Quitting and announcements only leave as signals
 * for others to act on.
 */
#include "shell_model.h"

#include "launch_decisions.h"

#include "app/help/fernwhistle_help.h"
#include "core/store/whistle_store.h"
#include "core/ui_language_preference.h"

namespace fw {

ShellModel::ShellModel(WhistleStore& store, UILanguagePreference& preference, bool studentFacing, QObject* parent)
    : QObject(parent), m_store(store), m_preference(preference), m_studentFacing(studentFacing)
{
    // Fills the cached texts before anything can read them; nobody can be connected yet to hear
    // the signal this emits.
    rebuildMenu();
    connect(&m_store, &WhistleStore::setupNeededChanged, this, &ShellModel::stateChanged);
    // The menu texts contain the display name, which is derived from product_name in the
    // configuration, so they go stale together with the title.
    connect(&m_store, &WhistleStore::configChanged, this, [this] {
        rebuildMenu();
        Q_EMIT stateChanged();
    });
    connect(&m_preference, &UILanguagePreference::hasSavedChoiceChanged, this, &ShellModel::stateChanged);
    connect(&m_preference, &UILanguagePreference::saveFailedChanged, this, &ShellModel::stateChanged);
    // The title does not depend on the language, so the languageChanged from rebuildMenu is enough
    // and stateChanged is not sent.
    connect(&m_preference, &UILanguagePreference::currentChanged, this, [this] {
        rebuildMenu();
        FernwhistleHelp::shared().setChinese(m_preference.isChinese());
    });
}

bool ShellModel::showLanguageChooser() const
{
    return !m_chooserBypassed && languageChooserShown(m_studentFacing, m_store.setupNeeded(), m_preference.hasSavedChoice());
}

void ShellModel::bypassLanguageChooser()
{
    m_chooserBypassed = true;
    Q_EMIT stateChanged();
}

bool ShellModel::setupNeeded() const { return m_store.setupNeeded(); }
bool ShellModel::chinese() const { return m_preference.isChinese(); }
bool ShellModel::languageSaveFailed() const { return m_preference.saveFailed(); }

QString ShellModel::displayName() const
{
    return applicationDisplayName(m_studentFacing, stringValue(m_store.config(), "product_name"));
}

QString ShellModel::windowTitle() const { return displayName(); }

QString ShellModel::chooserPrompt() const
{
    // Both languages in one line: no language has been chosen yet.
    return QStringLiteral("选择界面语言 · Choose your language");
}

QString ShellModel::chooserSaveFailedText() const
{
    return QStringLiteral("无法保存语言选择 · Could not save your language choice");
}

void ShellModel::selectChinese() { m_preference.select(UILanguage::Chinese); }
void ShellModel::selectEnglish() { m_preference.select(UILanguage::English); }
void ShellModel::showHelp() { openHelpTopic(HelpTopic::start); }
void ShellModel::showAnnouncements() { Q_EMIT announcementsRequested(); }
void ShellModel::quit() { Q_EMIT quitRequested(); }

void ShellModel::rebuildMenu()
{
    // The new texts must be stored before the signal, because bindings read the getters again
    // while it is being emitted.
    m_menu = buildMainMenuTexts(m_preference.current(), displayName());
    Q_EMIT languageChanged();
}

} // namespace fw
