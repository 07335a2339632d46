/*
 * Checks how the interface language is picked, stored and applied. A preference starts in Chinese
 * unless it finds a valid saved code in a QSettings store or a small JSON file, and select()
 * writes the new choice back to that place; a failed write leaves the language as it was. The
 * storage tests prepare a temporary folder, build a preference over it, then compare its state or
 * reopen the storage through a second object. The closing tests need no storage and look at what
 * depends on the language: date patterns and the choice between two texts.
 */
#include "core/bilingual_text.h"
#include "core/ui_language_preference.h"
#include "support/temp_project.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <sys/stat.h>

using fw::UILanguage;
using fw::UILanguagePreference;

namespace {

// Member order matters here: dir is built first because the path of settings is derived from it,
// and destroyed last, so QSettings can still flush pending values before the folder is removed.
class LanguageSettings {
public:
    LanguageSettings() : settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat) {}
    QTemporaryDir dir;
    QSettings settings;
};

TEST(UILanguageTest, RawValuesNamesAndLocales)
{
    EXPECT_EQ(fw::rawValue(UILanguage::Chinese), "zh-Hans");
    EXPECT_EQ(fw::rawValue(UILanguage::English), "en");
    EXPECT_EQ(fw::displayName(UILanguage::Chinese), "中文");
    EXPECT_EQ(fw::displayName(UILanguage::English), "English");
    EXPECT_EQ(fw::localeIdentifier(UILanguage::Chinese), "zh_CN");
    EXPECT_EQ(fw::localeIdentifier(UILanguage::English), "en_US");
    EXPECT_EQ(fw::allUILanguages[0], UILanguage::Chinese);
    // Matching is exact, with no trimming or case folding: "zh-hans" fails on one letter and " en"
    // on its leading space.
    for (const char* other : {"EN", "english", "zh-CN", "zh-hans", "", " en"})
        EXPECT_FALSE(fw::uiLanguageFromRawValue(QString::fromUtf8(other))) << other;
}

TEST(UILanguagePreferenceTest, ReadsTheSavedChoiceFromTheSettings)
{
    struct Case {
        // An empty optional means the key is never written, which differs from a key holding an
        // unusable value.
        std::optional<QVariant> stored;
        UILanguage current;
        bool saved;
    };
    // An unrecognised value counts as no choice at all. "zh-Hans" and "EN" both end in Chinese, so
    // only the saved column tells a real choice from the fallback.
    const Case cases[] = {
        {QVariant(QStringLiteral("en")), UILanguage::English, true},
        {QVariant(QStringLiteral("zh-Hans")), UILanguage::Chinese, true},
        {QVariant(QStringLiteral("EN")), UILanguage::Chinese, false},
        {QVariant(QStringLiteral("english")), UILanguage::Chinese, false},
        {QVariant(QStringLiteral("zh-CN")), UILanguage::Chinese, false},
        {QVariant(QStringList{QStringLiteral("en")}), UILanguage::Chinese, false},
        {std::nullopt, UILanguage::Chinese, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.stored ? row.stored->toString().toStdString() : "(none)");
        LanguageSettings store;
        if (row.stored)
            store.settings.setValue(QStringLiteral("FernwhistleUILanguage"), *row.stored);
        store.settings.sync();
        QSettings reread(store.settings.fileName(), QSettings::IniFormat);
        const UILanguagePreference preference(&reread);
        EXPECT_EQ(preference.current(), row.current);
        EXPECT_EQ(preference.hasSavedChoice(), row.saved);
        EXPECT_FALSE(preference.saveFailed());
    }
    // A null store is allowed and behaves like an empty one.
    const UILanguagePreference noStore(nullptr);
    EXPECT_EQ(noStore.current(), UILanguage::Chinese);
    EXPECT_FALSE(noStore.hasSavedChoice());
}

