#include "driven_window.h"
#include "support/reload_retry.h"
#include "layout_check.h"

#include "app/product/fernwhistle_beta_summary.h"
#include "app/product/fernwhistle_feedback.h"
#include "product/beta_usage_store.h"
#include "app/help/fernwhistle_help.h"
#include "core/ui_language_preference.h"
#include "platform/serial_queue.h"
#include "support/test_paths.h"

#include <QtQuickTest/quicktest.h>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDir>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QStyleHints>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>

Q_IMPORT_QML_PLUGIN(Fernwhistle_AppPlugin)
Q_IMPORT_QML_PLUGIN(Fernwhistle_MainPlugin)

namespace fw::test {
namespace {

// Items in the order of the visual tree: delegates and popups are visual
// children, not always QObject children.
QList<QQuickItem*> itemTree(QQuickItem* root)
{
    QList<QQuickItem*> items;
    if (!root)
        return items;
    items.append(root);
    for (qsizetype i = 0; i < items.size(); ++i)
        items.append(items.at(i)->childItems());
    return items;
}

// Depth-first, so texts read top to bottom as laid out in the tree.
void collectTexts(QQuickItem* item, QStringList& texts)
{
    if (!item->isVisible() || item->opacity() <= 0.0)
        return;
    if (item->inherits("QQuickText") || item->inherits("QQuickTextEdit") || item->inherits("QQuickTextInput")) {
        const QString text = item->property("text").toString();
        if (!text.isEmpty())
            texts.append(text);
    }
    for (QQuickItem* child : item->childItems())
        collectTexts(child, texts);
}

QString describe(QQuickItem* item)
{
    return QStringLiteral("'%1' (%2)").arg(item->objectName(), QString::fromLatin1(item->metaObject()->className()));
}

} // namespace

void DrivenWindowTest::SetUp()
{
    StoreTest::SetUp();
    // The desktop style the program picks; it takes effect for the first
    // engine of the process, so every driven test sets it first.
    if (QQuickStyle::name().isEmpty())
        QQuickStyle::setStyle(QStringLiteral("Fusion"));
    ASSERT_TRUE(m_settingsDir.isValid());
    m_settings = std::make_unique<QSettings>(m_settingsDir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat);
}

void DrivenWindowTest::setSettingsWritable(bool writable)
{
    const QString path = m_settings->fileName();
    if (writable) {
        if (!QDir(path).removeRecursively())
            throw DrivenFailure("the folder in place of the preferences file could not be removed");
        return;
    }
    QFile::remove(path);
    if (!QDir().mkpath(path))
        throw DrivenFailure("no folder could take the preferences file's place");
}

void DrivenWindowTest::TearDown()
{
    closeWindow();
    UILanguagePreference::setSharedForTesting(nullptr);
    const QStringList problems = m_recorder.messages();
    EXPECT_TRUE(problems.isEmpty()) << "QML warnings or script errors while the test ran:\n"
                                    << problems.join(QLatin1Char('\n')).toStdString();
    StoreTest::TearDown();
}

void DrivenWindowTest::closeWindow(EngineRuns runs)
{
    // The guide window was made by this window's engine and dies with it;
    // the next window's engine makes a fresh one.
    delete FernwhistleHelp::shared().window();
    delete FernwhistleFeedback::shared().window();
    delete FernwhistleBetaSummary::shared().window();
    if (window)
        window->close();
    // The view goes before the models it binds to, so no binding runs
    // against a half-destroyed model.
    m_engine.reset();
    m_owner.reset();
    window = nullptr;
    parts = {};
    if (runs == EngineRuns::Awaited) {
        waitForGlobalQueueIdle();
        QCoreApplication::processEvents();
    }
    // Answers of runs left running find the store gone and are dropped.
    store.reset();
    // The next window reads the saved Today layout again, as a restarted
    // program does.
    TodayPreferences::setSharedForTesting(nullptr);
    m_todayPreferences.reset();
}

void DrivenWindowTest::openSyncedWindow(UILanguage language, const Json& scenario)
{
    const EngineResult sync = runStandIn(scenario);
    if (sync.exitStatus != 0)
        throw DrivenFailure("the stand-in's sync failed: " + sync.output.toStdString());
    openWindow(language);
}

void DrivenWindowTest::openWindow(std::optional<UILanguage> language)
{
    if (m_engine)
        throw DrivenFailure("a window is already open in this test");
    m_preference = std::make_unique<UILanguagePreference>(m_settings.get());
    if (language)
        m_preference->select(*language);
    UILanguagePreference::setSharedForTesting(m_preference.get());
    // The Today layout is read from the test's own settings, once per run
    // of the program, as the real one is.
    m_todayPreferences = std::make_unique<TodayPreferences>(std::nullopt, m_settings.get());
    TodayPreferences::setSharedForTesting(m_todayPreferences.get());

    StoreServices storeServices = services();
    // The local usage record, as the desktop run keeps it.
    storeServices.makeUsageStore = makeBetaUsageStore;
    storeServices.installBackgroundSync = agentInstaller;
    storeServices.chooseFile = fileChooser;
    if (makeController)
        storeServices.makeController = makeController;
    if (requirements)
        storeServices.requirements = requirements;
    // Timetable files are read as the program reads them, in a limited
    // child of the program. A test changes the program or the limits only
    // while no import runs.
    storeServices.readScheduleFile = [this](const QString& path, ScheduleReadMode mode) {
        const QString program = scheduleReaderProgram.isEmpty() ? programPath() : scheduleReaderProgram;
        return readScheduleFileInChild(program, path, mode, scheduleReaderLimits);
    };
    store = std::make_unique<WhistleStore>(project.path(), storeServices);
    BetaUsageStore::setCurrent(store->usageStore());
    waitForIdle(*store);
    if (beforeWindow)
        beforeWindow(*store);

    m_owner = std::make_unique<QObject>();
    m_engine = std::make_unique<QQmlApplicationEngine>();
    parts = loadMainWindow(*m_engine, *store, *m_preference, studentFacing, m_owner.get());
    window = parts.window;
    if (!window)
        throw DrivenFailure("the main window did not load");
    window->show();
    window->requestActivate();
    if (!QTest::qWaitForWindowExposed(window, kWaitMs))
        throw DrivenFailure("the main window was never exposed");
    if (!QTest::qWaitForWindowActive(window, kWaitMs))
        throw DrivenFailure("the main window never became active");
}

void DrivenWindowTest::useStoreScenario(const Json& options)
{
    // Marks are stamped with the fake clock's time, so they count as made
    // on the day the window shows.
    Json scenario{{"action_log", actionLogPath().toStdString()},
                  {"now", clock.now().toUTC().toString(Qt::ISODate).toStdString()}};
    scenario.update(options);
    project.writeJson(QStringLiteral("store-scenario.json"), scenario);
    m_scenario.reset();
    m_scenario = std::make_unique<ScopedEnv>("FERNWHISTLE_STANDIN_SCENARIO",
                                             project.filePath(QStringLiteral("store-scenario.json")).toUtf8());
}

JsonList DrivenWindowTest::loggedRequests(const QString& command) const
{
    return loggedStandInRequests(actionLogPath(), command);
}

QList<QQuickItem*> DrivenWindowTest::findAll(const QString& objectName, QQuickWindow* in) const
{
    QQuickWindow* target = in ? in : window;
    if (!target)
        throw DrivenFailure("no window is open");
    QList<QQuickItem*> found;
    for (QQuickItem* item : itemTree(target->contentItem())) {
        if (item->objectName() == objectName)
            found.append(item);
    }
    return found;
}

QQuickItem* DrivenWindowTest::find(const QString& objectName, QQuickWindow* in) const
{
    const QList<QQuickItem*> found = findAll(objectName, in);
    for (QQuickItem* item : found) {
        if (item->isVisible())
            return item;
    }
    if (found.isEmpty())
        throw DrivenFailure("no item named '" + objectName.toStdString() + "' in the window");
    throw DrivenFailure("the item named '" + objectName.toStdString() + "' exists but is not visible");
}

QQuickItem* DrivenWindowTest::findIn(QQuickItem* scope, const QString& objectName)
{
    if (!scope)
        throw DrivenFailure("no item to look for '" + objectName.toStdString() + "' in");
    bool hidden = false;
    for (QQuickItem* item : itemTree(scope)) {
        if (item->objectName() != objectName)
            continue;
        if (item->isVisible())
            return item;
        hidden = true;
    }
    throw DrivenFailure("no " + std::string(hidden ? "visible " : "") + "item named '" + objectName.toStdString()
                        + "' in " + describe(scope).toStdString());
}

QList<QQuickItem*> DrivenWindowTest::findShownWithPrefix(const QString& prefix, QQuickWindow* in) const
{
    QQuickWindow* target = in ? in : window;
    if (!target)
        throw DrivenFailure("no window is open");
    QList<QQuickItem*> found;
    for (QQuickItem* item : itemTree(target->contentItem())) {
        if (item->objectName().startsWith(prefix) && item->isVisible())
            found.append(item);
    }
    return found;
}

bool DrivenWindowTest::isShown(const QString& objectName, QQuickWindow* in) const
{
    const QList<QQuickItem*> found = findAll(objectName, in);
    return std::any_of(found.begin(), found.end(), [](QQuickItem* item) { return item->isVisible(); });
}

QString DrivenWindowTest::visibleText(QQuickItem* item)
{
    QStringList texts;
    if (item)
        collectTexts(item, texts);
    return texts.join(QLatin1Char('\n'));
}

void DrivenWindowTest::saveScreenshot(const QString& name, QQuickWindow* in) const
{
    const QString dir = QStringLiteral(FW_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    const QString language = m_preference->current() == UILanguage::Chinese ? QStringLiteral("zh") : QStringLiteral("en");
    const QString path = QStringLiteral("%1/%2-%3.png").arg(dir, name, language);
    if (!(in ? in : window)->grabWindow().save(path))
        throw DrivenFailure("could not save the screenshot " + path.toStdString());
}

namespace {

// Whether a scroll view shows a vertical bar with its handle drawn. The bar
// is the view's child, or its flickable's when the view gives it no parent
// of its own.
bool showsVerticalScrollBar(QQuickItem* view)
{
    QList<QQuickItem*> near = view->childItems();
    for (QQuickItem* child : view->childItems())
        near.append(child->childItems());
    return std::any_of(near.cbegin(), near.cend(), [](QQuickItem* child) {
        if (!child->inherits("QQuickScrollBar") || child->property("orientation").toInt() != Qt::Vertical
            || !child->isVisible())
            return false;
        auto* handle = child->property("contentItem").value<QQuickItem*>();
        return handle && handle->isVisible() && handle->opacity() > 0;
    });
}

// An open sheet or menu lies wholly inside the window and below its menu
// bar, so the menus stay in sight and within reach whatever the size; none
// of its text sticks out at its sides, over the page; and what runs on below
// its foot says so by a scroll bar.
void expectPopupsClearOfTheMenuBar(QQuickWindow* target, const QString& shot)
{
    auto* menuBar = target->property("menuBar").value<QQuickItem*>();
    const qreal top = menuBar && menuBar->isVisible() ? menuBar->mapToScene(QPointF(0, menuBar->height())).y() : 0;
    for (QQuickItem* popup : itemTree(target->contentItem())) {
        if (!popup->inherits("QQuickPopupItem") || !popup->isVisible() || popup->height() <= 0)
            continue;
        const QRectF box = popup->mapRectToScene(QRectF(0, 0, popup->width(), popup->height()));
        EXPECT_GE(box.top(), top - 0.5) << shot.toStdString() << ": a pop-up covers the menu bar";
        EXPECT_LE(box.bottom(), target->height() + 0.5) << shot.toStdString() << ": a pop-up runs past the window";
        for (QQuickItem* item : itemTree(popup)) {
            if (!item->isVisible())
                continue;
            if (item->inherits("QQuickScrollView") && item->property("contentHeight").toReal() > item->height() + 0.5)
                EXPECT_TRUE(showsVerticalScrollBar(item)) << shot.toStdString() << ": \"" << item->objectName().toStdString()
                                                          << "\" scrolls with no scroll bar in sight";
            if (!item->inherits("QQuickText") || item->property("text").toString().isEmpty() || item->width() <= 0)
                continue;
            const QRectF text = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            EXPECT_TRUE(text.left() >= box.left() - 0.5 && text.right() <= box.right() + 0.5)
                << shot.toStdString() << ": \"" << item->property("text").toString().left(60).toStdString()
                << "\" runs out of its pop-up (" << text.left() << ".." << text.right() << " outside " << box.left()
                << ".." << box.right() << ")";
        }
    }
}

} // namespace

void DrivenWindowTest::checkLayoutAndShoot(const QString& name, QQuickWindow* in)
{
    QQuickWindow* target = in ? in : window;
    const QString dir = QStringLiteral(FW_SCREENSHOT_DIR "/walk");
    QDir().mkpath(dir);
    const QString language = m_preference->current() == UILanguage::Chinese ? QStringLiteral("zh") : QStringLiteral("en");
    const QSize original = target->size();
    for (const QSize size : {QSize(700, 500), QSize(1400, 1000)}) {
        target->resize(size);
        // The resize reaches the layouts only through the event loop.
        if (!QTest::qWaitFor([&] { return target->size() == size; }, 5000))
            throw DrivenFailure("the window did not take the size of the screenshot " + name.toStdString());
        QCoreApplication::processEvents();
        QQuickTest::qWaitForPolish(target);
        QCoreApplication::processEvents();
        const QString shot = QStringLiteral("%1-%2-%3x%4").arg(name, language).arg(size.width()).arg(size.height());
        const QStringList problems = layoutProblems(target);
        EXPECT_TRUE(problems.isEmpty()) << shot.toStdString() << ":\n" << problems.join(u'\n').toStdString();
        expectPopupsClearOfTheMenuBar(target, shot);
        if (!target->grabWindow().save(QStringLiteral("%1/%2.png").arg(dir, shot)))
            throw DrivenFailure("could not save the screenshot " + shot.toStdString());
    }
    target->resize(original);
    QCoreApplication::processEvents();
}

QString DrivenWindowTest::windowText(QQuickWindow* in) const
{
    QQuickWindow* target = in ? in : window;
    return target ? visibleText(target->contentItem()) : QString();
}

void scrollIntoView(QQuickItem* item)
{
    for (QQuickItem* ancestor = item->parentItem(); ancestor; ancestor = ancestor->parentItem()) {
        if (!ancestor->inherits("QQuickFlickable"))
            continue;
        auto* content = ancestor->property("contentItem").value<QQuickItem*>();
        if (!content)
            continue;
        const QRectF box = item->mapRectToItem(content, QRectF(0, 0, item->width(), item->height()));
        const qreal top = ancestor->property("contentY").toReal();
        const qreal height = ancestor->height();
        if (box.top() >= top && box.bottom() <= top + height)
            continue;
        const qreal contentHeight = ancestor->property("contentHeight").toReal();
        const qreal target = std::clamp(box.center().y() - height / 2, 0.0, std::max(0.0, contentHeight - height));
        ancestor->setProperty("contentY", target);
    }
    QCoreApplication::processEvents();
}

void DrivenWindowTest::openPlatformRows()
{
    click("sidebarRow-settings");
    waitUntil([&] { return isShown("settingsPage"); }, "the Settings page");
    click(findIn(find("sourcesGroup"), "disclosureToggle"));
    waitUntil([&] { return isShown("externalPlatform-0"); }, "the external platforms");
}

QString DrivenWindowTest::externalMessage()
{
    return isShown("externalMessage") ? visibleText("externalMessage") : QString();
}

void DrivenWindowTest::waitForReload(const std::function<bool()>& shown, const QString& what)
{
    waitUntil([&] {
        fireArmedReloadRetry(clock);
        return shown();
    }, what);
}

void DrivenWindowTest::click(QQuickItem* item)
{
    if (!item)
        throw DrivenFailure("click on no item");
    if (!item->isVisible())
        throw DrivenFailure("click on the hidden item " + describe(item).toStdString());
    if (!item->isEnabled())
        throw DrivenFailure("click on the disabled item " + describe(item).toStdString());
    // A group that just opened moves what follows it only when the layout
    // is polished, and a window just resized takes its new size only when
    // the resize is delivered: aim at where the item is, not where it was.
    QQuickWindow* target = item->window();
    const QPointer<QQuickItem> aimed(item);
    QCoreApplication::processEvents();
    QQuickTest::qWaitForPolish(target);
    if (aimed)
        scrollIntoView(item);
    QQuickTest::qWaitForPolish(target);
    // A model that changed while the events ran (a reload) may have taken
    // the item out of its window: it then maps from its own corner, which
    // lands on whatever is there (the menu bar), and must not be clicked.
    if (!aimed || item->window() != target || !item->isVisible())
        throw DrivenFailure("the item to click left the window before the click (its view was rebuilt)");
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    if (!QRectF(QPointF(0, 0), target->size()).contains(centre))
        throw DrivenFailure("the centre of " + describe(item).toStdString() + " lies outside the window");
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    QCoreApplication::processEvents();
}

void DrivenWindowTest::doubleClick(QQuickItem* item, const std::function<void(QPointF scenePoint)>& between)
{
    if (!item || !item->isVisible() || !item->isEnabled())
        throw DrivenFailure("double click on an item that is missing, hidden or disabled");
    QQuickWindow* target = item->window();
    QCoreApplication::processEvents();
    QQuickTest::qWaitForPolish(target);
    scrollIntoView(item);
    QQuickTest::qWaitForPolish(target);
    const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    if (!QRectF(QPointF(0, 0), target->size()).contains(at))
        throw DrivenFailure("the centre of " + describe(item).toStdString() + " lies outside the window");
    const QPointF global = target->mapToGlobal(at);
    // QTest's own clicks space their timestamps a double-click interval
    // apart; this one starts past the last of them and leaves the next one
    // as far behind.
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    const int first = QTest::lastMouseTimestamp + QTest::mouseDoubleClickInterval;
    const int second = first + interval / 2;
    const auto send = [&](QEvent::Type type, Qt::MouseButtons buttons, int timestamp) {
        qt_handleMouseEvent(target, at, global, buttons, Qt::LeftButton, type, Qt::NoModifier, timestamp);
        QCoreApplication::processEvents();
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton, first);
    send(QEvent::MouseButtonRelease, Qt::NoButton, first + 1);
    between(at);
    send(QEvent::MouseButtonPress, Qt::LeftButton, second);
    send(QEvent::MouseButtonRelease, Qt::NoButton, second + 1);
    QTest::lastMouseTimestamp = second + 1 + QTest::mouseDoubleClickInterval;
}

void DrivenWindowTest::pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers, QQuickWindow* in)
{
    QQuickWindow* target = in ? in : window;
    QTest::keyClick(target, key, modifiers);
    QCoreApplication::processEvents();
}

void DrivenWindowTest::typeText(const QString& text, QQuickWindow* in)
{
    QQuickWindow* target = in ? in : window;
    // One key event per character, carrying the character itself, so text
    // beyond Latin-1 types as well.
    for (const QChar character : text)
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(character), Qt::NoModifier);
    QCoreApplication::processEvents();
}

