// Saved platform sign-in records: the consent rule, reading a connection's
// record through the broker client, and the login-form payload.
#include "fake_broker.h"

#include "external/connection_rules.h"
#include "external/saved_platform_password.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using fw::Json;
using fw::test::FakeBroker;
using fw::test::statusOf;

const std::string kOrigin = "https://webwork.school.test";
// The accepted form is the lower-case prefix "password." and a bare UUID; the malformed ids
// further down each break one part of it.
const std::string kCredentialId = "password.0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0";

// Pairs with record(): the id equals its source_id and the allowed origin equals its login_origin.
// The consent rule compares both pairs, so change the two helpers together.
Json connection()
{
    return Json{{"id", "conn-1"}, {"allowed_origin", kOrigin}, {"password_credential_id", kCredentialId}};
}

// Passes the consent rule as it stands, which lets each refused case below be put down to the
// change it makes.
Json record()
{
    return Json{{"kind", "academic_password_v1"}, {"source_id", "conn-1"}, {"explicit_consent", true},
                {"login_origin", kOrigin}, {"login_url", kOrigin + "/login"}, {"action_url", kOrigin + "/session"},
                {"username", "student"}, {"password", "hunter2"}, {"created_at", "2026-09-14T09:00:00Z"},
                {"last_used_at", nullptr}};
}

