/*
 * Keeps the chosen interface language in memory and saves it to a file or to the settings. The
 * constructor loads the saved choice once; after that select() is the way to change it, and it
 * writes first and updates the members only when the write succeeded. The private setters emit
 * their signal only on a real change, after the new value is in place, so a slot that reads the
 * property sees the new value.
 */
#include "ui_language_preference.h"

#include "core/assign_if_changed.h"

#include "checked_setting.h"
#include "json_document.h"
#include "platform/bounded_file.h"
#include "platform/overridable_instance.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QSettings>

namespace fw {
namespace {

// The function runs when the instance is first needed, not at program start, when the
// application's names would not yet be set.
OverridableInstance<UILanguagePreference> sharedPreference{[] {
    // Both live for the whole run; the settings follow the application's
    // organisation and name, set at launch.
    auto* settings = new QSettings();
    auto* preference = new UILanguagePreference(settings);
    // A first use on a worker thread must not tie the object to it.
    if (QCoreApplication* app = QCoreApplication::instance())
        preference->moveToThread(app->thread());
    return preference;
}};

} // namespace

UILanguagePreference::UILanguagePreference(std::optional<QString> filePath, QSettings* defaults, QObject* parent)
    : QObject(parent)
    , m_file(std::move(filePath))
    , m_defaults(defaults)
{
    readSavedChoice();
}

UILanguagePreference::UILanguagePreference(QSettings* defaults, QObject* parent)
    : UILanguagePreference(std::nullopt, defaults, parent)
{
}

UILanguagePreference& UILanguagePreference::shared()
{
    return sharedPreference.get();
}

void UILanguagePreference::setSharedForTesting(UILanguagePreference* preference)
{
    sharedPreference.setStandIn(preference);
}

// Sets the members directly and emits nothing, as it runs inside the constructor, before anyone
// can be connected.
void UILanguagePreference::readSavedChoice()
{
    std::optional<UILanguage> saved;
    // A given file that cannot be read or parsed means no saved choice; the settings are not tried
    // in its place.
    if (m_file) {
        if (const BoundedRead file = readBoundedFile(*m_file, FileKind::LanguageChoice)) {
            if (const auto document = parseJsonObject(file.bytes())) {
                bool allStrings = true;
                // One value that is not a string, in any member, makes the whole document count as
                // no choice.
                for (const auto& item : document->items())
                    allStrings = allStrings && item.value().is_string();
                if (allStrings && member(*document, "ui_language"))
                    saved = uiLanguageFromRawValue(stringValue(*document, "ui_language"));
            }
        }
    } else if (m_defaults) {
        const QVariant value = m_defaults->value(QLatin1String(kSettingsKey));
        if (value.typeId() == QMetaType::QString)
            saved = uiLanguageFromRawValue(value.toString());
    }
    m_current.store(saved.value_or(UILanguage::Chinese));
    // Tells a saved Chinese choice apart from the Chinese default, which look the same in
    // m_current.
    m_hasSavedChoice = saved.has_value();
}

bool UILanguagePreference::writeFile(UILanguage language) const
{
    // Sorted keys, no whitespace: {"ui_language":"en"}.
    const Json document = {{"ui_language", rawValue(language).toStdString()}};
    const std::string text = document.dump();
    QSaveFile file(*m_file);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Private before the first byte; QSaveFile syncs and renames on commit.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    // On an early return the QSaveFile is destroyed uncommitted, which discards its temporary file
    // and leaves the earlier choice on disk.
    if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()))
        return false;
    return file.commit();
}

void UILanguagePreference::select(UILanguage language)
{
    if (m_file) {
        if (!writeFile(language)) {
            setSaveFailed(true);
            return;
        }
    } else if (m_defaults) {
        if (!storeCheckedSetting(*m_defaults, QLatin1String(kSettingsKey), rawValue(language))) {
            setSaveFailed(true);
            return;
        }
    }
    // Clears an earlier failure. The language is switched before the choice is marked as saved, so
    // a listener to hasSavedChoiceChanged already reads the new language.
    setSaveFailed(false);
    setCurrent(language);
    setHasSavedChoice(true);
}

QString UILanguagePreference::englishDatePattern(const QString& pattern) const
{
    return fw::englishDatePattern(pattern, current());
}

void UILanguagePreference::setSaveFailed(bool failed)
{
    if (!assignIfChanged(m_saveFailed, failed))
        return;
    Q_EMIT saveFailedChanged();
}

void UILanguagePreference::setCurrent(UILanguage language)
{
    // Selecting Chinese on a first run therefore emits hasSavedChoiceChanged but not
    // currentChanged.
    if (current() == language)
        return;
    m_current.store(language);
    Q_EMIT currentChanged();
}

void UILanguagePreference::setHasSavedChoice(bool saved)
{
    if (!assignIfChanged(m_hasSavedChoice, saved))
        return;
    Q_EMIT hasSavedChoiceChanged();
}

} // namespace fw