void DrivenWindowTest::waitUntil(const std::function<bool()>& condition, const QString& what)
{
    bool problem = false;
    const bool met = QTest::qWaitFor([&] {
        problem = !m_recorder.messages().isEmpty();
        return problem || condition();
    }, kWaitMs);
    if (problem && !condition())
        throw DrivenFailure("QML reported a problem while waiting for " + what.toStdString() + ":\n"
                            + m_recorder.messages().join(QLatin1Char('\n')).toStdString());
    if (!met)
        throw DrivenFailure("waited a minute in vain for " + what.toStdString());
}

void DrivenWindowTest::settle()
{
    waitForGlobalQueueIdle();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

QAccessibleInterface* DrivenWindowTest::accessible(QQuickItem* item)
{
    // Qt builds interfaces for Quick items only while accessibility is on,
    // as it is when a screen reader listens.
    QAccessible::setActive(true);
    return QAccessible::queryAccessibleInterface(item);
}

void DrivenWindowTest::accessibleAction(QQuickItem* item, const QString& action)
{
    QAccessibleInterface* face = accessible(item);
    if (!face || !face->actionInterface())
        throw DrivenFailure("no accessible actions on " + describe(item).toStdString());
    face->actionInterface()->doAction(action);
    QCoreApplication::processEvents();
}

void DrivenWindowTest::operate(QQuickItem* control, ControlInput input)
{
    switch (input) {
    case ControlInput::Mouse:
        click(control);
        break;
    case ControlInput::Space:
        control->forceActiveFocus(Qt::TabFocusReason);
        pressKey(Qt::Key_Space, Qt::NoModifier, control->window());
        break;
    case ControlInput::ScreenReaderToggle:
        accessibleAction(control, QAccessibleActionInterface::toggleAction());
        break;
    case ControlInput::ScreenReaderPress:
        accessibleAction(control, QAccessibleActionInterface::pressAction());
        break;
    }
}

std::string inputName(ControlInput input)
{
    switch (input) {
    case ControlInput::Mouse:
        return "by the mouse";
    case ControlInput::Space:
        return "by Space";
    case ControlInput::ScreenReaderToggle:
        return "by a screen reader's toggle";
    case ControlInput::ScreenReaderPress:
        return "by a screen reader's press";
    }
    return {};
}

QQuickWindow* DrivenWindowTest::openFeedback()
{
    click("sidebarRow-settings");
    click("settingsFeedbackButton");
    waitUntil([] { return FernwhistleFeedback::shared().window() && FernwhistleFeedback::shared().window()->isVisible(); },
              "the feedback window");
    QQuickWindow* feedback = FernwhistleFeedback::shared().window();
    feedback->requestActivate();
    if (!QTest::qWaitForWindowActive(feedback, 60000))
        throw DrivenFailure("the feedback window never became active");
    return feedback;
}

} // namespace fw::test
