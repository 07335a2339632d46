/*
 * Exercises the decisions behind the desktop window: when the language chooser appears, which
 * clicks count as an active day, how menu texts and mnemonics are built, and which links get as
 * far as the write gate. Those tests pass literal inputs and need no project. The later ones share
 * a fixture that builds a store over a temporary project and a language preference over a
 * temporary settings file. A shell model reads both, and the tests switch its language, look
 * through the rendered scene or save pictures of the window.
 */
#include "app/first_run/first_run_view_model.h"
#include "app/qml_engine_setup.h"
#include "app/shell/gated_url_opener.h"
#include "app/shell/launch_decisions.h"
#include "app/shell/main_menu_texts.h"
#include "app/shell/shell_model.h"
#include "app/shell/view_snapshot.h"
#include "core/store/whistle_store.h"
#include "core/ui_language_preference.h"
#include "ui/main/views/main_view.h"
#include "support/fake_clock.h"
#include "support/temp_project.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QKeySequence>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// The QML modules are linked in as static plugins, and these imports reference them so the linker
// keeps them and their types can be found when the QML loads.
Q_IMPORT_QML_PLUGIN(Fernwhistle_AppPlugin)
Q_IMPORT_QML_PLUGIN(Fernwhistle_MainPlugin)

namespace {

using fw::Page;
using fw::UILanguage;

TEST(LaunchDecisionsTest, ChooserOnlyForAFreshStudentFacingProject)
{
    // The arguments are student build, setup needed and language saved. Each refusal below flips
    // exactly one of them from this accepted row, so each condition is shown to matter alone.
    EXPECT_TRUE(fw::languageChooserShown(true, true, false));
    EXPECT_FALSE(fw::languageChooserShown(true, false, false)); // already set up
    EXPECT_FALSE(fw::languageChooserShown(true, true, true));   // language saved
    EXPECT_FALSE(fw::languageChooserShown(false, true, false)); // not the student build
}

TEST(LaunchDecisionsTest, ActiveDaysCountOnlyInTheContentArea)
{
    fw::ActiveDayEvent base;
    base.inMainWindow = true;
    base.generation = "2026-12-14T08:00:00Z";
    base.page = Page::Today;
    base.location = QPointF(400, 300);
    base.contentHeight = 800;
    base.setupNeeded = false;
    base.hasUsageSnapshot = true;
    base.nowInUsageWindow = true;
    // The unchanged event has to be accepted first; otherwise a row below could be refused for a
    // reason other than the one it names.
    EXPECT_TRUE(fw::countsAsActiveDay(base));

    struct Case {
        const char* name;
        std::function<void(fw::ActiveDayEvent&)> change;
    };
    // Each row breaks one condition. The position rows sit on the last refused whole pixel: x 188
    // is still sidebar and y 85 is still header, while the other coordinate stays well inside the
    // content.
    const Case refusals[] = {
        {"sidebar", [](auto& e) { e.location.setX(188); }},
        {"header", [](auto& e) { e.location.setY(85); }},
        {"activity page", [](auto& e) { e.page = Page::Activity; }},
        {"settings page", [](auto& e) { e.page = Page::Settings; }},
        {"no data yet", [](auto& e) { e.generation.clear(); }},
        {"data error", [](auto& e) { e.hasDataError = true; }},
        {"setup needed", [](auto& e) { e.setupNeeded = true; }},
        {"no usage snapshot", [](auto& e) { e.hasUsageSnapshot = false; }},
        {"outside the beta window", [](auto& e) { e.nowInUsageWindow = false; }},
        {"another window", [](auto& e) { e.inMainWindow = false; }},
    };
    for (const auto& row : refusals) {
        // A fresh copy for each row keeps the changes from adding up.
        auto event = base;
        row.change(event);
        EXPECT_FALSE(fw::countsAsActiveDay(event)) << row.name;
    }
    // The accepted side of both edges at once: x 189 and y 86 is the first whole pixel past the
    // sidebar and the header. It also shows that Today is not the only page that counts.
    auto schedule = base;
    schedule.page = Page::Schedule;
    schedule.location = QPointF(189, 86);
    EXPECT_TRUE(fw::countsAsActiveDay(schedule));
}

TEST(MainMenuTextsTest, FollowsTheGivenLanguageAndName)
{
    const auto zh = fw::buildMainMenuTexts(UILanguage::Chinese, "Fernwhistle");
    EXPECT_EQ(zh.quit, QStringLiteral("退出 Fernwhistle"));
    EXPECT_EQ(zh.edit, QStringLiteral("编辑"));
    EXPECT_EQ(zh.help, QStringLiteral("帮助"));
    EXPECT_EQ(zh.guide, QStringLiteral("Fernwhistle 使用手册"));
    const auto en = fw::buildMainMenuTexts(UILanguage::English, "Study Desk");
    EXPECT_EQ(en.quit, "Quit Study Desk");
    EXPECT_EQ(en.selectAll, "Select All");
    EXPECT_EQ(en.announcements, "Announcements and updates");
    // The given name is used only when the flag is false and the name is not empty; with the flag
    // true even a non-empty name gives way to the built-in one.
    EXPECT_EQ(fw::applicationDisplayName(false, "Study Desk"), "Study Desk");
    EXPECT_EQ(fw::applicationDisplayName(false, ""), "Fernwhistle");
    EXPECT_EQ(fw::applicationDisplayName(true, "Study Desk"), "Fernwhistle");
}

// A menu item shows its key as the desktop writes it, whichever form the
// item's shortcut takes in QML; an item without one shows nothing.
TEST(MainMenuTextsTest, ShortcutsReadAsTheDesktopWritesThem)
{
    // A shortcut arrives as text, as a standard key number or as a key sequence. The unknown key,
    // an empty string and an invalid variant must all give empty text.
    const struct {
        QVariant shortcut;
        const char* shown;
    } cases[] = {
        {QStringLiteral("Ctrl+Q"), "Ctrl+Q"},
        {int(QKeySequence::Cut), "Ctrl+X"},
        {int(QKeySequence::Copy), "Ctrl+C"},
        {int(QKeySequence::Paste), "Ctrl+V"},
        {int(QKeySequence::SelectAll), "Ctrl+A"},
        {int(QKeySequence::HelpContents), "F1"},
        {QStringLiteral("Ctrl+?"), "Ctrl+?"},
        {QVariant::fromValue(QKeySequence(Qt::Key_F1)), "F1"},
        {int(QKeySequence::UnknownKey), ""},
        {QString(), ""},
        {QVariant(), ""},
    };
    for (const auto& row : cases) {
        // A standard key row shows up in a failure as its number, because the variant holds a
        // plain int.
        SCOPED_TRACE(row.shortcut.toString().toStdString());
        EXPECT_EQ(fw::menuShortcutText(row.shortcut), QString::fromUtf8(row.shown));
    }
}

// The bar's titles mark their first Latin letter that no title before took
// as the Alt mnemonic; a literal '&' in a product name stays a character.
TEST(MainMenuTextsTest, TitlesMarkAFreeLatinLetterAndKeepLiteralAmpersands)
{
    // A single '&' marks the next letter and '&&' stands for a literal one. Letters are taken
    // regardless of case: the name "eh" uses up e, so Edit moves on to d, while Help can still
    // have H. Titles without Latin letters get no mark, and the quit text never takes one here.
    const struct {
        UILanguage language;
        const char* name;
        const char* application;
        const char* edit;
        const char* help;
        const char* quit;
    } cases[] = {
        {UILanguage::English, "Fernwhistle", "&Fernwhistle", "&Edit", "&Help", "Quit Fernwhistle"},
        {UILanguage::Chinese, "Fernwhistle", "&Fernwhistle", "编辑", "帮助", "退出 Fernwhistle"},
        {UILanguage::Chinese, "学习助手", "学习助手", "编辑", "帮助", "退出 学习助手"},
        // H and E are the name's, so Help takes its next free letter.
        {UILanguage::English, "Help & Desk", "&Help && Desk", "&Edit", "He&lp", "Quit Help && Desk"},
        {UILanguage::English, "eh", "&eh", "E&dit", "&Help", "Quit eh"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const auto menu = fw::buildMainMenuTexts(row.language, QString::fromUtf8(row.name));
        EXPECT_EQ(menu.applicationMenuLabel, QString::fromUtf8(row.application));
        EXPECT_EQ(menu.editLabel, QString::fromUtf8(row.edit));
        EXPECT_EQ(menu.helpLabel, QString::fromUtf8(row.help));
        EXPECT_EQ(menu.quitLabel, QString::fromUtf8(row.quit));
        // Read aloud, each label is its text again.
        EXPECT_EQ(fw::withoutMnemonic(menu.applicationMenuLabel), menu.applicationMenu);
        EXPECT_EQ(fw::withoutMnemonic(menu.editLabel), menu.edit);
        EXPECT_EQ(fw::withoutMnemonic(menu.helpLabel), menu.help);
        EXPECT_EQ(fw::withoutMnemonic(menu.quitLabel), menu.quit);
    }
}

TEST(GatedUrlOpenerTest, DiscardsLinksWhileWritesAreDisabledAndForeignSchemesAlways)
{
    // Both gates below share this counter, so it shows whether an opener consulted its gate at
    // all.
    int asked = 0;
    fw::GatedUrlOpener readOnly([&asked] {
        ++asked;
        return false;
    });
    EXPECT_FALSE(readOnly.openExternalUrl(QUrl("https://canvas.example.edu/courses/1")));
    EXPECT_EQ(asked, 1);
    // This gate says yes, so a link that passed the scheme rule would go on to be opened. Use only
    // links that rule refuses here.
    fw::GatedUrlOpener writable([&asked] {
        ++asked;
        return true;
    });
    // Refused by the scheme rule before the gate or the browser is reached.
    EXPECT_FALSE(writable.openExternalUrl(QUrl("javascript:alert(1)")));
    EXPECT_FALSE(writable.openExternalUrl(QUrl("file:///etc/passwd")));
    EXPECT_FALSE(writable.openExternalUrl(QUrl("http://canvas.example.edu"), fw::LinkSchemes::HttpsOnly));
    // Still 1 from the first opener: none of the three refused links asked the second gate.
    EXPECT_EQ(asked, 1);
}

// A store over a fresh project and a language preference with nothing saved.
class ShellModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Installed before the store is constructed, so no store code runs ahead of the fake
        // clock.
        clock.install();
        settings = std::make_unique<QSettings>(settingsDir.filePath("prefs.ini"), QSettings::IniFormat);
        preference = std::make_unique<fw::UILanguagePreference>(settings.get());
        // Only a raw pointer is shared; the fixture keeps ownership and has to withdraw it before
        // the preference is destroyed.
        fw::UILanguagePreference::setSharedForTesting(preference.get());
        // The configuration has an address but no completed setup, so the store built from it
        // reports that setup is needed.
        project.writeConfig({{"canvas_base_url", "https://canvas.example.edu"}});
        store = std::make_unique<fw::WhistleStore>(project.path(), fw::StoreServices{});
    }
    void TearDown() override
    {
        // The store goes first, while the shared preference is still in place. Both steps run
        // before the fixture's members are destroyed.
        store.reset();
        fw::UILanguagePreference::setSharedForTesting(nullptr);
    }

