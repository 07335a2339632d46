// The first-run screen's view model: its texts in both languages and both
// variants, the connect button's label, the message view, the field
// bindings and the actions.
#include "first_run_fixture.h"

#include "../core/temp_bundle.h"
#include "app/first_run/canvas_connection.h"
#include "app/first_run/connection_message.h"
#include "app/first_run/first_run_view_model.h"
#include "app/first_run/setup_messages.h"
#include "core/canvas_host.h"
#include "core/ui_language_preference.h"

#include <QSignalSpy>

namespace fw {
namespace {

using test::FirstRunTest;
using test::TempBundle;

// Tests the view model without a window or QML engine. Each test builds its own model on the stack
// from the store and preference here, so the model is gone before the members it refers to are
// destroyed.
class FirstRunViewModelTest : public FirstRunTest {
protected:
    void SetUp() override
    {
        FirstRunTest::SetUp();
        store = makeStore();
    }

    void setLanguage(UILanguage language) { preference.select(language); }

    UILanguagePreference preference{nullptr};
    std::unique_ptr<WhistleStore> store;
};

// The label is chosen in a fixed order: while connecting it is the stage, otherwise "Try again" if
// there is a message, otherwise "Connect and sync".
TEST_F(FirstRunViewModelTest, ConnectLabelFollowsTheConnectionInBothLanguages)
{
    struct Case {
        bool connecting;
        QString stage;
        std::optional<QString> message;
        QString chinese;
        QString english;
    };
    // Stages are set as Chinese sentences, and the known ones are translated for English. A stage
    // outside that set, such as "Step 3 of 5", is not shown as it is: both languages fall back to
    // the general connecting text, as they do for an empty stage.
    const Case cases[] = {
        {false, QString(), std::nullopt, QStringLiteral("连接并同步"), QStringLiteral("Connect and sync")},
        {false, QString(), QStringLiteral("任何提示"), QStringLiteral("重新尝试"), QStringLiteral("Try again")},
        {true, QStringLiteral("正在验证 Canvas 连接"), std::nullopt, QStringLiteral("正在验证 Canvas 连接"),
         QStringLiteral("Verifying the Canvas connection")},
        {true, QStringLiteral("正在读取课程"), std::nullopt, QStringLiteral("正在读取课程"), QStringLiteral("Reading courses")},
        {true, QStringLiteral("正在读取课程与任务"), std::nullopt, QStringLiteral("正在读取课程与任务"),
         QStringLiteral("Reading courses and tasks")},
        {true, QStringLiteral("正在整理任务"), std::nullopt, QStringLiteral("正在整理任务"), QStringLiteral("Organizing tasks")},
        {true, QStringLiteral("正在完成首次同步"), std::nullopt, QStringLiteral("正在完成首次同步"),
         QStringLiteral("Completing the initial sync")},
        {true, QStringLiteral("Step 3 of 5"), std::nullopt, QStringLiteral("连接处理中…"), QStringLiteral("Connecting…")},
        {true, QString(), std::nullopt, QStringLiteral("连接处理中…"), QStringLiteral("Connecting…")},
        // While connecting the stage wins over a message.
        {true, QStringLiteral("正在读取课程"), QStringLiteral("任何提示"), QStringLiteral("正在读取课程"),
         QStringLiteral("Reading courses")},
    };
    // One model serves all cases, so the label also has to follow changes made after construction.
    FirstRunViewModel model(*store, preference);
    for (const Case& c : cases) {
        // All three store values are set for each case, including the empty ones, so nothing
        // remains from the case before.
        store->setConnecting(c.connecting);
        store->setSetupStage(c.stage);
        store->setSetupMessage(c.message);
        // Selected anew each time because the previous case left the preference on English.
        setLanguage(UILanguage::Chinese);
        EXPECT_EQ(model.connectLabel(), c.chinese);
        EXPECT_EQ(model.connecting(), c.connecting);
        setLanguage(UILanguage::English);
        EXPECT_EQ(model.connectLabel(), c.english);
    }
    store->setConnecting(false);
}

// A message is known only if it equals one of the fixed sentences exactly. Known ones are
// translated and have no original to disclose; any other is replaced by a general sentence, with
// its redacted text available separately.
TEST_F(FirstRunViewModelTest, KnownMessagesAreTranslatedAndOthersShownRedactedBehindADisclosure)
{
    struct Case {
        QString message;
        QString english;
        // No value means the message is known and the disclosure has to be absent; a value is the
        // exact redacted text expected behind it.
        std::optional<QString> original;
    };
    const QString generic = QStringLiteral("Connection did not complete. Check the school address, authorization "
                                           "status, and network.");
    // In the last row the whole URL goes, query included, and so does the whole password pair with
    // the blank inside its quotes. The words "401 at" and the line break stay, so two lines come
    // out as two lines.
    const Case cases[] = {
        {canvasHostRuleMessage(), QStringLiteral("Enter your school's Canvas HTTPS domain, for example canvas.example.edu."),
         std::nullopt},
        {QString::fromUtf8(setup::kTokenMissingMessage), QStringLiteral("Paste your own Canvas Access Token."), std::nullopt},
        {QString::fromUtf8(setup::kConnectionFailedMessage),
         QStringLiteral("Could not connect to Canvas. Check the address and Access Token, then try again."), std::nullopt},
        {QString::fromUtf8(setup::kLaunchFailedMessage),
         QStringLiteral("Could not start the connection. Reopen Fernwhistle and try again."), std::nullopt},
        {QStringLiteral("Canvas 地址或 Token 无效。"), QStringLiteral("The Canvas address or Token is invalid."), std::nullopt},
        {QStringLiteral("网络连接失败，请稍后重试。"), QStringLiteral("Network connection failed. Try again later."), std::nullopt},
        {QStringLiteral("HTTP 503 Service Unavailable"), generic, QStringLiteral("HTTP 503 Service Unavailable")},
        // A known sentence with a trailing blank is a service message.
        {QString::fromUtf8(setup::kTokenMissingMessage) + QLatin1Char(' '), generic,
         QString::fromUtf8(setup::kTokenMissingMessage) + QLatin1Char(' ')},
        // The original is shown only redacted.
        {QStringLiteral("401 at https://canvas.example.edu/api?access_token=abc\npassword: \"p@ss word\""), generic,
         QStringLiteral("401 at [已移除敏感内容]\n[已移除敏感内容]")},
    };
    FirstRunViewModel model(*store, preference);
    for (const Case& c : cases) {
        store->setSetupMessage(c.message);
        setLanguage(UILanguage::Chinese);
        ASSERT_TRUE(model.hasMessage());
        // Known messages are Chinese sentences already, so in Chinese they appear unchanged. Only
        // unknown ones are swapped for the general sentence.
        EXPECT_EQ(model.messageText(),
                  c.original ? QStringLiteral("连接未完成，请核对学校地址、授权状态和网络。") : c.message);
        setLanguage(UILanguage::English);
        EXPECT_EQ(model.messageText(), c.english);
        EXPECT_EQ(model.hasOriginalMessage(), c.original.has_value());
        // For a known message the original has to be an empty string, matching
        // hasOriginalMessage() being false.
        EXPECT_EQ(model.originalMessage(), c.original.value_or(QString()));
    }
    // Still in English here, as the last pass of the loop left it.
    EXPECT_EQ(model.originalMessageLabel(), QStringLiteral("View original service message"));
    store->setSetupMessage(std::nullopt);
    EXPECT_FALSE(model.hasMessage());
    // Without a message the text has to be empty, not the general sentence used for unknown ones.
    EXPECT_TRUE(model.messageText().isEmpty());
}

TEST_F(FirstRunViewModelTest, StudentFacingTextsInBothLanguages)
{
    // Declared before the model so that the bundle outlives it.
    TempBundle bundle(Json{{"FernwhistleStudentFacing", true}, {"CFBundleShortVersionString", "1.2"},
                           {"CFBundleVersion", "34"}});
    FirstRunViewModel model(*store, preference);
    ASSERT_TRUE(model.studentFacing());
    // A new preference starts in Chinese, so these texts are checked before any language is
    // selected.
    EXPECT_EQ(model.title(), QStringLiteral("连接你的课程"));
    EXPECT_EQ(model.subtitle(), QStringLiteral("课程、任务和重要截止，一处查看。"));
    EXPECT_EQ(model.addressLabel(), QStringLiteral("学校 Canvas 地址"));
    EXPECT_EQ(model.tokenPlaceholder(), QStringLiteral("仅输入你自己的 Access Token"));
    EXPECT_EQ(model.helpLinkLabel(), QStringLiteral("连接方式与限制"));
    // The label joins the short version and the build number. Chinese uses full-width parentheses
    // with no blank before them, while the English label below uses plain ones after a blank.
    EXPECT_EQ(model.versionLabel(), QStringLiteral("Fernwhistle 1.2（34）· Beta"));
    EXPECT_EQ(model.feedbackLabel(), QStringLiteral("反馈问题"));

    // Created only after the Chinese checks, so it counts the language switch alone. One switch
    // has to give exactly one signal, which stands for all the texts together.
    QSignalSpy texts(&model, &FirstRunViewModel::textsChanged);
    setLanguage(UILanguage::English);
    EXPECT_EQ(texts.count(), 1);
    EXPECT_EQ(model.title(), QStringLiteral("Connect your courses"));
    EXPECT_EQ(model.subtitle(), QStringLiteral("Courses, tasks, and important deadlines in one place."));
    EXPECT_EQ(model.addressLabel(), QStringLiteral("School Canvas address"));
    EXPECT_EQ(model.tokenPlaceholder(), QStringLiteral("Enter only your own Access Token"));
    EXPECT_EQ(model.helpLinkLabel(), QStringLiteral("Connection methods and limits"));
    // Only the opening of the longer notes is fixed here, so their later sentences can be reworded
    // without touching this test.
    EXPECT_TRUE(model.tokenNote().startsWith(QStringLiteral("Enter it only in the secure field on this computer.")));
    EXPECT_TRUE(model.footerNote().startsWith(QStringLiteral("The first connection reads courses and tasks")));
    EXPECT_EQ(model.versionLabel(), QStringLiteral("Fernwhistle 1.2 (34) · Beta"));
    EXPECT_EQ(model.feedbackLabel(), QStringLiteral("Share feedback"));
    // The same in both languages.
    EXPECT_EQ(model.tokenLabel(), QStringLiteral("Access Token"));
    EXPECT_EQ(model.addressPlaceholder(), QStringLiteral("https://canvas.example.edu"));
}

// Leaving the flag out of the bundle's info is enough to select the internal variant; it need not
// be set to false.
TEST_F(FirstRunViewModelTest, InternalTestVariantWithoutTheFlag)
{
    TempBundle bundle(Json{{"CFBundleVersion", "34"}});
    FirstRunViewModel model(*store, preference);
    ASSERT_FALSE(model.studentFacing());
    EXPECT_EQ(model.title(), QStringLiteral("连接你的 Canvas"));
    // The blank at the end is part of the expected text, and the English subtitle has it too.
    EXPECT_EQ(model.subtitle(), QStringLiteral("课程、任务与提醒，都在这里。 "));
    EXPECT_TRUE(model.notice().startsWith(QStringLiteral("Internal Test · 非正式发布。")));
    EXPECT_EQ(model.addressLabel(), QStringLiteral("Canvas 地址"));
    EXPECT_EQ(model.helpLinkLabel(), QStringLiteral("如何获取 Canvas Token？"));
    EXPECT_EQ(model.footerNote(), QStringLiteral("Token 仅保存在这台电脑，用于连接你填写的 Canvas。\n"
                                                 "首次连接可能需要一分钟，请保持网络连接。"));
    // With no short version in the info the label ends in RC. The build number 34 is present but
    // does not appear in this variant.
    EXPECT_EQ(model.versionLabel(), QStringLiteral("Fernwhistle Internal Test · RC"));
    setLanguage(UILanguage::English);
    EXPECT_EQ(model.subtitle(), QStringLiteral("Courses, tasks, and reminders in one place. "));
    EXPECT_EQ(model.tokenPlaceholder(), QStringLiteral("Paste your own Access Token"));
    EXPECT_EQ(model.helpLinkLabel(), QStringLiteral("How do I get a Canvas Token?"));
    EXPECT_EQ(model.versionLabel(), QStringLiteral("Fernwhistle Internal Test · RC"));
    bundle.setInfo(Json{{"CFBundleShortVersionString", "2.0"}});
    // The same model has to show the new version, so the label cannot be a copy taken at
    // construction.
    EXPECT_EQ(model.versionLabel(), QStringLiteral("Fernwhistle Internal Test · 2.0"));
}

TEST_F(FirstRunViewModelTest, FieldsAreTheStoresAndEditingKeepsTheMessage)
{
    FirstRunViewModel model(*store, preference);
    QSignalSpy url(&model, &FirstRunViewModel::setupURLChanged);
    QSignalSpy progress(&model, &FirstRunViewModel::progressChanged);
    // The address is checked before anything is sent, so an empty one leaves a message in the
    // store at once.
    connectCanvas(*store); // empty address: rejected with a message
    ASSERT_TRUE(model.hasMessage());
    // A lower bound, because one rejection may change several values and signal for each.
    EXPECT_GE(progress.count(), 1);
    EXPECT_EQ(model.connectLabel(), QStringLiteral("重新尝试"));

    model.setSetupURL(QStringLiteral("canvas.school.example"));
    model.setSetupToken(QStringLiteral("secret-token"));
    EXPECT_EQ(store->setupURL(), QStringLiteral("canvas.school.example"));
    EXPECT_EQ(store->setupToken(), QStringLiteral("secret-token"));
    // Setting the token as well must not announce a change of address, so the count stays at one.
    EXPECT_EQ(url.count(), 1);
    EXPECT_TRUE(model.hasMessage()) << "editing does not clear the message";
    store->setSetupURL(QStringLiteral("other.school.example"));
    EXPECT_EQ(model.setupURL(), QStringLiteral("other.school.example"));
    // The second signal comes from a change made directly on the store, which shows that the model
    // reports edits from either side.
    EXPECT_EQ(url.count(), 2);
}

TEST_F(FirstRunViewModelTest, ActionsReachTheirHandlers)
{
    FirstRunViewModel model(*store, preference);
    int help = 0;
    int feedback = 0;
    // Help and feedback are callbacks supplied from outside; the model only calls them. These
    // capture local counters by reference, so they must not be called after the test returns.
    model.help = [&help] { ++help; };
    model.feedback = [&feedback] { ++feedback; };
    model.openHelp();
    model.shareFeedback();
    EXPECT_EQ(help, 1);
    EXPECT_EQ(feedback, 1);

    const size_t before = firstValueLog->size(); // the store's own start counts too
    model.screenShown();
    // Counts relative to the size taken just before, and asserts so that back() below reads the
    // entry screenShown() added.
    ASSERT_EQ(firstValueLog->size(), before + 1);
    EXPECT_FALSE(firstValueLog->back().existingProfile);
    EXPECT_TRUE(firstValueLog->back().flag);
    // Exact equality works because the entry has to carry the time of the fixture's clock, not the
    // system's.
    EXPECT_EQ(firstValueLog->back().time, clock.now());

    model.setSetupURL(QStringLiteral("canvas.school.example"));
    // The address set above passes its check, so the missing token is what stops the attempt. With
    // the address left empty, the address rule's message would be expected instead.
    model.connectToCanvas(); // no token
    EXPECT_EQ(store->setupMessage(), std::optional<QString>(QString::fromUtf8(setup::kTokenMissingMessage)));
}

} // namespace
} // namespace fw
