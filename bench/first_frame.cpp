// Cold start to the first painted main view: the desktop launch (the same
// application delegate, store and window as the program) over a given
// project folder, ending when the first frame after the first document load
// has been painted. Time it as a whole process, start-up included, e.g.
//
//   bench/make_demo_project.sh /tmp/demo        (once; "heavy" for the big semester)
//   QT_QPA_PLATFORM=offscreen /usr/bin/time -v build/bench/first_frame_bench /tmp/demo
//
// It prints its own view of the time since main() and its peak memory, and
// exits with 1 when no main view was painted within a minute. With a number
// of seconds after the folder it stays open that long after the frame and
// prints its resident memory again: what the program holds at rest once
// the load has settled (the store gives freed memory back after a quiet
// moment).
#include "app/program_arguments.h"
#include "app/shell/app_delegate.h"
#include "core/store/whistle_store.h"
#include "core/ui_language_preference.h"
#include "platform/bundle.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTimer>

#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

Q_IMPORT_QML_PLUGIN(Fernwhistle_AppPlugin)
Q_IMPORT_QML_PLUGIN(Fernwhistle_MainPlugin)

namespace {

std::string statusLine(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(std::string(field) + ":", 0) == 0)
            return line;
    }
    return std::string(field) + ": ?";
}

} // namespace

int main(int argc, char** argv)
{
    QElapsedTimer sinceMain;
    sinceMain.start();
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s <project folder> [seconds at rest]\n", argv[0]);
        return 2;
    }
    const int restSeconds = argc == 3 ? std::atoi(argv[2]) : 0;
    qputenv("FERNWHISTLE_HOME", argv[1]);
    // No background agent is touched, and the language choice lives in the
    // test settings, not the user's.
    qputenv("FERNWHISTLE_TESTING", "1");
    QStandardPaths::setTestModeEnabled(true);
    fw::Bundle::overrideRootForTesting(QStringLiteral(FW_BENCH_BUNDLE_DIR));

    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Fernwhistle"));
    QGuiApplication::setOrganizationName(QStringLiteral("Fernwhistle"));
    fw::UILanguagePreference::shared().select(fw::uilanguage::UILanguage::English);

    // An option of its own keeps the store from starting automatic syncs.
    fw::AppDelegate delegate(fw::ProgramArguments({QString::fromLocal8Bit(argv[0]), QStringLiteral("--first-frame-bench")}));
    if (!delegate.finishLaunching()) {
        std::fprintf(stderr, "the main window could not be created\n");
        return 1;
    }
    fw::WhistleStore* store = delegate.store();
    QQuickWindow* window = delegate.window();
    bool loaded = false;
    bool printed = false;
    QObject::connect(store, &fw::WhistleStore::loadFinished, window, [&](bool consistent) {
        if (!consistent || loaded)
            return;
        loaded = true;
        window->update(); // a frame after the load, even if nothing changed on screen
    });
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &app,
        [&] {
            if (!loaded || printed)
                return;
            printed = true;
            std::printf("first main view frame after %lld ms since main(); %d tasks; setup needed: %s\n",
                        static_cast<long long>(sinceMain.elapsed()), static_cast<int>(store->tasks().size()),
                        store->setupNeeded() ? "yes" : "no");
            std::printf("%s\n%s\n", statusLine("VmRSS").c_str(), statusLine("VmHWM").c_str());
            std::fflush(stdout);
            const int status = store->generation().isEmpty() || store->setupNeeded() ? 1 : 0;
            QTimer::singleShot(restSeconds * 1000, &app, [status, restSeconds] {
                if (restSeconds > 0)
                    std::printf("after %d s at rest: %s\n", restSeconds, statusLine("VmRSS").c_str());
                QCoreApplication::exit(status);
            });
        },
        Qt::QueuedConnection);
    QTimer::singleShot(60000, &app, [] {
        std::fprintf(stderr, "no main view was painted within a minute\n");
        QCoreApplication::exit(1);
    });
    return QGuiApplication::exec();
}
