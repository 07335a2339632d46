#pragma once

// The interface language the user chose, remembered between runs.
//
// One shared instance serves the whole program (shared()); every bilingual
// text reads its `current`, and views observe it so a switch redraws them.
// The choice lives in the settings under "FernwhistleUILanguage" as the
// language's raw value ("zh-Hans" or "en"), or, for a preference built over a
// file, in a JSON file {"ui_language":"en"}. Until a valid choice has been
// read or selected, the language is Chinese and hasSavedChoice is false: that
// is what makes a run a first run for language purposes.

#include "ui_language.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <optional>

class QSettings;

namespace fw {

class UILanguagePreference : public QObject {
    Q_OBJECT
    Q_PROPERTY(fw::uilanguage::UILanguage current READ current NOTIFY currentChanged)
    Q_PROPERTY(bool hasSavedChoice READ hasSavedChoice NOTIFY hasSavedChoiceChanged)
    Q_PROPERTY(bool saveFailed READ saveFailed NOTIFY saveFailedChanged)
    // "zh_CN" or "en_US", for views that set their locale from the language.
    Q_PROPERTY(QString localeIdentifier READ localeIdentifier NOTIFY currentChanged)

public:
    // The settings key of the saved choice.
    static constexpr const char* kSettingsKey = "FernwhistleUILanguage";

    // Reads the saved choice from the file when one is given (the settings
    // are then not consulted), else from `defaults` (not owned; may be null,
    // in which case a selection lasts only for this run).
    UILanguagePreference(std::optional<QString> filePath, QSettings* defaults, QObject* parent = nullptr);
    explicit UILanguagePreference(QSettings* defaults, QObject* parent = nullptr);

    // The program-wide preference over the standard settings, created on
    // first use and living on the application's main thread. The settings
    // file follows the application's organisation and name, so the first use
    // must come after the program entry has set them.
    static UILanguagePreference& shared();
    // Replaces what shared() returns while a test runs; pass nullptr to
    // restore the real one.
    static void setSharedForTesting(UILanguagePreference* preference);

    UILanguage current() const { return m_current.load(std::memory_order_relaxed); }
    bool isChinese() const { return current() == UILanguage::Chinese; }
    bool hasSavedChoice() const { return m_hasSavedChoice; }
    bool saveFailed() const { return m_saveFailed; }
    QString localeIdentifier() const { return fw::localeIdentifier(current()); }

    // The date pattern for the language in force (see fw::englishDatePattern).
    QString englishDatePattern(const QString& pattern) const;

    // Saves the choice and switches to it; also when it is already in force.
    // A failed write (of the file, or of the settings file on disk) raises
    // saveFailed and changes nothing else.
    Q_INVOKABLE void select(fw::uilanguage::UILanguage language);

Q_SIGNALS:
    void currentChanged();
    void hasSavedChoiceChanged();
    void saveFailedChanged();

private:
    void readSavedChoice();
    bool writeFile(UILanguage language) const;
    void setSaveFailed(bool failed);
    void setCurrent(UILanguage language);
    void setHasSavedChoice(bool saved);

    // Read from the load queue too (bilingual texts, date patterns), written
    // on the main thread only.
    std::atomic<UILanguage> m_current{UILanguage::Chinese};
    bool m_hasSavedChoice = false;
    bool m_saveFailed = false;
    std::optional<QString> m_file;
    QSettings* m_defaults = nullptr;
};

} // namespace fw
