// The saved Today layout: defaults, repair of stored documents, edits and
// failed saves.

#include "support/temp_project.h"
#include "ui/main/wording_fixture.h"
#include "ui/today/preferences/today_preferences.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace fw::test {
namespace {

// Gives each test its own settings file in a temporary folder. dir must stay declared before
// settings: the path is taken from it during construction, and members are destroyed in reverse
// order, so the settings close before the folder goes.
class PreferencesTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QSettings settings{dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat};

    // Writes raw bytes past TodayPreferences, so a test can plant a document that the class itself
    // would not save.
    void store(const QByteArray& bytes) { settings.setValue(QLatin1String(TodayPreferences::kSettingsKey), bytes); }
    QByteArray stored() const { return settings.value(QLatin1String(TodayPreferences::kSettingsKey)).toByteArray(); }
};

// Turns modules into their stored names, keeping the order, so a failed comparison prints readable
// text.
QStringList names(const QList<TodayModule>& modules)
{
    QStringList list;
    for (TodayModule module : modules)
        list << rawValue(module);
    return list;
}

TEST_F(PreferencesTest, FirstStartShowsNoModuleInSimpleAndAllButAgendaInDetailed)
{
    // Without a file path the layout lives in the settings object; the failed file test passes a
    // path and no settings instead.
    TodayPreferences preferences(std::nullopt, &settings);
    EXPECT_FALSE(preferences.isDetailed());
    EXPECT_TRUE(preferences.visibleModules().isEmpty());
    // The ordered list holds hidden modules too, while the visible list leaves them out.
    EXPECT_EQ(names(preferences.orderedModules()), (QStringList{"timeline", "agenda", "exams", "coverage"}));
    preferences.setMode(TodayMode::Detailed);
    EXPECT_EQ(names(preferences.visibleModules()), (QStringList{"timeline", "exams", "coverage"}));
    // The comparison is byte for byte. show stays empty although agenda is hidden, because
    // defaults are not written; an entry there stands for a choice the user made.
    EXPECT_EQ(stored(), QByteArray(R"({"detailed":{"order":["timeline","agenda","exams","coverage"],"show":{}},)"
                                   R"("mode":"detailed","schema":1,)"
                                   R"("simple":{"order":["timeline","agenda","exams","coverage"],"show":{}}})"));
}

TEST_F(PreferencesTest, StoredDocumentsAreRepairedOrReplacedWithoutBeingWritten)
{
    // A document of another schema is not used even in part: its mode says detailed, yet the
    // layout starts in Simple. The bytes must stay as they were, since merely reading must not
    // destroy a layout this code does not understand.
    const QByteArray schemaTwo = R"({"detailed":{"order":[],"show":{}},"mode":"detailed","schema":2,"simple":{"order":[],"show":{}}})";
    store(schemaTwo);
    EXPECT_FALSE(TodayPreferences(std::nullopt, &settings).isDetailed());
    EXPECT_EQ(stored(), schemaTwo);

    // The schema is right but the mode is unknown, which again gives Simple.
    store(R"({"detailed":{"order":[],"show":{}},"mode":"busy","schema":1,"simple":{"order":[],"show":{}}})");
    EXPECT_FALSE(TodayPreferences(std::nullopt, &settings).isDetailed());

    // The second "coverage" and the unknown "gallery" fall out of the order, leaving coverage,
    // exams. The missing modules follow in their default order: timeline, then agenda. In show the
    // unknown name goes as well, while the choice for exams stays.
    store(R"({"detailed":{"order":["coverage","coverage","gallery","exams"],"show":{"gallery":true,"exams":false}},)"
          R"("mode":"detailed","schema":1,"simple":{"order":[],"show":{}}})");
    TodayPreferences repaired(std::nullopt, &settings);
    EXPECT_EQ(repaired.state().detailed.order, (QStringList{"coverage", "exams", "timeline", "agenda"}));
    EXPECT_EQ(repaired.state().detailed.show, (std::map<QString, bool>{{"exams", false}}));
}