    // The order of these members matters, since they are destroyed in reverse: the preference
    // before the settings it points to, and the settings, which may still write their file, before
    // the directory holding it.
    fw::test::FakeClock clock;
    QTemporaryDir settingsDir;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<fw::UILanguagePreference> preference;
    fw::test::TempProject project;
    std::unique_ptr<fw::WhistleStore> store;
};

TEST_F(ShellModelTest, ChoosingALanguageLeavesTheChooserAndRebuildsTheMenu)
{
    fw::ShellModel shell(*store, *preference, true);
    ASSERT_TRUE(store->setupNeeded());
    EXPECT_TRUE(shell.showLanguageChooser());
    // With nothing saved, the menu starts in Chinese.
    EXPECT_EQ(shell.editMenuTitle(), QStringLiteral("编辑"));

    QSignalSpy state(&shell, &fw::ShellModel::stateChanged);
    shell.selectEnglish();
    EXPECT_FALSE(shell.showLanguageChooser());
    // At least one signal is required; the exact number per choice is left open.
    EXPECT_GE(state.count(), 1);
    EXPECT_EQ(shell.editMenuTitle(), "Edit");
    EXPECT_EQ(shell.helpMenuTitle(), "Help");
    EXPECT_EQ(shell.quitText(), "Quit Fernwhistle");
    EXPECT_EQ(settings->value("FernwhistleUILanguage").toString(), "en");

    // A second choice, made after the chooser has gone, must still rebuild the texts.
    shell.selectChinese();
    EXPECT_EQ(shell.quitText(), QStringLiteral("退出 Fernwhistle"));
}

