// A fresh install as a student meets it: the first-language chooser, then
// the first-run connection form, whose address and token checks refuse bad
// input with their message, then a connection with the stand-in engine that
// leaves the main view in the chosen language.
#include "support/driven_window.h"

#include "app/first_run/first_run_view_model.h"
#include "core/canvas_host.h"

namespace fw::test {
namespace {

class FirstRun : public DrivenWindowTest, public ::testing::WithParamInterface<UILanguage> {
protected:
    bool chinese() const { return GetParam() == UILanguage::Chinese; }

    // Replaces what a field holds with the text, as typing over it does.
    void typeInto(const QString& field, const QString& text)
    {
        click(field);
        pressKey(Qt::Key_A, Qt::ControlModifier);
        pressKey(Qt::Key_Backspace);
        typeText(text);
    }
};

TEST_P(FirstRun, ChooserThenFormChecksThenConnection)
{
    project.writeConfig({{"product_name", "Fernwhistle"}});
    openWindow(std::nullopt);
    ASSERT_TRUE(isShown("firstLanguageView"));
    EXPECT_FALSE(isShown("firstRunScreen"));

    click(chinese() ? "chooseChinese" : "chooseEnglish");
    waitUntil([&] { return isShown("firstRunScreen"); }, "the first-run form");
    EXPECT_TRUE(languagePreference().hasSavedChoice());
    EXPECT_EQ(languagePreference().current(), GetParam());
    EXPECT_FALSE(isShown("firstLanguageView"));

    const QString token = QStringLiteral("7~StandInToken0123456789abcdefABCDEF");
    const QString hostRule = chinese() ? canvasHostRuleMessage() : canvasHostRuleMessageEnglish();
    const QString tokenMissing =
        chinese() ? QStringLiteral("请粘贴 Canvas Access Token。") : QStringLiteral("Paste your own Canvas Access Token.");

    // An address that is not a school's https Canvas host is refused first.
    typeInto("setupAddressField", "http://canvas.school.example");
    typeInto("setupTokenField", token);
    click("setupConnectButton");
    waitUntil([&] { return isShown("setupMessageText"); }, "the address check's message");
    EXPECT_EQ(visibleText("setupMessageText"), hostRule);
    EXPECT_FALSE(store->connecting());

    // A good address without a token: the token check speaks.
    typeInto("setupAddressField", "canvas.school.example");
    typeInto("setupTokenField", "   ");
    click("setupConnectButton");
    waitUntil([&] { return visibleText("setupMessageText") == tokenMissing; }, "the token check's message");
    EXPECT_FALSE(store->connecting());
    // The token field hides what was typed, from screen readers too, which
    // hear it named by its label.
    EXPECT_EQ(find("setupTokenField")->property("echoMode").toInt(), 2 /* TextInput.Password */);
    typeInto("setupTokenField", token);
    QAccessibleInterface* tokenField = accessible(find("setupTokenField"));
    EXPECT_EQ(tokenField->text(QAccessible::Name), parts.firstRun->tokenLabel());
    EXPECT_FALSE(tokenField->text(QAccessible::Name).isEmpty());
    EXPECT_TRUE(tokenField->state().passwordEdit);
    EXPECT_FALSE(tokenField->text(QAccessible::Value).contains(token)) << "the token reaches a screen reader";
    typeInto("setupTokenField", "   ");

    typeInto("setupTokenField", token);
    click("setupConnectButton");
    waitUntil([&] { return !isShown("firstRunScreen") && isShown("sidebar"); }, "the main view after connecting");
    EXPECT_TRUE(isShown("todayPage"));
    EXPECT_EQ(visibleText("sidebarRow-today"), chinese() ? QStringLiteral("今日") : QStringLiteral("Today"));
    EXPECT_FALSE(findShownWithPrefix("fusion-task-").isEmpty()) << "the first sync's tasks show on the Today page";

    const Json config = project.readJson("config.json");
    EXPECT_TRUE(lenientBoolValue(config, "setup_complete"));
    EXPECT_EQ(stringValue(config, "canvas_base_url"), "https://canvas.school.example");
    EXPECT_EQ(project.readFile("secrets/canvas_token"), token.toUtf8());
}

// Return in either field connects, as the connect button does.
TEST_P(FirstRun, ReturnInTheTokenFieldConnects)
{
    project.writeConfig({{"product_name", "Fernwhistle"}});
    openWindow(GetParam());
    waitUntil([&] { return isShown("firstRunScreen"); }, "the first-run form");
    typeInto("setupAddressField", "canvas.school.example");
    typeInto("setupTokenField", QStringLiteral("7~StandInToken0123456789abcdefABCDEF"));
    pressKey(Qt::Key_Return);
    waitUntil([&] { return !isShown("firstRunScreen") && isShown("sidebar"); }, "the main view after connecting");
    EXPECT_EQ(stringValue(project.readJson("config.json"), "canvas_base_url"), "https://canvas.school.example");
}

// A failure the engine reports in its own words is not shown as it came:
// a general sentence, and behind the disclosure the service's text with
// its secrets removed, selectable.
TEST_P(FirstRun, ServiceFailureShownRedactedBehindTheDisclosure)
{
    project.writeConfig({{"product_name", "Fernwhistle"}});
    useStoreScenario({{"beta_support",
                       {{"error", "Canvas 401 at https://canvas.school.example/api/v1/users/self?access_token=7~abc\n"
                                  "password: \"p@ss word\""}}}});
    openWindow(GetParam());
    waitUntil([&] { return isShown("firstRunScreen"); }, "the first-run form");
    typeInto("setupAddressField", "canvas.school.example");
    typeInto("setupTokenField", "7~StandInToken0123456789abcdefABCDEF");
    click("setupConnectButton");

    const QString general = chinese() ? QStringLiteral("连接未完成，请核对学校地址、授权状态和网络。")
                                      : QStringLiteral("Connection did not complete. Check the school address, "
                                                       "authorization status, and network.");
    waitUntil([&] { return isShown("setupMessageText") && visibleText("setupMessageText") == general; },
              "the general sentence for a service failure");
    EXPECT_FALSE(isShown("setupOriginalMessage"));
    EXPECT_FALSE(windowText().contains(QStringLiteral("p@ss")));

    click("setupOriginalMessageDisclosure");
    waitUntil([&] { return isShown("setupOriginalMessage"); }, "the original service message");
    const QString original = visibleText("setupOriginalMessage");
    EXPECT_EQ(original, QStringLiteral("Canvas 401 at [已移除敏感内容]\n[已移除敏感内容]"));
    EXPECT_TRUE(find("setupOriginalMessage")->property("selectByMouse").toBool());
    EXPECT_FALSE(windowText().contains(QStringLiteral("word\"")));
    EXPECT_FALSE(windowText().contains(QStringLiteral("access_token")));
}

// "Connect Canvas with a new Token (keep history)" opens the connection
// screen over a connected app; Cancel (clicked or pressed by a screen
// reader) and Escape bring the app back as it was, on Settings.
TEST_P(FirstRun, ReconnectingCanBeCancelled)
{
    openSyncedWindow(GetParam());
    const Json config = project.readJson(QStringLiteral("config.json"));
    for (const char* way : {"click", "Escape", "screen reader"}) {
        SCOPED_TRACE(way);
        click("sidebarRow-settings");
        waitUntil([&] { return isShown("settingsPage"); }, "the Settings page");
        click("reconnectCanvasButton");
        waitUntil([&] { return isShown("firstRunScreen"); }, "the connection screen");
        QQuickItem* cancel = find("firstRunCancel");
        EXPECT_EQ(visibleText(cancel), chinese() ? QStringLiteral("取消") : QStringLiteral("Cancel"));
        if (QLatin1String(way) == "click")
            click(cancel);
        else if (QLatin1String(way) == "Escape")
            pressKey(Qt::Key_Escape);
        else
            accessibleAction(cancel, QAccessibleActionInterface::pressAction());
        waitUntil([&] { return !isShown("firstRunScreen"); }, "the connection screen to close");
        EXPECT_TRUE(isShown("settingsPage"));
        EXPECT_FALSE(store->setupNeeded());
        EXPECT_EQ(project.readJson(QStringLiteral("config.json")), config);
    }
}

// A first connection has no app to go back to: no Cancel, and Escape
// leaves the screen in place.
TEST_P(FirstRun, AFirstConnectionOffersNoWayBack)
{
    project.writeConfig({{"product_name", "Fernwhistle"}});
    openWindow(GetParam());
    waitUntil([&] { return isShown("firstRunScreen"); }, "the connection screen");
    EXPECT_FALSE(isShown("firstRunCancel"));
    pressKey(Qt::Key_Escape);
    settle();
    EXPECT_TRUE(isShown("firstRunScreen"));
    EXPECT_TRUE(store->setupNeeded());
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, FirstRun, ::testing::Values(UILanguage::Chinese, UILanguage::English),
                         [](const auto& info) { return info.param == UILanguage::Chinese ? "Chinese" : "English"; });

} // namespace
} // namespace fw::test