TEST_F(PreferencesTest, EditsApplyToTheCurrentModeAndSurviveARestart)
{
    {
        TodayPreferences preferences(std::nullopt, &settings);
        preferences.setMode(TodayMode::Detailed);
        // The second argument is a step within the order: exams goes from index 2 to 3 and changes
        // places with coverage.
        preferences.moveModule(TodayModule::Exams, 1);
        EXPECT_EQ(names(preferences.orderedModules()), (QStringList{"timeline", "agenda", "coverage", "exams"}));
        preferences.setModuleVisible(TodayModule::Exams, false);
        preferences.setModuleVisible(TodayModule::Agenda, true);
        // The timeline is already first, so this step has nowhere to go and must leave the order
        // alone.
        preferences.moveModule(TodayModule::Timeline, -1);
        // Each mode has its own order and choices. The edits above were made in Detailed, so
        // Simple still shows nothing.
        preferences.setMode(TodayMode::Simple);
        EXPECT_TRUE(preferences.visibleModules().isEmpty());
    }
    // The first object is gone by now, so what this one knows comes from the settings. It starts
    // in Simple because that was the last mode set.
    TodayPreferences restarted(std::nullopt, &settings);
    EXPECT_FALSE(restarted.isDetailed());
    restarted.setMode(TodayMode::Detailed);
    EXPECT_EQ(names(restarted.visibleModules()), (QStringList{"timeline", "agenda", "coverage"}));
    // Puts back the default order and drops the explicit choices of the current mode, which hides
    // agenda again and shows exams.
    restarted.resetCurrentMode();
    EXPECT_EQ(names(restarted.visibleModules()), (QStringList{"timeline", "exams", "coverage"}));
    EXPECT_TRUE(restarted.state().detailed.show.empty());
}

TEST_F(PreferencesTest, AFailedFileSaveKeepsTheLayoutAndRaisesTheFlagUntilASaveSucceeds)
{
    // A plain file where the layout's folder should be: no file can be made
    // inside it, whoever runs the test (root included).
    const QString folder = dir.filePath(QStringLiteral("layout"));
    const QString file = folder + QStringLiteral("/today.json");
    {
        // Opening for writing creates the file, and the end of the block closes it before the
        // layout tries to use the same path as a folder.
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    TodayPreferences preferences(file, nullptr);
    preferences.setMode(TodayMode::Detailed);
    EXPECT_TRUE(preferences.saveFailed());
    // The change is undone in memory when the save fails, so the page and the stored layout cannot
    // drift apart.
    EXPECT_FALSE(preferences.isDetailed()) << "a change that was not stored is shown";

    ASSERT_TRUE(QFile::remove(folder));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The first module cannot move up, so the order stays the same, yet the call clears the flag.
    // The earlier switch to Detailed is not tried again.
    preferences.moveModule(TodayModule::Timeline, -1);
    EXPECT_FALSE(preferences.saveFailed());
    EXPECT_FALSE(preferences.isDetailed());
    EXPECT_TRUE(TodayPreferences(file, nullptr).state() == preferences.state());
}

TEST_F(PreferencesTest, ASettingsFileThatCannotBeWrittenKeepsTheLayoutAndRaisesTheFlag)
{
    // A folder where the settings file should be: Qt cannot write it,
    // whoever runs the test (root included).
    const QString path = settings.fileName();
    // This works because QSettings creates its file when it first writes, not when it is
    // constructed, so the path is still free.
    ASSERT_TRUE(QDir().mkpath(path));
    TodayPreferences preferences(std::nullopt, &settings);
    preferences.setMode(TodayMode::Detailed);
    EXPECT_TRUE(preferences.saveFailed());
    EXPECT_FALSE(preferences.isDetailed()) << "a change that was not stored is shown";
    // Nor does the change linger in this run's settings, to be read back or
    // written by some later save.
    EXPECT_FALSE(TodayPreferences(std::nullopt, &settings).isDetailed());

    ASSERT_TRUE(QDir(path).removeRecursively());
    // This edit is made in Simple, the mode the failed switch left in place. It must be stored
    // without bringing the lost change to Detailed along.
    preferences.setModuleVisible(TodayModule::Agenda, true);
    EXPECT_FALSE(preferences.saveFailed());
    QSettings reread(path, QSettings::IniFormat);
    const TodayPreferences restarted(std::nullopt, &reread);
    EXPECT_FALSE(restarted.isDetailed());
    EXPECT_EQ(names(restarted.visibleModules()), QStringList{"agenda"});
}

} // namespace
} // namespace fw::test
