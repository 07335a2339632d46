#pragma once

class QObject;
class QQmlApplicationEngine;
class QQuickWindow;

namespace fw {

class FirstRunViewModel;
class MainView;
class ShellModel;
class UILanguagePreference;
class WhistleStore;

// The objects the main window binds to.
struct MainWindowParts {
    ShellModel* shell = nullptr;
    MainView* mainView = nullptr;
    FirstRunViewModel* firstRun = nullptr;
    QQuickWindow* window = nullptr; // null when the root view did not load
};

// Creates the shell model and the view models of the main window (children
// of `owner`), connects their requests (help, the quick Canvas check) to the
// store, sets up `engine` and loads the root view into it, not yet shown.
// The desktop run and the driven interface tests both build the window here,
// so the tests drive exactly the window a student sees.
MainWindowParts loadMainWindow(QQmlApplicationEngine& engine, WhistleStore& store, UILanguagePreference& preference,
                               bool studentFacing, QObject* owner);

} // namespace fw
