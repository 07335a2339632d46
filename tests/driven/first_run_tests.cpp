// A fresh install as a student meets it: the first-language chooser, then
// the first-run connection form, whose address and token checks refuse bad
// input with their message, then a connection with the stand-in engine that
// leaves the main view in the chosen language.
#include "support/driven_window.h"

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
    // The token field hides what was typed.
    EXPECT_EQ(find("setupTokenField")->property("echoMode").toInt(), 2 /* TextInput.Password */);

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

INSTANTIATE_TEST_SUITE_P(BothLanguages, FirstRun, ::testing::Values(UILanguage::Chinese, UILanguage::English),
                         [](const auto& info) { return info.param == UILanguage::Chinese ? "Chinese" : "English"; });

} // namespace
} // namespace fw::test
