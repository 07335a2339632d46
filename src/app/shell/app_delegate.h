#pragma once

#include "app/program_arguments.h"
#include "interface_self_checks.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <memory>

class QQmlApplicationEngine;

namespace fw {

class ClockTimer;
class FirstRunViewModel;
class GatedUrlOpener;
class ViewSnapshotRenderer;
class MainView;
class ProductServicesLaunch;
class ShellModel;
class WhistleStore;

// The desktop run: creates the store, the main window with its language
// gate and menus, keeps the window's place between runs, counts active
// days, and quits when the main window closes.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    explicit AppDelegate(ProgramArguments arguments, QObject* parent = nullptr);
    ~AppDelegate() override;

    // The launch sequence; false when the main window could not be created.
    bool finishLaunching();

    WhistleStore* store() const { return m_store; }
    ShellModel* shell() const { return m_shell; }
    QQuickWindow* window() const { return m_window; }

    // The settings key under which the window's frame is remembered.
    static constexpr const char* kWindowAutosaveName = "FernwhistleProductWindow";
    // The window's size when no remembered frame fits a screen.
    static constexpr QSize kDefaultWindowSize{1040, 800};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restoreWindowFrame();
    void saveWindowFrame();
    void handleMonitoredEvent(QEvent* event);
    void handleApplicationStateChange(Qt::ApplicationState state);
    // The checks and actions of the launch flags, started last.
    void startLaunchFlagChecks();
    void startUISelfCheck();
    bool renderViewSnapshot(const QString& path, QSize size);
    // Prints the check's verdict and ends the process.
    static void endSelfCheck(const SelfCheckEnd& end);

    ProgramArguments m_arguments;
    WhistleStore* m_store = nullptr;
    ShellModel* m_shell = nullptr;
    MainView* m_mainView = nullptr;
    FirstRunViewModel* m_firstRun = nullptr;
    std::unique_ptr<GatedUrlOpener> m_urlOpener;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QPointer<QQuickWindow> m_window;
    bool m_autosaveFrame = false;
    QString m_lastActiveDay;
    std::unique_ptr<ClockTimer> m_uiCheckDelay;
    std::unique_ptr<ViewSnapshotRenderer> m_snapshot;
    std::unique_ptr<FirstRunConnectionCheck> m_connectCheck;
    std::unique_ptr<ProductServicesLaunch> m_products;
    // The saved-connection recovery of "--credential-authorize".
    std::unique_ptr<ExternalCredentialRecovery> m_credentialRecovery;
};

} // namespace fw
