#pragma once

// The driven interface tests' fixture: the program's real main window (the
// same engine setup, root view and view models as the desktop run) over a
// live store on a temporary project that the stand-in engine wrote, on the
// fake clock, with a recording URL opener. Tests drive it with mouse and key
// events on items found by objectName and check what a student would see.
//
// Every helper that cannot do what it is asked (no such item, item hidden,
// condition never met) throws DrivenFailure with a message saying what was
// missing; GoogleTest reports it as the test's failure. Any QML warning or
// script error recorded while the test ran fails it in TearDown.
//
// A new driven test:
//     class MyFeature : public fw::test::DrivenWindowTest {};
//     TEST_F(MyFeature, DoesWhatTheStudentExpects) {
//         openSyncedWindow(UILanguage::English);
//         click("sidebarRow-courses");
//         waitUntil([&] { return isShown("coursesPage"); }, "the Courses page");
//     }
// and in CMake: fw_add_driven_test(<name> SOURCES <file>.cpp)

#include "app/shell/main_window.h"
#include "core/store_fixture.h"
#include "core/ui_language.h"
#include "core/ui_language_preference.h"
#include "schedule/limited_reading.h"
#include "support/qml_message_recorder.h"
#include "support/recording_agent_manager.h"
#include "support/recording_url_opener.h"
#include "ui/today/preferences/today_preferences.h"

#include <QAccessibleInterface>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace fw::test {

struct DrivenFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Scrolls every flickable around the item so that the item shows: centred
// when it was not wholly in view.
void scrollIntoView(QQuickItem* item);

// The ways a student operates a control: the mouse, Space while it has the
// focus, or a screen reader's toggle or press.
enum class ControlInput { Mouse, Space, ScreenReaderToggle, ScreenReaderPress };
// "by the mouse", "by Space", ... for failure messages.
std::string inputName(ControlInput input);