// Whether the item or one of its descendants in the scene is visible and
// named so.
bool hasVisibleItem(const QQuickItem* item, const QString& name)
{
    // An item's visibility includes that of its parents, so nothing below a hidden item can be
    // visible and the whole branch is skipped.
    if (!item->isVisible())
        return false;
    if (item->objectName() == name)
        return true;
    // These are the children in the visual tree, not the QObject children. An item without any
    // ends the recursion with false.
    const auto children = item->childItems();
    return std::any_of(children.begin(), children.end(), [&](const QQuickItem* child) { return hasVisibleItem(child, name); });
}

// The snapshots of the self-checks show what follows the language choice:
// a project that needs setup renders its first-run screen even while no
// language has been chosen.
TEST_F(ShellModelTest, SnapshotsOfAFreshProjectShowTheFirstRunScreen)
{
    fw::ShellModel shell(*store, *preference, true);
    ASSERT_TRUE(shell.showLanguageChooser());
    // The renderer is given only the store, not the shell whose chooser is still showing.
    fw::ViewSnapshotRenderer renderer(*store);
    ASSERT_TRUE(renderer.isValid());
    QTemporaryDir out;
    ASSERT_TRUE(renderer.render(out.filePath("setup.png"), QSize(1040, 850)));
    QQuickItem* content = renderer.window()->contentItem();
    EXPECT_TRUE(hasVisibleItem(content, "firstRunScreen"));
    EXPECT_FALSE(hasVisibleItem(content, "firstLanguageView"));
    // The application's own window still asks for the language first.
    EXPECT_TRUE(shell.showLanguageChooser());
}

