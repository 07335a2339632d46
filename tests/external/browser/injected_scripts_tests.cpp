// The sign-in and session scripts in real views on small HTML fixtures:
// one table of page, address, script and arguments to the expected answer.
#include "browser_test_support.h"

#include "external/browser/web_store.h"
#include "external/platform_hosts.h"
#include "external/platform_rules.h"
#include "external/script_templates.h"

#include <gtest/gtest.h>

using namespace fw;
using namespace fw::test;

namespace {

const QString kLogin = QStringLiteral("https://platform.example/login");

const QString kOrdinaryForm = QStringLiteral(R"(
  <form method="post" action="/session">
    <label for="user">Email</label><input id="user" name="username" type="email">
    <input id="pass" name="password" type="password">
    <button type="submit">Log in</button>
  </form>)");

struct ScriptCase {
    const char* what;
    QString page;
    QString address;
    ScriptTemplate script;
    Json arguments;
    Json expected;
};

Json loginArguments(const char* mode, const char* login = "https://platform.example/login",
                    const char* action = "https://platform.example/session", const char* user = "",
                    const char* secret = "")
{
    return Json{{"expectedOrigin", "https://platform.example"}, {"mode", mode}, {"expectedLogin", login},
                {"expectedAction", action}, {"username", user}, {"secret", secret}};
}

const Json kOrdinary{{"kind", "ordinary_login"},
                     {"login_origin", "https://platform.example"},
                     {"login_url", "https://platform.example/login"},
                     {"action_url", "https://platform.example/session"}};

class InjectedScripts : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(startBrowsing()); }
    void SetUp() override { setPlatformHostsForTesting(&hosts); }
    void TearDown() override { setPlatformHostsForTesting(nullptr); }

    ScriptResult run(WebView& view, const ScriptCase& c)
    {
        const bool functionBody = c.script == ScriptTemplate::LoginForm || c.script == ScriptTemplate::AccessCode;
        const QString text = c.script == ScriptTemplate::SessionCapture ? sessionCaptureScript() : scriptTemplate(c.script);
        return functionBody ? callAndWait(view, text, c.arguments, true) : evaluateAndWait(view, text, true);
    }

    PlatformHosts hosts{{}, {QStringLiteral("practice.example"), QStringLiteral("www.practice.example")}};
};

