// A screen reader pressing controls at random on every page, with the
// interface language switched among the presses, many times over, as a
// student who uses one may: whatever a press or a switch rebuilds, the
// window must go on laying out what is left. A layout that still lists an
// item the rebuild deleted measures it at its next layout pass, and the
// window crashes. The order that exposes it is forced after every switch:
// the deletions run and the window is resized at once, before the next
// frame polishes anything, so that every layout the resize reaches measures
// and arranges its items again; none of those may then still list a row
// that is gone, read from its engine as it stands (reading through the
// layout would bring the list up to date first). In the ordinary suite the
// test makes one round of the pages; FERNWHISTLE_PRESS_ROUNDS asks for more
// (scripts/sanitize.sh, where a use of a freed item stops it with both
// stacks). Each run prints its seed; FERNWHISTLE_PRESS_SEED replays it
// press for press.
#include "listed_layout_items.h"

#include "support/accessibility_check.h"
#include "support/driven_window.h"
#include "ui/layouts/item_list_guard.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QGuiApplication>
#include <QHash>
#include <QQmlContext>
#include <QResizeEvent>
#include <QSet>
#include <QTest>
#include <QtQml/private/qqmldata_p.h>
#include <QtQuickLayouts/private/qquicklayout_p.h>
#include <QtQuickTest/quicktest.h>

#include <algorithm>
#include <cstdio>
#include <random>