TEST(UILanguagePreferenceTest, SelectSavesPublishesInOrderAndAlsoForTheSameLanguage)
{
    LanguageSettings store;
    // The preference keeps using this store when select() is called, so the store is declared
    // first and outlives it.
    UILanguagePreference preference(&store.settings);
    // Sender and receiver live in the same thread, so each lambda runs during the emit and the
    // list records the order of emission without an event loop.
    QStringList published;
    QObject::connect(&preference, &UILanguagePreference::saveFailedChanged, &preference,
                     [&] { published << QStringLiteral("saveFailed"); });
    QObject::connect(&preference, &UILanguagePreference::currentChanged, &preference,
                     [&] { published << QStringLiteral("current"); });
    QObject::connect(&preference, &UILanguagePreference::hasSavedChoiceChanged, &preference,
                     [&] { published << QStringLiteral("hasSavedChoice"); });

    // Selecting the language already in force still saves it.
    preference.select(UILanguage::Chinese);
    EXPECT_TRUE(preference.hasSavedChoice());
    EXPECT_EQ(store.settings.value(QStringLiteral("FernwhistleUILanguage")), QStringLiteral("zh-Hans"));
    // Chinese was already in force, so currentChanged stays silent; only the saved flag went from
    // false to true.
    EXPECT_EQ(published, QStringList{QStringLiteral("hasSavedChoice")});

    preference.select(UILanguage::English);
    EXPECT_EQ(preference.current(), UILanguage::English);
    EXPECT_EQ(preference.localeIdentifier(), "en_US");
    // The second select adds just "current", since a choice was already saved. The extra
    // parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(published, (QStringList{QStringLiteral("hasSavedChoice"), QStringLiteral("current")}));
    store.settings.sync();
    QSettings reread(store.settings.fileName(), QSettings::IniFormat);
    EXPECT_EQ(UILanguagePreference(&reread).current(), UILanguage::English);

    // Without any store the choice holds for this run only.
    UILanguagePreference transient(nullptr);
    transient.select(UILanguage::English);
    EXPECT_EQ(transient.current(), UILanguage::English);
    EXPECT_TRUE(transient.hasSavedChoice());
}

TEST(UILanguagePreferenceTest, ReadsOnlyAWellFormedFileAndIgnoresTheSettings)
{
    struct Case {
        const char* content; // nullptr: no file
        UILanguage current;
        bool saved;
    };
    // An extra string member is accepted, but an extra number makes the whole file count as
    // unusable, even though "ui_language" is valid in both rows.
    const Case cases[] = {
        {R"({"ui_language":"en"})", UILanguage::English, true},
        {R"({"ui_language":"zh-Hans","note":"x"})", UILanguage::Chinese, true},
        {R"({"ui_language":"en","count":1})", UILanguage::Chinese, false},
        {R"({"ui_language":"EN"})", UILanguage::Chinese, false},
        {R"({"language":"en"})", UILanguage::Chinese, false},
        {R"(["en"])", UILanguage::Chinese, false},
        {R"({"ui_language":"en")", UILanguage::Chinese, false},
        {"", UILanguage::Chinese, false},
        {nullptr, UILanguage::Chinese, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.content ? row.content : "(no file)");
        fw::test::TempProject folder;
        LanguageSettings store;
        // The settings say "en" in every row, so any fallback to them would turn the refused rows
        // into a saved English choice.
        store.settings.setValue(QStringLiteral("FernwhistleUILanguage"), QStringLiteral("en"));
        if (row.content)
            folder.writeFile(QStringLiteral("language.json"), QByteArray(row.content));
        const UILanguagePreference preference(folder.filePath(QStringLiteral("language.json")), &store.settings);
        EXPECT_EQ(preference.current(), row.current);
        EXPECT_EQ(preference.hasSavedChoice(), row.saved);
    }
}

TEST(UILanguagePreferenceTest, FileSelectWritesPrivatelyOrReportsTheFailure)
{
    fw::test::TempProject folder;
    const QString path = folder.filePath(QStringLiteral("language.json"));
    UILanguagePreference preference(path, nullptr);
    preference.select(UILanguage::English);
    EXPECT_FALSE(preference.saveFailed());
    // The comparison is byte for byte: compact JSON with no spaces and no trailing newline.
    EXPECT_EQ(folder.readFile(QStringLiteral("language.json")), QByteArray(R"({"ui_language":"en"})"));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    // The mask drops the file type bits, so a regular file with mode 0100600 gives 0600: read and
    // write for the owner, nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(UILanguagePreference(path, nullptr).current(), UILanguage::English);

    // A file that cannot be written: the language stays, the failure shows.
    UILanguagePreference unwritable(folder.filePath(QStringLiteral("missing/folder/language.json")), nullptr);
    // The parent folders do not exist, and select() reports a failure instead of creating them.
    unwritable.select(UILanguage::English);
    EXPECT_TRUE(unwritable.saveFailed());
    EXPECT_EQ(unwritable.current(), UILanguage::Chinese);
    EXPECT_FALSE(unwritable.hasSavedChoice());

    // A later successful select clears the failure.
    folder.writeFile(QStringLiteral("missing/folder/keep"), QByteArray());
    // Writing the "keep" file brought the parent folders into being, so the same object now
    // succeeds: each select tries the path afresh.
    unwritable.select(UILanguage::English);
    EXPECT_FALSE(unwritable.saveFailed());
    EXPECT_EQ(unwritable.current(), UILanguage::English);
}