TEST_F(ShellModelTest, WithoutTheStudentFlagTheChooserNeverShows)
{
    fw::ShellModel shell(*store, *preference, false);
    EXPECT_FALSE(shell.showLanguageChooser());
    // Setup is still needed, so it is the flag alone that keeps the chooser away.
    EXPECT_TRUE(shell.setupNeeded());
}

// Pictures of the window's first screen for a reviewer, at the default and
// the minimum window size.
TEST_F(ShellModelTest, RendersTheLanguageChooser)
{
    fw::ShellModel shell(*store, *preference, true);
    QQmlApplicationEngine engine;
    fw::configureQmlEngine(engine);
    fw::MainView mainView(*store, *preference, true);
    fw::FirstRunViewModel firstRun(*store, *preference);
    // Initial properties apply only to objects created by a later load, so they must be set before
    // it.
    engine.setInitialProperties({{"shell", QVariant::fromValue(&shell)}, {"mainView", QVariant::fromValue(&mainView)},
                                 {"firstRun", QVariant::fromValue(&firstRun)}});
    engine.load(QUrl("qrc:/qt/qml/Fernwhistle/App/qml/Main.qml"));
    // A load that fails returns no error here; it shows only as an empty list of root objects.
    ASSERT_FALSE(engine.rootObjects().isEmpty());
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->minimumSize(), QSize(700, 500));
    window->show();
    const QString dir = fw::test::buildBundleDir() + "/../screenshots";
    QDir().mkpath(dir);
    for (const QSize size : {QSize(1040, 800), QSize(700, 500)}) {
        window->resize(size);
        // Runs the event loop so the resize and the new layout can take effect before the window
        // is grabbed.
        QTest::qWait(50);
        const QImage image = window->grabWindow();
        ASSERT_FALSE(image.isNull());
        // Only the width goes into the name, giving language-chooser-1040.png and
        // language-chooser-700.png; another size with the same width would overwrite its picture.
        EXPECT_TRUE(image.save(dir + QStringLiteral("/language-chooser-%1.png").arg(size.width())));
    }
}

} // namespace
