// What a language switch costs the window on each page: the desktop launch
// over a project folder (bench/make_demo_project.sh <folder> heavy for the
// longest lists), then on every page the language switched back and forth,
// each time timed in two parts: the switch with the deletion of the rows it
// replaced, and the next frame's layout of what it rebuilt. Also counts the
// items the window holds and the rows deleted after they left it (per
// switch), and times one walk over every item of every window.
//
//   QT_QPA_PLATFORM=offscreen build/bench/language_switch_bench /tmp/heavy [switches per page]
#include "app/program_arguments.h"
#include "app/shell/app_delegate.h"
#include "core/store/whistle_store.h"
#include "core/ui_language_preference.h"
#include "platform/bundle.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

Q_IMPORT_QML_PLUGIN(Fernwhistle_AppPlugin)
Q_IMPORT_QML_PLUGIN(Fernwhistle_MainPlugin)

namespace {

// Counts the items deleted after they left the scene, the deletions a
// switch makes of the rows it replaced.
class DeletionCount : public QObject {
public:
    int parentless = 0;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (event->type() == QEvent::DeferredDelete) {
            if (auto* item = qobject_cast<QQuickItem*>(receiver); item && !item->parentItem())
                ++parentless;
        }
        return false;
    }
};

int itemsUnder(QQuickItem* item)
{
    int count = 1;
    for (QQuickItem* child : item->childItems())
        count += itemsUnder(child);
    return count;
}

// What a filter that refreshed layouts on each such deletion did besides:
// a walk over every item of every window, asking each whether it is a
// layout. Timed alone, it prices that way of keeping layouts current.
int walkEveryWindow()
{
    int layouts = 0;
    std::vector<QQuickItem*> pending;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (auto* quick = qobject_cast<QQuickWindow*>(window))
            pending.push_back(quick->contentItem());
    }
    while (!pending.empty()) {
        QQuickItem* item = pending.back();
        pending.pop_back();
        if (item->inherits("QQuickLayout"))
            ++layouts;
        const QList<QQuickItem*> children = item->childItems();
        pending.insert(pending.end(), children.begin(), children.end());
    }
    return layouts;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s <project folder> [switches per page]\n", argv[0]);
        return 2;
    }
    const int switches = argc == 3 ? std::max(2, std::atoi(argv[2])) : 10;
    qputenv("FERNWHISTLE_HOME", argv[1]);
    qputenv("FERNWHISTLE_TESTING", "1");
    QStandardPaths::setTestModeEnabled(true);
    fw::Bundle::overrideRootForTesting(QStringLiteral(FW_BENCH_BUNDLE_DIR));

    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Fernwhistle"));
    QGuiApplication::setOrganizationName(QStringLiteral("Fernwhistle"));
    fw::UILanguagePreference& language = fw::UILanguagePreference::shared();
    language.select(fw::uilanguage::UILanguage::English);

    // An option of its own keeps the store from starting automatic syncs.
    fw::AppDelegate delegate(
        fw::ProgramArguments({QString::fromLocal8Bit(argv[0]), QStringLiteral("--language-switch-bench")}));
    if (!delegate.finishLaunching()) {
        std::fprintf(stderr, "the main window could not be created\n");
        return 1;
    }
    fw::WhistleStore* store = delegate.store();
    QQuickWindow* window = delegate.window();
    if (!QTest::qWaitFor([&] { return !store->generation().isEmpty() && !store->loading(); }, 60000)) {
        std::fprintf(stderr, "the project did not load within a minute\n");
        return 1;
    }
    QQuickTest::qWaitForPolish(window);
    std::printf("%d tasks\n", static_cast<int>(store->tasks().size()));

    DeletionCount deletions;
    app.installEventFilter(&deletions);
    std::printf("%-10s %8s %10s %12s %12s %12s\n", "page", "items", "deletions", "switch ms", "layout ms",
                "walk ms");
    for (fw::Page page : fw::allPages) {
        store->setPage(page);
        QQuickTest::qWaitForPolish(window);
        QCoreApplication::processEvents();
        std::vector<double> switching;
        std::vector<double> layingOut;
        deletions.parentless = 0;
        for (int i = 0; i < switches; ++i) {
            QElapsedTimer timer;
            timer.start();
            language.select(language.current() == fw::uilanguage::UILanguage::English
                                ? fw::uilanguage::UILanguage::Chinese
                                : fw::uilanguage::UILanguage::English);
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            switching.push_back(timer.nsecsElapsed() / 1e6);
            timer.restart();
            QQuickTest::qWaitForPolish(window);
            layingOut.push_back(timer.nsecsElapsed() / 1e6);
        }
        std::vector<double> walking;
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer timer;
            timer.start();
            walkEveryWindow();
            walking.push_back(timer.nsecsElapsed() / 1e6);
        }
        std::printf("%-10s %8d %10d %12.1f %12.1f %12.2f\n", qPrintable(fw::pageUsageKey(page)),
                    itemsUnder(window->contentItem()), deletions.parentless / switches, median(switching),
                    median(layingOut), median(walking));
    }
    return 0;
}