TEST_F(InjectedScripts, PagesAndArgumentsToAnswers)
{
    const QString twoForms = kOrdinaryForm + kOrdinaryForm;
    const QString twoPasswords = QStringLiteral(R"(<form method="post" action="/session">
        <input id="user" name="username" type="text"><input type="password"><input type="password">
        <button>Log in</button></form>)");
    QString withCheckbox = kOrdinaryForm;
    withCheckbox.replace(QLatin1String("<button"), QLatin1String("<input type=\"checkbox\"> Remember me<button"));
    QString getForm = kOrdinaryForm;
    getForm.replace(QLatin1String("method=\"post\""), QLatin1String("method=\"get\""));
    QString signUp = kOrdinaryForm;
    signUp.replace(QLatin1String("</form>"), QLatin1String("<button type=\"button\">Sign up</button></form>"));
    const QString filled = QStringLiteral("<script>addEventListener('DOMContentLoaded', () => {"
                                          "user.value = 'student@school.example'; pass.value = 'pw-123'; });</script>");
    const QString accessForm = QStringLiteral(R"(<p>Access code required</p>
        <form method="post" action="/courses/5/access"><label for="c">Access code</label><input id="c" type="text">
        <button type="submit">Submit</button></form>)");
    QString scoreButton = accessForm;
    scoreButton.replace(QLatin1String(">Submit<"), QLatin1String(">Submit score<"));
    QString booking = accessForm;
    booking.replace(QLatin1String("/courses/5/access"), QLatin1String("/booking/5"));
    const auto practiceUser = [](const char* extra) {
        return QStringLiteral("<script>localStorage.setItem('firebase:authUser:KEY1:[DEFAULT]', JSON.stringify({"
                              "uid: 'u1', emailVerified: true, isAnonymous: false, apiKey: 'KEY1', appName: '[DEFAULT]',"
                              "email: 'student@school.example', stsTokenManager: {refreshToken: 'r', accessToken: 'a',"
                              "expirationTime: 5}%1}));</script>")
            .arg(QLatin1String(extra));
    };
    const Json capturedSession{{"version", 1},
                               {"origin", "https://practice.example"},
                               {"key", "firebase:authUser:KEY1:[DEFAULT]"},
                               {"value",
                                {{"uid", "u1"},
                                 {"emailVerified", true},
                                 {"isAnonymous", false},
                                 {"apiKey", "KEY1"},
                                 {"appName", "[DEFAULT]"},
                                 {"stsTokenManager", {{"refreshToken", "r"}, {"accessToken", "a"}, {"expirationTime", 5}}}}}};

    const ScriptCase cases[] = {
        {"ordinary login probe", kOrdinaryForm, kLogin, ScriptTemplate::LoginForm, loginArguments("probe"), kOrdinary},
        {"an empty form named forms before the login form",
         QStringLiteral("<form name=forms></form>") + kOrdinaryForm, kLogin, ScriptTemplate::LoginForm,
         loginArguments("probe"), kOrdinary},
        {"two login forms", twoForms, kLogin, ScriptTemplate::LoginForm, loginArguments("probe"),
         Json{{"kind", "unsupported_login"}}},
        {"a form with two passwords is no candidate", twoPasswords, kLogin, ScriptTemplate::LoginForm,
         loginArguments("probe"), Json{{"kind", "none"}}},
        {"remember-me box", withCheckbox, kLogin, ScriptTemplate::LoginForm, loginArguments("probe"),
         Json{{"kind", "unsupported_login"}}},
        {"GET form", getForm, kLogin, ScriptTemplate::LoginForm, loginArguments("probe"),
         Json{{"kind", "unsupported_login"}}},
        {"sign-up button", signUp, kLogin, ScriptTemplate::LoginForm, loginArguments("probe"),
         Json{{"kind", "unsupported_login"}}},
        {"query in the page address", kOrdinaryForm, kLogin + QStringLiteral("?next=1"), ScriptTemplate::LoginForm,
         loginArguments("probe"), Json{{"kind", "unsupported_login"}}},
        {"session expired heading first", QStringLiteral("<h1>Session expired</h1>") + kOrdinaryForm, kLogin,
         ScriptTemplate::LoginForm, loginArguments("probe"), Json{{"kind", "official_launch_required"}}},
        {"another origin", kOrdinaryForm, QStringLiteral("https://elsewhere.example/login"), ScriptTemplate::LoginForm,
         loginArguments("probe"), Json{{"kind", "foreign_origin"}, {"login_present", true}}},
        {"capture with empty fields", kOrdinaryForm, kLogin, ScriptTemplate::LoginForm, loginArguments("capture"),
         Json{{"kind", "empty_fields"}}},
        {"capture", kOrdinaryForm + filled, kLogin, ScriptTemplate::LoginForm, loginArguments("capture"),
         [] {
             Json captured = kOrdinary;
             captured["username"] = "student@school.example";
             captured["password"] = "pw-123";
             return captured;
         }()},
        {"form moved", kOrdinaryForm, kLogin, ScriptTemplate::LoginForm,
         loginArguments("fill", "https://platform.example/login", "https://platform.example/old-session", "u", "p"),
         Json{{"kind", "form_changed"}}},
        {"access code probe", accessForm, QStringLiteral("https://platform.example/courses/5"),
         ScriptTemplate::AccessCode,
         Json{{"origin", "https://platform.example"}, {"code", ""}, {"approvedTarget", ""}},
         "https://platform.example/courses/5/access"},
        {"Submit score is not submit", scoreButton, QStringLiteral("https://platform.example/courses/5"),
         ScriptTemplate::AccessCode,
         Json{{"origin", "https://platform.example"}, {"code", ""}, {"approvedTarget", ""}}, nullptr},
        {"booking path", booking, QStringLiteral("https://platform.example/courses/5"), ScriptTemplate::AccessCode,
         Json{{"origin", "https://platform.example"}, {"code", ""}, {"approvedTarget", ""}}, nullptr},
        {"identity markers read in the writing tab", QStringLiteral("<script>localStorage.setItem("
                                                                    "'fernwhistle-acceptance','inert');sessionStorage"
                                                                    ".setItem('fernwhistle-tab-only','inert');</script>"),
         QStringLiteral("https://identity.example/check"), ScriptTemplate::IdentityMarkerRead, Json::object(), false},
        {"practice session captured, profile dropped", practiceUser(""), QStringLiteral("https://practice.example/c/abc"),
         ScriptTemplate::SessionCapture, Json::object(), capturedSession},
        {"anonymous practice user", practiceUser(", isAnonymous: true"), QStringLiteral("https://practice.example/c/abc"),
         ScriptTemplate::SessionCapture, Json::object(), nullptr},
        {"outside a class page", practiceUser(""), QStringLiteral("https://practice.example/account"),
         ScriptTemplate::SessionCapture, Json::object(), nullptr},
        {"token too long", practiceUser("").replace(QLatin1String("refreshToken: 'r'"),
                                                    QLatin1String("refreshToken: 'r'.repeat(16385)")),
         QStringLiteral("https://practice.example/c/abc"), ScriptTemplate::SessionCapture, Json::object(), nullptr},
        {"a second auth user", practiceUser("") + QStringLiteral("<script>localStorage.setItem("
                                                                 "'firebase:authUser:KEY2:[DEFAULT]','{}');</script>"),
         QStringLiteral("https://practice.example/c/abc"), ScriptTemplate::SessionCapture, Json::object(), nullptr},
    };
    // One view for the table: a web process per case would make it slow.
    // Cases on one origin are ordered so that what one leaves in storage
    // does not decide the next.
    // Each page is read again with named elements that shadow what the
    // scripts read of the document and its forms: the answer stays.
    WebView view(WebStore::ephemeral(), allowEverything());
    for (const ScriptCase& c : cases) {
        for (const bool named : {false, true}) {
            const std::string what = std::string(c.what) + (named ? " (named elements)" : "");
            ASSERT_TRUE(loadFixture(view, named ? withNamedElements(c.page) : c.page, QUrl(c.address))) << what;
            const ScriptResult result = run(view, c);
            EXPECT_TRUE(result.ok) << what << ": " << result.error.toStdString();
            EXPECT_EQ(result.value, c.expected) << what << ": " << result.value.dump();
        }
    }
}

