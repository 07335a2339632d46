#include "main_window.h"

#include "shell_model.h"

#include "app/app_icon.h"
#include "app/product/fernwhistle_beta_summary.h"
#include "app/product/fernwhistle_feedback.h"
#include "app/first_run/first_run_view_model.h"
#include "app/help/fernwhistle_help.h"
#include "app/qml_engine_setup.h"
#include "ui/main/views/control_accessible.h"
#include "ui/main/views/scroll_bar_accessible.h"
#include "core/store/whistle_store.h"
#include "core/ui_language_preference.h"
#include "platform/bundle.h"
#include "product/services/announcements/product_announcements.h"
#include "ui/main/views/main_view.h"
#include "ui/main/views/product/product_announcement_window.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

namespace fw {

MainWindowParts loadMainWindow(QQmlApplicationEngine& engine, WhistleStore& store, UILanguagePreference& preference,
                               bool studentFacing, QObject* owner)
{
    MainWindowParts parts;
    parts.shell = new ShellModel(store, preference, studentFacing, owner);
    // The window's dialog chooses files unless a test gave the store its own chooser.
    if (!store.services().chooseFile)
        store.setFileChooser(parts.shell->fileChooser()->chooser());
    // The questions before a step that cannot be undone go to the window's
    // alert unless a test gave the store its own answers.
    if (!store.services().confirm)
        store.setConfirmationPresenter(parts.shell->confirmationAlert()->presenter());
    const QString iconPath = Bundle::resourcePath(QStringLiteral("FernwhistleTransparent.png"));
    if (!iconPath.isEmpty() && appIconImage())
        parts.shell->setIconSource(QUrl::fromLocalFile(iconPath));

    FernwhistleHelp::shared().setChinese(preference.isChinese());
    configureQmlEngine(engine);
    FernwhistleHelp::shared().setEngine(&engine);
    ProductAnnouncementWindow::shared().setEngine(&engine);
    FernwhistleFeedback::shared().setEngine(&engine);
    FernwhistleBetaSummary::shared().setEngine(&engine);
    // The guide's and the first-run screen's "Share feedback" open the
    // feedback window only where the project may be written to.
    FernwhistleHelp::shared().feedback = [store = QPointer<WhistleStore>(&store)] {
        if (store && store->dailyWritesEnabled())
            FernwhistleFeedback::shared().showFeedbackWindow(*store);
    };

    parts.mainView = new MainView(store, preference, studentFacing, owner);
    QObject::connect(parts.mainView->frame(), &MainViewModel::helpRequested, owner,
                     [] { openHelpTopic(HelpTopic::start); });
    // The quick Canvas check: a fast, user-visible sync from the app.
    QObject::connect(parts.mainView->frame(), &MainViewModel::quickCheckRequested, &store,
                     [store = &store] { store->startEngineSync(false, false, QStringLiteral("app")); });
    // Both sync status labels' details open the guide at its sync topic.
    for (SyncStatusLabelModel* label : {parts.mainView->frame()->syncLabel(), parts.mainView->settings()->syncLabel()})
        QObject::connect(label, &SyncStatusLabelModel::helpRequested, owner, [] { openHelpTopic(HelpTopic::sync); });
    QObject::connect(parts.mainView->sessionSheet(), &ClassSessionSheetModel::helpRequested, owner,
                     [] { openHelpTopic(HelpTopic::classes); });
    QObject::connect(parts.mainView->taskDetail(), &TaskDetailModel::helpRequested, owner,
                     [] { openHelpTopic(HelpTopic::grading); });
    // The guide's "Beta test · 7-day summary" and Settings' "View usage
    // summary" open the summary window, where the project keeps a record.
    BetaUsageModel* betaUsage = parts.mainView->betaUsage();
    FernwhistleHelp::shared().betaTest = [betaUsage = QPointer<BetaUsageModel>(betaUsage)] {
        if (betaUsage && betaUsage->available())
            FernwhistleBetaSummary::shared().showBetaUsageSummary(*betaUsage);
    };
    QObject::connect(betaUsage, &BetaUsageModel::summaryRequested, owner,
                     [betaUsage] { FernwhistleBetaSummary::shared().showBetaUsageSummary(*betaUsage); });
    // The Help menu's "Announcements and updates" opens the same window as
    // the sidebar's button, while an announcement service runs.
    QObject::connect(parts.shell, &ShellModel::announcementsRequested, owner, [] {
        if (ProductAnnouncements* client = ProductAnnouncements::current())
            ProductAnnouncementWindow::shared().showAnnouncementsWindow(*client);
    });
    QObject::connect(parts.mainView->settings(), &SettingsPageModel::feedbackRequested, owner,
                     [store = &store] { FernwhistleFeedback::shared().showFeedbackWindow(*store); });
    parts.firstRun = new FirstRunViewModel(store, preference, owner);

    engine.setInitialProperties({{QStringLiteral("shell"), QVariant::fromValue(parts.shell)},
                                 {QStringLiteral("mainView"), QVariant::fromValue(parts.mainView)},
                                 {QStringLiteral("firstRun"), QVariant::fromValue(parts.firstRun)}});
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Fernwhistle/App/qml/Main.qml")));
    installScrollBarAccessibility();
    if (!engine.rootObjects().isEmpty())
        parts.window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    installControlAccessibility(parts.window);
    // The desktop's file dialog belongs to the main window.
    parts.shell->fileChooser()->setWindow(parts.window);
    // A quit may still wait a few seconds for the engine to end a sign-in:
    // the windows go at once rather than stay on screen deaf to input.
    QObject::connect(&store, &WhistleStore::quitting, owner, [] {
        for (QWindow* window : QGuiApplication::topLevelWindows())
            window->hide();
    });
    return parts;
}

} // namespace fw
