// Renders the main window over the demo school, every page in both
// languages at the default and the minimum window size, into
// <build>/screenshots for a reviewer to look at.
#include "app/first_run/first_run_view_model.h"
#include "app/qml_engine_setup.h"
#include "app/shell/shell_model.h"
#include "core/store_fixture.h"
#include "core/ui_language_preference.h"
#include "support/test_paths.h"
#include "ui/main/views/main_view.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Fernwhistle_AppPlugin)
Q_IMPORT_QML_PLUGIN(Fernwhistle_MainPlugin)

namespace fw::test {
namespace {

class MainViewScreens : public StoreTest {};

TEST_F(MainViewScreens, EveryPageInBothLanguages)
{
    ASSERT_EQ(runStandIn().exitStatus, 0);
    QTemporaryDir settingsDir;
    QSettings settings(settingsDir.filePath("prefs.ini"), QSettings::IniFormat);
    UILanguagePreference preference(&settings);
    UILanguagePreference::setSharedForTesting(&preference);

    auto store = makeStore();
    waitForIdle(*store);
    ASSERT_FALSE(store->setupNeeded());
    ASSERT_FALSE(store->main().isEmpty() && store->upcoming().isEmpty());

    ShellModel shell(*store, preference, true);
    MainView mainView(*store, preference, true);
    FirstRunViewModel firstRun(*store, preference);
    QQmlApplicationEngine engine;
    configureQmlEngine(engine);
    engine.setInitialProperties({{"shell", QVariant::fromValue(&shell)}, {"mainView", QVariant::fromValue(&mainView)},
                                 {"firstRun", QVariant::fromValue(&firstRun)}});
    engine.load(QUrl("qrc:/qt/qml/Fernwhistle/App/qml/Main.qml"));
    ASSERT_FALSE(engine.rootObjects().isEmpty());
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    ASSERT_NE(window, nullptr);
    window->show();

    const QString dir = buildBundleDir() + "/../screenshots";
    QDir().mkpath(dir);
    const char* names[] = {"today", "courses", "schedule", "activity", "settings"};
    for (const auto language : {UILanguage::Chinese, UILanguage::English}) {
        preference.select(language);
        const QString suffix = language == UILanguage::Chinese ? "zh" : "en";
        for (int page = 0; page < 5; ++page) {
            mainView.frame()->selectPage(page);
            for (const QSize size : {QSize(1040, 800), QSize(700, 500)}) {
                window->resize(size);
                QTest::qWait(30);
                const QImage image = window->grabWindow();
                ASSERT_FALSE(image.isNull());
                const QString name = QStringLiteral("%1/main-%2-%3%4.png")
                                         .arg(dir, names[page], suffix, size.width() == 700 ? "-small" : "");
                EXPECT_TRUE(image.save(name));
            }
        }
    }
    UILanguagePreference::setSharedForTesting(nullptr);
}

} // namespace
} // namespace fw::test