// Needed because the std::string fill constructor repeats a single byte only. An e with a
// combining accent takes three bytes and two code points, so 512 of them make 1536 bytes and 1024
// code points. The rule accepts them, so its limit of 512 counts neither of those but whole
// characters as read.
std::string repeated(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

TEST(SavedPlatformPasswordTest, ConsentRuleChecksEveryField)
{
    struct Case {
        const char* name;
        // Receives the connection too, since the port case has to change both sides alike.
        std::function<void(Json& record, Json& connection)> change;
        bool consent;
    };
    const std::vector<Case> cases = {
        {"as captured", [](Json&, Json&) {}, true},
        {"another kind", [](Json& r, Json&) { r["kind"] = "academic_password_v2"; }, false},
        {"consent as text", [](Json& r, Json&) { r["explicit_consent"] = "true"; }, false},
        {"no consent", [](Json& r, Json&) { r.erase("explicit_consent"); }, false},
        {"another connection", [](Json& r, Json&) { r["source_id"] = "conn-2"; }, false},
        {"another origin", [](Json& r, Json&) { r["login_origin"] = "https://other.test"; }, false},
        {"http login page", [](Json& r, Json&) { r["login_url"] = "http://webwork.school.test/login"; }, false},
        {"credentials in the form address",
         [](Json& r, Json&) { r["action_url"] = "https://u:p@webwork.school.test/session"; }, false},
        {"origin with port 443 written out",
         [](Json& r, Json& c) {
             // Both sides are changed to the same text, so a plain comparison would succeed. The
             // refusal shows that the origin must also be in normal form, which leaves out port
             // 443.
             r["login_origin"] = kOrigin + ":443";
             c["allowed_origin"] = kOrigin + ":443";
         },
         false},
        {"empty username", [](Json& r, Json&) { r["username"] = ""; }, false},
        {"no password", [](Json& r, Json&) { r.erase("password"); }, false},
        {"512-character username", [](Json& r, Json&) { r["username"] = std::string(512, 'u'); }, true},
        {"513-character username", [](Json& r, Json&) { r["username"] = std::string(513, 'u'); }, false},
        {"512 accented characters in 1024 code points",
         [](Json& r, Json&) { r["username"] = repeated("e\u0301", 512); }, true},
        {"4096-character password", [](Json& r, Json&) { r["password"] = std::string(4096, 'p'); }, true},
        {"4097-character password", [](Json& r, Json&) { r["password"] = std::string(4097, 'p'); }, false},
    };
    for (const Case& c : cases) {
        // Fresh copies for each case keep one change from leaking into the next.
        Json r = record();
        Json conn = connection();
        c.change(r, conn);
        EXPECT_EQ(fw::hasPasswordConsent(r, conn), c.consent) << c.name;
    }
}

TEST(SavedPlatformPasswordTest, MalformedCredentialIdsNeverReachTheBroker)
{
    // The script leaves a marker file as soon as it runs, so the missing file at the end proves
    // that no id started the broker.
    FakeBroker broker("touch \"$DIR/started\"\nprintf '%s' '{\"ok\":true,\"value\":{}}'");
    // In turn: empty, no UUID, a capital in the prefix, braces around the UUID, and another
    // prefix.
    for (const std::string& id : std::vector<std::string>{"", "password.not-a-uuid",
                                 "Password.0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0",
                                 "password.{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}",
                                 "xxnwgrwu.81124428-5181-7499-1598-414869927652"}) {
        Json conn = connection();
        conn["password_credential_id"] = id;
        EXPECT_EQ(statusOf([&] { fw::readSavedPassword(conn); }), -50) << id;
    }
    EXPECT_FALSE(QFile::exists(broker.path("started")));
    // The same UUID as in the last refused id, so there the prefix alone was the reason.
    EXPECT_TRUE(fw::isPasswordCredentialId("password.81124428-5181-7499-1598-414869927652"));
}

TEST(SavedPlatformPasswordTest, RecordIsReturnedOnlyForItsOwnConnection)
{
    const QString reply = QString::fromStdString(Json{{"ok", true}, {"value", record()}}.dump());
    // Saves the request from standard input for the checks below, then prints the reply. The reply
    // stands inside single quotes in the shell, so record() must not contain one.
    FakeBroker broker("cat > \"$DIR/request\"\nprintf '%s' '" + reply + "'");
    EXPECT_EQ(fw::readSavedPassword(connection()), record());
    // Never lets the keychain ask the student.
    const Json sent = Json::parse(broker.read("request").toStdString());
    EXPECT_EQ(sent["account"], kCredentialId);
    EXPECT_EQ(sent["allow_interaction"], false);

    // The credential id stays the same and the broker answers with success again. The error
    // therefore comes from checking the record's source_id, "conn-1", against this connection.
    Json other = connection();
    other["id"] = "conn-2";
    EXPECT_EQ(statusOf([&] { fw::readSavedPassword(other); }), -25293);
}

// The broker's own status must reach the caller unchanged, not be replaced by the one for a record
// without consent.
TEST(SavedPlatformPasswordTest, BrokerFailuresPassThrough)
{
    FakeBroker broker(R"(printf '%s' '{"ok":false,"status":-25308}')");
    EXPECT_EQ(statusOf([] { fw::readSavedPassword(connection()); }), -25308);
}

TEST(SavedPlatformPasswordTest, OnlyAFillPayloadCarriesTheSignIn)
{
    const Json fill = fw::loginFillPayload(connection(), "fill", record());
    EXPECT_EQ(fill, Json({{"expectedOrigin", kOrigin}, {"mode", "fill"}, {"expectedLogin", kOrigin + "/login"},
                          {"expectedAction", kOrigin + "/session"}, {"username", "student"}, {"secret", "hunter2"}}));
    // The full record is passed in on purpose: the mode alone must keep the name and password out
    // of the payload.
    for (const char* mode : {"probe", "capture"}) {
        const Json payload = fw::loginFillPayload(connection(), mode, record());
        EXPECT_EQ(payload["username"], "") << mode;
        EXPECT_EQ(payload["secret"], "") << mode;
        // Six keys, as in the fill payload, so the two values are blanked and not dropped.
        EXPECT_EQ(payload.size(), 6u);
    }
    // Capturing happens before any record exists, so an empty object must give a blank address and
    // not an error.
    EXPECT_EQ(fw::loginFillPayload(connection(), "capture", Json::object())["expectedLogin"], "");
}

TEST(ConnectionRulesTest, HttpsOriginIsNormalised)
{
    // Host case, port 443, path and query are normalised away, while port 8443 stays because it
    // makes a different origin. An upper-case scheme or a user name is refused, not repaired.
    const std::vector<std::pair<std::optional<QString>, std::optional<QString>>> cases = {
        {"https://WebWork.School.TEST:443/login?x=1", "https://webwork.school.test"},
        {"https://webwork.school.test:8443/a", "https://webwork.school.test:8443"},
        {"https://webwork.school.test", "https://webwork.school.test"},
        {"HTTPS://webwork.school.test/", std::nullopt},
        {"http://webwork.school.test/", std::nullopt},
        {"https://user@webwork.school.test/", std::nullopt},
        {"https://user:pw@webwork.school.test/", std::nullopt},
        {"https:///path-only", std::nullopt},
        {"not an address", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [address, origin] : cases)
        EXPECT_EQ(fw::httpsOrigin(address), origin) << address.value_or("(none)").toStdString();
}

} // namespace