TEST(UILanguagePreferenceTest, SettingsThatCannotBeWrittenKeepTheLanguageAndRaiseTheFlag)
{
    LanguageSettings store;
    // A folder where the settings file should be: not writable even by root.
    const QString path = store.settings.fileName();
    // Nothing has been written yet, so the name is still free for a folder. Without it the write
    // would succeed and the checks below would lose their meaning.
    ASSERT_TRUE(QDir().mkpath(path));
    UILanguagePreference preference(&store.settings);
    preference.select(UILanguage::English);
    EXPECT_TRUE(preference.saveFailed());
    EXPECT_EQ(preference.current(), UILanguage::Chinese);
    EXPECT_FALSE(preference.hasSavedChoice());
    // QSettings holds values in memory until they are written, so a failed select must also take
    // its key back; otherwise this second preference would read "en" from the same store.
    EXPECT_FALSE(UILanguagePreference(&store.settings).hasSavedChoice()) << "the failed choice lingers in this run";

    // Once the file can be written, the next choice is saved and clears the flag.
    ASSERT_TRUE(QDir(path).removeRecursively());
    preference.select(UILanguage::English);
    EXPECT_FALSE(preference.saveFailed());
    EXPECT_EQ(preference.current(), UILanguage::English);
    QSettings reread(path, QSettings::IniFormat);
    EXPECT_EQ(reread.value(QLatin1String(UILanguagePreference::kSettingsKey)).toString(), QStringLiteral("en"));
}

TEST(UILanguagePreferenceTest, EnglishDatePatternFollowsTheLanguageInForce)
{
    UILanguagePreference preference(nullptr);
    // In Chinese the pattern comes back untouched.
    EXPECT_EQ(preference.englishDatePattern(QStringLiteral("yyyy年M月d日")), QStringLiteral("yyyy年M月d日"));
    preference.select(UILanguage::English);
    EXPECT_EQ(preference.englishDatePattern(QStringLiteral("yyyy年M月d日")), "MMM d, yyyy");
    EXPECT_EQ(preference.englishDatePattern(QStringLiteral("M月d日 EEE · HH:mm")), "EEE, MMM d · h:mm a");
    // The result depends on the whole pattern: "HH:mm" becomes "h:mm a" when it follows a date,
    // yet stays as it is when it stands alone, even in English.
    EXPECT_EQ(preference.englishDatePattern(QStringLiteral("HH:mm")), "HH:mm");
}

TEST(BilingualTextTest, ChineseOnlyWhileTheLanguageIsChinese)
{
    UILanguagePreference preference(nullptr);
    EXPECT_EQ(fw::bilingualText(QStringLiteral("今日"), QStringLiteral("Today"), preference), "今日");
    preference.select(UILanguage::English);
    EXPECT_EQ(fw::bilingualText(QStringLiteral("今日"), QStringLiteral("Today"), preference), "Today");

    // The one-pair form consults the shared preference.
    UILanguagePreference::setSharedForTesting(&preference);
    // Comparing addresses shows that shared() returns the installed object itself, so the later
    // select() on it reaches the two-argument form.
    EXPECT_EQ(&UILanguagePreference::shared(), &preference);
    EXPECT_EQ(fw::bilingualText(QStringLiteral("今日"), QStringLiteral("Today")), "Today");
    preference.select(UILanguage::Chinese);
    EXPECT_EQ(fw::bilingualText(QStringLiteral("今日"), QStringLiteral("Today")), "今日");
    // The shared pointer refers to a local variable and must be reset before that goes out of
    // scope, or later users of shared() would reach a destroyed object. The checks above are
    // EXPECT, not ASSERT, so a failing one still gets here.
    UILanguagePreference::setSharedForTesting(nullptr);
}

} // namespace