TEST_F(InjectedScripts, FillTypesTheArgumentsAndClicksTheOneButton)
{
    WebView view(WebStore::ephemeral(), allowEverything());
    // The page keeps what its form would send, instead of sending it.
    // A text field: an e-mail field would refuse the hostile value before sending.
    QString form = kOrdinaryForm;
    form.replace(QLatin1String("type=\"email\""), QLatin1String("type=\"text\""));
    // Named elements shadow the form's own properties and methods: the fill
    // still types into the real fields and presses the real button.
    ASSERT_TRUE(loadFixture(view, withNamedElements(form) + QStringLiteral(R"(<script>
        user.form.addEventListener("submit", (e) => {
          e.preventDefault();
          pass.closest("html").setAttribute("data-sent", user.value + "|" + pass.value);
        });</script>)"), QUrl(kLogin)));
    // Quotes and a closing script tag stay text: they are values, not source.
    const char* hostile = "a\"b');</script>";
    const ScriptResult result = callAndWait(
        view, scriptTemplate(ScriptTemplate::LoginForm),
        loginArguments("fill", "https://platform.example/login", "https://platform.example/session", hostile, "pw-9"),
        true);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.value, (Json{{"kind", "login_requested"}}));
    EXPECT_EQ(evaluateAndWait(view, QStringLiteral("user.closest('html').getAttribute('data-sent')")).value,
              std::string(hostile) + "|pw-9");
}

TEST_F(InjectedScripts, RestoreWritesOncePerScriptAndOnlyOnItsOrigin)
{
    const Json practice{{"source_platform", "Mathmatize"}, {"external_course", "abc"}};
    const Json record{{"version", 1},
                      {"origin", "https://practice.example"},
                      {"key", "firebase:authUser:KEY1:[DEFAULT]"},
                      {"value",
                       {{"uid", "u1"}, {"emailVerified", false}, {"isAnonymous", false}, {"apiKey", "KEY1"},
                        {"appName", "[DEFAULT]"},
                        {"stsTokenManager", {{"refreshToken", "r"}, {"accessToken", "a"}, {"expirationTime", 1}}}}}};
    const QUrl page(QStringLiteral("https://practice.example/c/abc"));
    const auto script = sessionRestoreScript(record, page, practice);
    ASSERT_TRUE(script);
    const QString stored = QStringLiteral("localStorage.getItem('firebase:authUser:KEY1:[DEFAULT]')");

    WebView view(WebStore::ephemeral(), allowEverything());
    ASSERT_TRUE(loadFixture(view, QStringLiteral("<p>class</p>"), page));
    ASSERT_TRUE(evaluateAndWait(view, *script, true).ok);
    const ScriptResult written = evaluateAndWait(view, stored);
    ASSERT_TRUE(written.value.is_string());
    EXPECT_EQ(parseJsonValue(QByteArray::fromStdString(written.value.get<std::string>())), record["value"]);
    // The same script in the same tab writes nothing again.
    ASSERT_TRUE(evaluateAndWait(view, QStringLiteral("localStorage.clear(); true")).ok);
    ASSERT_TRUE(evaluateAndWait(view, *script, true).ok);
    EXPECT_EQ(evaluateAndWait(view, stored).value, nullptr);
    // A new script (a new nonce) does.
    ASSERT_TRUE(evaluateAndWait(view, *sessionRestoreScript(record, page, practice), true).ok);
    EXPECT_NE(evaluateAndWait(view, stored).value, nullptr);

    WebView other(WebStore::ephemeral(), allowEverything());
    ASSERT_TRUE(loadFixture(other, QStringLiteral("<p>class</p>"), QUrl(QStringLiteral("https://www.practice.example/c/abc"))));
    ASSERT_TRUE(evaluateAndWait(other, *script, true).ok);
    EXPECT_EQ(evaluateAndWait(other, stored).value, nullptr) << "a payload of another origin does nothing";
}

} // namespace
