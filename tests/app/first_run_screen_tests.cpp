// The first-run screen in a window, as the main window hosts it: the fields
// bind both ways, the token field hides its text, and pictures of the screen
// in both languages at the window's default and minimum sizes are left in
// the build folder for review.
#include "first_run_fixture.h"

#include "../core/temp_bundle.h"
#include "app/first_run/first_run_view_model.h"
#include "app/qml_engine_setup.h"
#include "core/ui_language_preference.h"
#include "platform/bundle.h"
#include "support/test_paths.h"

#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

// A static QML plugin takes part only if the executable names it, so without this line the import
// of Fernwhistle.App in kHost finds no module.
Q_IMPORT_QML_PLUGIN(Fernwhistle_AppPlugin)

namespace fw {
namespace {

using test::FirstRunTest;
using test::TempBundle;

// The main window's frame around the screen.
constexpr const char* kHost = R"(
import QtQuick
import QtQuick.Controls
import Fernwhistle.App
ApplicationWindow {
    id: window
    required property FirstRunViewModel model
    width: 1040
    height: 800
    visible: true
    FirstRunScreen { anchors.fill: parent; model: window.model }
}
)";

// Adds to the shared fixture a temporary bundle, a QML engine and the windows made with it. A test
// calls makeModel() once and passes the result to show(); a second makeModel() call would destroy
// the model that earlier windows still bind to.
class FirstRunScreenTest : public FirstRunTest {
protected:
    // The style has to be chosen before any Qt Quick Controls type is loaded and cannot change
    // afterwards, so it is set once for the suite instead of in SetUp().
    static void SetUpTestSuite() { QQuickStyle::setStyle(QStringLiteral("Fusion")); }

    void SetUp() override
    {
        FirstRunTest::SetUp();
        QFile icon(test::buildBundleDir() + QStringLiteral("/Resources/FernwhistleTransparent.png"));
        // A failure here leaves store null. GoogleTest skips the test body after a fatal failure
        // in SetUp(), so makeModel() never dereferences it.
        ASSERT_TRUE(icon.open(QIODevice::ReadOnly));
        const QByteArray iconBytes = icon.readAll();
        bundle = std::make_unique<TempBundle>(Json{{"FernwhistleStudentFacing", true},
                                                   {"CFBundleShortVersionString", "0.9.2"},
                                                   {"CFBundleVersion", "118"}});
        bundle->writeResource(QStringLiteral("FernwhistleTransparent.png"), iconBytes);
        store = makeStore();
        configureQmlEngine(engine);
    }

    // The view model lives in the fixture, so it outlasts the windows that
    // bind to it.
    FirstRunViewModel& makeModel()
    {
        model = std::make_unique<FirstRunViewModel>(*store, preference);
        return *model;
    }

    // The returned pointer is borrowed: the fixture's windows list owns the window until the test
    // ends. It is null when the QML fails to load, which is only an EXPECT here, so callers assert
    // on it before use.
    QQuickWindow* show(FirstRunViewModel& model)
    {
        QQmlComponent component(&engine);
        // Nothing is read from this URL. It names the inline text in error messages and is the
        // base for relative paths.
        component.setData(kHost, QUrl(QStringLiteral("qrc:/tests/FirstRunHost.qml")));
        // The host declares model as a required property, so it has to be supplied during
        // creation; setting it on the finished object would be too late.
        QObject* object = component.createWithInitialProperties({{QStringLiteral("model"), QVariant::fromValue(&model)}});
        EXPECT_TRUE(object) << component.errorString().toStdString();
        auto* window = qobject_cast<QQuickWindow*>(object);
        if (window)
            windows.emplace_back(window);
        return window;
    }

    // The text field with the placeholder, anywhere under the item.
    static QQuickItem* findField(QQuickItem* item, const QString& placeholder)
    {
        // The control's C++ class has no public header, so it is recognised by class name, which
        // also matches the styled types derived from it. Placeholders change with the language, so
        // pass the model's current one.
        if (item->inherits("QQuickTextField") && item->property("placeholderText").toString() == placeholder)
            return item;
        for (QQuickItem* child : item->childItems()) {
            if (QQuickItem* found = findField(child, placeholder))
                return found;
        }
        return nullptr;
    }

    void save(QQuickWindow* window, const QSize& size, const QString& name)
    {
        window->resize(size);
        // Gives the event loop time to apply the new size and lay the screen out again before the
        // picture is taken.
        QTest::qWait(80);
        const QImage image = window->grabWindow();
        ASSERT_FALSE(image.isNull());
        // The grabbed image is in device pixels while the size is in logical ones: at a ratio of
        // 2, 700 by 500 has to give 1400 by 1000.
        EXPECT_EQ(image.size(), size * window->devicePixelRatio());
        const QString dir = test::buildBundleDir() + QStringLiteral("/../screenshots");
        QDir().mkpath(dir);
        EXPECT_TRUE(image.save(dir + QLatin1Char('/') + name));
    }