namespace fw::test {
namespace {

// Where an item was declared, up its parents: names the layout at fault.
QString declaredAt(QQuickItem* item)
{
    QStringList path;
    for (QQuickItem* at = item; at && path.size() < 4; at = at->parentItem()) {
        QString step = QString::fromLatin1(at->metaObject()->className());
        if (const QQmlData* data = QQmlData::get(at); data && data->outerContext)
            step += u'@' + data->outerContext->url().fileName() + u':' + QString::number(data->lineNumber);
        path.append(step);
    }
    return path.join(QStringLiteral(" < "));
}

// Every layout the QML engine made that is still alive, pop-ups included:
// the windows' item trees, what each object owns (a pop-up belongs to the
// item it is declared in), and each pop-up's content, which is in no window
// while the pop-up is closed and so is laid out only when something resizes
// it.
QList<QQuickLayout*> everyLayout()
{
    QList<QQuickLayout*> layouts;
    QSet<QObject*> seen;
    QList<QObject*> pending;
    for (QWindow* window : QGuiApplication::allWindows()) {
        if (auto* quick = qobject_cast<QQuickWindow*>(window))
            pending << quick << quick->contentItem();
    }
    while (!pending.isEmpty()) {
        QObject* object = pending.takeLast();
        if (!object || seen.contains(object))
            continue;
        seen.insert(object);
        if (auto* layout = qobject_cast<QQuickLayout*>(object))
            layouts.append(layout);
        pending.append(object->children());
        if (auto* item = qobject_cast<QQuickItem*>(object)) {
            for (QQuickItem* child : item->childItems())
                pending.append(child);
        }
        if (object->inherits("QQuickPopup"))
            pending.append(object->property("contentItem").value<QQuickItem*>());
    }
    return layouts;
}

// The layouts the resize arranged (their size changed from `before`) that
// still list an item no longer their child: they measured and arranged it,
// deleted or not. A layout of Qt's own row, column or grid type is named
// too, arranged or not: nothing keeps it from that.
struct ArrangedLayouts {
    int arranged = 0;
    QStringList stale;
};
ArrangedLayouts arrangedLayouts(const QHash<QQuickLayout*, QSizeF>& before)
{
    ArrangedLayouts found;
    for (QQuickLayout* layout : everyLayout()) {
        if (!keepsItemListCurrent(layout)) {
            found.stale.append(QStringLiteral("not one of the program's layouts: ") + declaredAt(layout));
            continue;
        }
        const auto sized = before.constFind(layout);
        if (sized == before.constEnd() || *sized == layout->size())
            continue;
        const auto listed = listedLayoutItems(layout);
        if (!listed)
            continue; // a stack layout, which keeps no list of its own
        ++found.arranged;
        const QList<QQuickItem*> children = layout->childItems();
        if (std::any_of(listed->begin(), listed->end(), [&](QQuickItem* item) { return !children.contains(item); }))
            found.stale.append(declaredAt(layout));
    }
    return found;
}

constexpr const char* kPages[] = {"today", "courses", "schedule", "activity", "settings"};
constexpr int kPressesPerPage = 6;

int countFromEnvironment(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

unsigned seedOfThisRun()
{
    bool ok = false;
    const uint given = QString::fromLocal8Bit(qgetenv("FERNWHISTLE_PRESS_SEED")).toUInt(&ok);
    return ok ? given : std::random_device{}();
}

class ScreenReaderStorm : public DrivenWindowTest {
protected:
    // A control pressed through the accessibility tree, chosen at random
    // among those a screen reader finds shown and usable in the main window.
    // False when there is none.
    bool pressOneAtRandom()
    {
        QList<QAccessibleInterface*> pressable;
        forEachInAccessibilityTree(QAccessible::queryAccessibleInterface(window), [&](QAccessibleInterface* face) {
            QAccessibleActionInterface* actions = face->actionInterface();
            if (actions && reportsShowing(*face) && !face->state().disabled
                && actions->actionNames().contains(QAccessibleActionInterface::pressAction()) && !leftAlone(*face))
                pressable.append(face);
        });
        if (pressable.isEmpty())
            return false;
        QAccessibleInterface* face = pressable.at(std::uniform_int_distribution<qsizetype>(0, pressable.size() - 1)(random));
        log(QStringLiteral("press %1 \"%2\"").arg(what(face), face->text(QAccessible::Name).simplified().left(60)));
        face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        ++presses;
        layOut();
        return true;
    }

    // Goes to the page through the sidebar as a screen reader does; a sheet
    // or menu left open by a press is closed with Escape first.
    void goTo(const char* page)
    {
        const QString row = QStringLiteral("sidebarRow-") + QLatin1String(page);
        const QString shown = QLatin1String(page) + QStringLiteral("Page");
        for (int attempt = 0; attempt < 3 && !isShown(shown); ++attempt) {
            if (QQuickItem* sidebarRow = findAll(row).value(0); sidebarRow && sidebarRow->isVisible()) {
                log(QStringLiteral("go to ") + QLatin1String(page));
                pressThroughTree(sidebarRow);
            }
            if (QTest::qWaitFor([&] { return isShown(shown); }, 3000))
                break;
            log(QStringLiteral("escape"));
            pressKey(Qt::Key_Escape);
            layOut();
        }
        waitUntil([&] { return isShown(shown); }, shown);
    }

    // Chooses the other language in Settings, by the screen reader's press.
    void switchLanguage()
    {
        goTo("settings");
        const UILanguage other =
            languagePreference().current() == UILanguage::Chinese ? UILanguage::English : UILanguage::Chinese;
        log(other == UILanguage::Chinese ? QStringLiteral("switch to 中文") : QStringLiteral("switch to English"));
        QQuickItem* option = find(other == UILanguage::Chinese ? "languageOption-0" : "languageOption-1");
        QAccessibleInterface* face = reachedInAccessibilityTree(window, option);
        if (!face || !face->actionInterface())
            throw DrivenFailure("no screen reader reaches the language option");
        face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // The press, and the items the switch released, before the next
        // frame lays the window out: then the student widens the window.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (languagePreference().current() != other)
            throw DrivenFailure("the press did not switch the language");
        ++switches;
        // Sizes only: reading a layout's items would bring its list up to
        // date before the resize does.
        QHash<QQuickLayout*, QSizeF> sizes;
        for (QQuickLayout* layout : everyLayout())
            sizes.insert(layout, layout->size());
        const int width = window->width();
        window->setWidth(width - 160);
        {
            QResizeEvent resize(QSize(width - 160, window->height()), window->size());
            QCoreApplication::sendEvent(window, &resize);
        }
        const ArrangedLayouts resized = arrangedLayouts(sizes);
        if (!resized.stale.isEmpty())
            throw DrivenFailure(("the resize arranged layouts that still list deleted rows: "
                                 + resized.stale.join(QStringLiteral("; ")))
                                    .toStdString());
        if (resized.arranged == 0)
            throw DrivenFailure("the resize arranged no row, column or grid layout");
        layOut();
        window->setWidth(width);
        layOut();
    }

    void pressThroughTree(QQuickItem* control)
    {
        QAccessibleInterface* face = reachedInAccessibilityTree(window, control);
        if (!face || !face->actionInterface())
            throw DrivenFailure("no screen reader reaches " + control->objectName().toStdString());
        face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        layOut();
    }

    // The press runs from the event loop; the next frame lays out what it
    // changed.
    void layOut()
    {
        QCoreApplication::processEvents();
        QQuickTest::qWaitForPolish(window);
        QCoreApplication::processEvents();
    }

    // What the run did, on the error stream as it goes: a crash leaves no
    // other account of the last steps.
    static void log(const QString& step) { std::fprintf(stderr, "  %s\n", qPrintable(step)); }

    static QString what(QAccessibleInterface* face)
    {
        const QObject* object = face->object();
        if (!object)
            return QStringLiteral("?");
        return object->objectName().isEmpty() ? QString::fromLatin1(object->metaObject()->className()) : object->objectName();
    }

    // Quitting ends the run, and signing in to Canvas again leaves the main
    // view for the sign-in screen (its own tests drive it).
    static bool leftAlone(QAccessibleInterface& face)
    {
        const QObject* object = face.object();
        if (object && object->objectName() == u"reconnectCanvasButton")
            return true;
        const QString name = face.text(QAccessible::Name);
        return name.contains(QStringLiteral("退出")) || name.contains(QStringLiteral("Quit"));
    }

    std::mt19937 random;
    int presses = 0;
    int switches = 0;
};

TEST_F(ScreenReaderStorm, EveryPageOutlivesPressesAndLanguageSwitches)
{
    const unsigned seed = seedOfThisRun();
    std::fprintf(stderr, "seed %u (FERNWHISTLE_PRESS_SEED=%u replays this run)\n", seed, seed);
    RecordProperty("seed", std::to_string(seed));
    random.seed(seed);
    const int rounds = countFromEnvironment("FERNWHISTLE_PRESS_ROUNDS", 1);

    useStoreScenario();
    openSyncedWindow(seed % 2 ? UILanguage::Chinese : UILanguage::English);
    QAccessible::setActive(true);

    for (int round = 0; round < rounds; ++round) {
        std::vector<const char*> pages(std::begin(kPages), std::end(kPages));
        std::shuffle(pages.begin(), pages.end(), random);
        for (const char* page : pages) {
            goTo(page);
            const int before = kPressesPerPage / 2 + static_cast<int>(random() % kPressesPerPage);
            for (int press = 0; press < before && pressOneAtRandom(); ++press) {
            }
            switchLanguage();
            // The presses go on on Settings, where the switch was made.
            for (int press = 0; press < kPressesPerPage / 2 && pressOneAtRandom(); ++press) {
            }
        }
    }
    waitUntil([&] { return !store->loading() && !store->hasSyncProcess(); }, QStringLiteral("the last sync and load"));
    settle();

    // The window still answers in the language last chosen.
    goTo("today");
    EXPECT_EQ(visibleText("sidebarRow-today"),
              languagePreference().current() == UILanguage::Chinese ? QStringLiteral("今日") : QStringLiteral("Today"));
    EXPECT_EQ(switches, rounds * static_cast<int>(std::size(kPages)));
    EXPECT_GT(presses, switches) << "seed " << seed;
}

} // namespace
} // namespace fw::test