class DrivenWindowTest : public StoreTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the stand-in's sync (the demo school on the fake clock's day) with
    // an optional scenario, then opens the window in the language.
    void openSyncedWindow(UILanguage language = UILanguage::Chinese, const Json& scenario = Json::object());
    // Opens the window over whatever the project holds. Without a language
    // no choice is saved, so the first-language chooser shows.
    void openWindow(std::optional<UILanguage> language);
    // Closes the window and lets go of its store, as quitting the program
    // does; openWindow() then starts it again over the same project. The
    // engine runs the store started are awaited first, unless they are
    // left running, as a program that ends leaves its engine processes.
    enum class EngineRuns { Awaited, LeftRunning };
    void closeWindow(EngineRuns runs = EngineRuns::Awaited);

    // A scenario for the engine runs the store starts itself (completion
    // actions, syncs); it logs each request to actionLogPath().
    void useStoreScenario(const Json& options = Json::object());
    QString actionLogPath() const { return project.filePath(QStringLiteral("action-log.jsonl")); }
    // The requests the stand-in received for a command ("completion-action", ...).
    JsonList loggedRequests(const QString& command) const;

    // --- Finding and reading items --------------------------------------
    // The visible item with this objectName (in the main window unless
    // another is given); throws when there is none or none is visible.
    QQuickItem* find(const QString& objectName, QQuickWindow* in = nullptr) const;
    // The visible item with this objectName inside `scope` (a card, a row).
    static QQuickItem* findIn(QQuickItem* scope, const QString& objectName);
    // Visible items whose objectName starts with the prefix ("taskCard-"),
    // in the order of the item tree.
    QList<QQuickItem*> findShownWithPrefix(const QString& prefix, QQuickWindow* in = nullptr) const;
    // Whether a visible item with this objectName exists.
    bool isShown(const QString& objectName, QQuickWindow* in = nullptr) const;
    // Every item, visible or not, with this objectName.
    QList<QQuickItem*> findAll(const QString& objectName, QQuickWindow* in = nullptr) const;
    // The text the student sees in an item and its visible descendants, one
    // text element per line, in the order of the item tree.
    static QString visibleText(QQuickItem* item);
    QString visibleText(const QString& objectName) const { return visibleText(find(objectName)); }
    // Everything the window shows as text.
    QString windowText(QQuickWindow* in = nullptr) const;
    // Saves what the window shows as <build>/screenshots/<name>-<zh|en>.png
    // for a reviewer, in the language the interface is in (the main window
    // unless another is given).
    void saveScreenshot(const QString& name, QQuickWindow* in = nullptr) const;
    // The screenshot walk's step: at the smallest window (700 by 500) and a
    // large one (1400 by 1000), checks that no text is cut without an
    // ellipsis and no two texts overlap (layout_check.h), failing the test
    // for each problem, and saves what the window shows as
    // <build>/screenshots/walk/<name>-<zh|en>-<width>x<height>.png.
    void checkLayoutAndShoot(const QString& name, QQuickWindow* in = nullptr);

    // --- Input -------------------------------------------------------------
    // A left click at the item's centre, after scrolling it into view;
    // throws when its centre is not inside the window.
    void click(QQuickItem* item);
    // Goes to Settings and opens its course sources, where the external
    // platforms' rows are.
    void openPlatformRows();
    // The external platforms' message line in Settings, empty while hidden.
    QString externalMessage();
    // The engine's answers reload the documents; a load that saw them
    // change under it tries again half a second later on the store's fake
    // clock, which moves on here only for such a retry, never while the
    // engine runs.
    void waitForReload(const std::function<bool()>& shown, const QString& what);
    void click(const QString& objectName) { click(find(objectName)); }
    // A double click at the item's centre as a student makes it: a press
    // and release, then `between` runs (the window answers the first click
    // meanwhile: the test waits there for what the click changed), then a
    // second press and release at the same point within the double-click
    // interval on the window system's clock, however long `between` took.
    void doubleClick(QQuickItem* item, const std::function<void(QPointF scenePoint)>& between);
    void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, QQuickWindow* in = nullptr);
    // Types the text into the item that has the keyboard focus.
    void typeText(const QString& text, QQuickWindow* in = nullptr);

    // --- Waiting -----------------------------------------------------------
    // Processes events until the condition holds; throws after a minute,
    // naming what was awaited, or as soon as QML reports a problem.
    void waitUntil(const std::function<bool()>& condition, const QString& what);
    // Lets engine runs end and their results reach the store and the view.
    static void settle();

    // --- Keyboard walks (keyboard_walk.h) ------------------------------------
    // Opens a sheet from `opener` as the keyboard does (the focus brought
    // there by Tab, then Return), walks it with checkKeyboardWalk, and
    // closes it with Escape, checking that the focus comes back to the
    // opener. `inside` names an item of the sheet; `in` is the window the
    // sheet is over, the main window unless given; the walk waits for
    // `ready` when given (a sheet that loads its content once open).
    void walkSheetFrom(QQuickItem* opener, const QString& inside, QQuickWindow* in = nullptr,
                       const std::function<bool()>& ready = {});
    // Walks the open sheet that holds the item named `inside`, which must
    // hold the keyboard focus; returns the sheet (its pop-up's own item).
    QQuickItem* walkOpenSheet(const QString& inside, QQuickWindow* in = nullptr,
                              const std::function<bool()>& ready = {});
    // Walks a window of its own (the guide, feedback) as a whole, active.
    void walkWindow(QQuickWindow* other);

    // --- Accessibility -----------------------------------------------------
    // The accessibility interface of an item as screen readers reach it.
    static QAccessibleInterface* accessible(QQuickItem* item);
    // Runs a screen reader's action on the item, as an assistive tool asks
    // for it (QAccessibleActionInterface::pressAction(), toggleAction()),
    // whether or not the item is enabled.
    static void accessibleAction(QQuickItem* item, const QString& action);
    // Operates the control the given way.
    void operate(QQuickItem* control, ControlInput input);

    // --- Links no browser opened (unopened_link_check.cpp) -----------------
    // Waits for what a link that no browser opened leaves under it: the
    // window's one note, inside `scope` and below `link`, saying so, with the
    // page's address; then copies the address with the note's button,
    // operated the given way, and checks the clipboard.
    void expectAddressOffered(QQuickItem* scope, QQuickItem* link, const QUrl& page, ControlInput copy);

    // Opens the feedback window from Settings and waits until it is active.
    QQuickWindow* openFeedback();

    UILanguagePreference& languagePreference() { return *m_preference; }
    // Makes the preferences file impossible to write, whoever runs the test
    // (a folder takes its place, so root is refused too), or writable again.
    void setSettingsWritable(bool writable);

    // The build the window shows: the student build (the bundle's default)
    // or the internal one, whose Today page is the focus list of task cards.
    bool studentFacing = true;

    // The store's agent installer, set before the window opens; none by
    // default, so a test installs agents only when it asks to.
    std::function<void(bool enabled, const QString& project)> agentInstaller;
    // The store's file chooser, set before the window opens; left empty the
    // window's own file dialog answers.
    FileChooser fileChooser;
    // The store's connection controller, set before the window opens; left
    // empty the fixture's recording controller (controllerLog) serves.
    std::function<std::unique_ptr<ExternalConnectionController>(const ExternalRuntime&)> makeController;
    // The requirement document builder; unset, the tests' minimal one.
    std::shared_ptr<RequirementDocumentBuilder> requirements;
    // Runs once the store exists, before the window is made: where the
    // desktop run makes the services whose views the window shows.
    std::function<void(WhistleStore&)> beforeWindow;
    // The program the import's reading child runs and its limits, read at
    // each import; the program's own by default.
    QString scheduleReaderProgram;
    ChildLimits scheduleReaderLimits = limitedReaderLimits(LimitedReader::ScheduleTextLayerItems);

    std::unique_ptr<WhistleStore> store;
    MainWindowParts parts;
    QQuickWindow* window = nullptr;
    RecordingUrlOpener urlOpener;
    RecordingAgentManager agents;

private:
    QmlMessageRecorder m_recorder;
    QTemporaryDir m_settingsDir;
    std::unique_ptr<QSettings> m_settings;
    std::unique_ptr<UILanguagePreference> m_preference;
    std::unique_ptr<TodayPreferences> m_todayPreferences;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    std::unique_ptr<QObject> m_owner;
    ScopedEnv m_today{"FERNWHISTLE_STANDIN_TODAY", "2026-09-14"};
    ScopedEnv m_testing = ScopedEnv::unset("FERNWHISTLE_TESTING");
    ScopedEnv m_noScenario = ScopedEnv::unset("FERNWHISTLE_STANDIN_SCENARIO");
    std::unique_ptr<ScopedEnv> m_scenario;
};

} // namespace fw::test