    // Members are destroyed from the last to the first: the windows go before the engine that made
    // them, then the model, and only then the preference and store it refers to. Keep this order
    // when adding members.
    std::unique_ptr<TempBundle> bundle;
    std::unique_ptr<WhistleStore> store;
    UILanguagePreference preference{nullptr};
    std::unique_ptr<FirstRunViewModel> model;
    QQmlEngine engine;
    std::vector<std::unique_ptr<QQuickWindow>> windows;
};

TEST_F(FirstRunScreenTest, FieldsBindBothWaysAndTheTokenStaysHidden)
{
    FirstRunViewModel& model = makeModel();
    QQuickWindow* window = show(model);
    ASSERT_NE(window, nullptr);
    QTest::qWait(20);
    QQuickItem* address = findField(window->contentItem(), model.addressPlaceholder());
    QQuickItem* token = findField(window->contentItem(), model.tokenPlaceholder());
    ASSERT_NE(address, nullptr);
    ASSERT_NE(token, nullptr);
    EXPECT_EQ(token->property("echoMode").toInt(), 2) << "TextInput.Password";

    store->setSetupURL(QStringLiteral("canvas.school.example"));
    // Read without returning to the event loop, so the change has to travel from store to model to
    // field synchronously.
    EXPECT_EQ(address->property("text").toString(), QStringLiteral("canvas.school.example"));

    // Typing goes to the store.
    token->forceActiveFocus();
    // Key clicks go to the window and reach whichever item has focus, hence the forced focus just
    // before.
    for (const char key : {'a', 'b', 'c'})
        QTest::keyClick(window, key);
    EXPECT_EQ(store->setupToken(), QStringLiteral("abc"));
    EXPECT_NE(token->property("displayText").toString(), QStringLiteral("abc"));

    store->setConnecting(true);
    EXPECT_FALSE(address->isEnabled());
    EXPECT_FALSE(token->isEnabled());
    store->setConnecting(false);
    EXPECT_TRUE(token->isEnabled());
    // Guards the back() call below, which is undefined on an empty log.
    ASSERT_FALSE(firstValueLog->empty());
    EXPECT_TRUE(firstValueLog->back().flag) << "showing the screen tells the usage store";
}

TEST_F(FirstRunScreenTest, RendersScreenshotsInBothLanguagesAndSizes)
{
    FirstRunViewModel& model = makeModel();
    QQuickWindow* window = show(model);
    ASSERT_NE(window, nullptr);
    for (const auto language : {UILanguage::Chinese, UILanguage::English}) {
        preference.select(language);
        const QString tag = language == UILanguage::Chinese ? QStringLiteral("zh") : QStringLiteral("en");
        save(window, QSize(1040, 800), QStringLiteral("first-run-%1.png").arg(tag));
        save(window, QSize(700, 500), QStringLiteral("first-run-%1-small.png").arg(tag));
    }

    // A refused connection with a service's own message, and a connection
    // under way, at the minimum size.
    store->setSetupURL(QStringLiteral("https://canvas.school.example"));
    store->setSetupToken(QStringLiteral("token"));
    store->setSetupMessage(QStringLiteral("HTTP 502 Bad Gateway from canvas.school.example (upstream timeout)"));
    // The loop above ended on English, so this picture needs no further language choice.
    save(window, QSize(1040, 800), QStringLiteral("first-run-en-message.png"));
    store->setSetupMessage(std::nullopt);
    store->setConnecting(true);
    store->setSetupStage(QStringLiteral("正在读取课程与任务"));
    preference.select(UILanguage::Chinese);
    save(window, QSize(1040, 800), QStringLiteral("first-run-zh-connecting.png"));
    store->setConnecting(false);
}

TEST_F(FirstRunScreenTest, RendersTheInternalTestVariant)
{
    // Replaces the info from SetUp() before the model and window exist, so the first picture
    // already shows the variant without the student-facing flag.
    bundle->setInfo(Json::object());
    FirstRunViewModel& model = makeModel();
    ASSERT_FALSE(model.studentFacing());
    QQuickWindow* window = show(model);
    ASSERT_NE(window, nullptr);
    // No language has been selected yet; a new preference starts in Chinese, which the file name
    // relies on.
    save(window, QSize(1040, 800), QStringLiteral("first-run-internal-zh.png"));
    preference.select(UILanguage::English);
    save(window, QSize(700, 500), QStringLiteral("first-run-internal-en-small.png"));
}

} // namespace
} // namespace fw
