#include "core/service_message_redaction.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

const QString P = QStringLiteral("[已移除敏感内容]");

QString token(int length)
{
    return QStringLiteral("aB3").repeated(length).left(length);
}

TEST(ServiceMessageRedactionTest, RemovesEverySecretWhole)
{
    struct Case {
        QString message;
        QString shown;
    };
    const Case cases[] = {
        {QStringLiteral("Canvas said: 401 Unauthorized"), QStringLiteral("Canvas said: 401 Unauthorized")},
        {QString(), QString()},
        // The key and the rest of its line, before the bearer rule runs.
        {QStringLiteral("Authorization: Bearer 7~abcDEF0123456789"), P},
        {QStringLiteral("line one\nAUTHORIZATION = Basic dXNlcjpwYXNz\nline three"),
         QStringLiteral("line one\n") + P + QStringLiteral("\nline three")},
        // Quoted values with blanks leave nothing of the password behind.
        {QStringLiteral("token=hunter2; password: \"p@ss word\""), P},
        {QStringLiteral("login failed, password: \"p@ss word\""), QStringLiteral("login failed, ") + P},
        {QStringLiteral("{\"user\": \"li\", \"password\": \"p@ss word\"}"), QStringLiteral("{\"user\": \"li\", \"") + P},
        {QStringLiteral("{'api_key' = 'k k k'}"), QStringLiteral("{'") + P},
        {QStringLiteral("sent Bearer \"abc def\" to host"), QStringLiteral("sent ") + P + QStringLiteral(" to host")},
        {QStringLiteral("sent bearer 'abc def to host"), QStringLiteral("sent ") + P},
        {QStringLiteral("sent bearer abc.def.ghi to host"), QStringLiteral("sent ") + P + QStringLiteral(" to host")},
        // Full-width colons and equals signs, Chinese and English keys.
        {QStringLiteral("密码：p@ss word"), P},
        {QStringLiteral("登录失败\n令牌 ： abc"), QStringLiteral("登录失败\n") + P},
        {QStringLiteral("验证码＝123456"), P},
        {QStringLiteral("Password：secret value"), P},
        {QStringLiteral("Set-Cookie: session=abc; Path=/"), P},
        // Addresses go whole, in any letter case of the scheme; what
        // follows a blank stays.
        {QStringLiteral("GET https://canvas.school.edu/api/v1/courses?per_page=50 (503)"),
         QStringLiteral("GET ") + P + QStringLiteral(" (503)")},
        {QStringLiteral("see HTTPS://files.example/x?sig=abc&exp=1 now"), QStringLiteral("see ") + P + QStringLiteral(" now")},
        {QStringLiteral("<Http://a.example/b>"), QStringLiteral("<") + P + QStringLiteral(">")},
        // Token-like runs: 27 stay, 28 go, and a long run goes whole even
        // glued to Chinese text or ending in padding.
        {QStringLiteral("key ") + token(27) + QStringLiteral(" kept"), QStringLiteral("key ") + token(27) + QStringLiteral(" kept")},
        {QStringLiteral("key ") + token(28) + QStringLiteral(" gone"), QStringLiteral("key ") + P + QStringLiteral(" gone")},
        {QStringLiteral("凭据") + token(40) + QStringLiteral("无效"), QStringLiteral("凭据") + P + QStringLiteral("无效")},
        {QStringLiteral("key ") + token(40) + QStringLiteral("== rejected"), QStringLiteral("key ") + P + QStringLiteral(" rejected")},
        {QStringLiteral("key 7~") + token(64) + QStringLiteral(", rejected"), QStringLiteral("key ") + P + QStringLiteral(", rejected")},
        {QStringLiteral("jwt eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjM0NTY3ODkwIn0.dozjgNryP4J3jVmNHl0w5N"),
         QStringLiteral("jwt ") + P},
        // Rule 1 takes the name from TOKEN on, so the assignment rule finds
        // nothing left; no part of the value survives either way.
        {QStringLiteral("export GITHUB_TOKEN=abc"), QStringLiteral("export GITHUB_") + P},
        {QStringLiteral("note\n  MY_COOKIE_JAR=x"), QStringLiteral("note\n") + P},
    };
    for (const Case& c : cases)
        EXPECT_EQ(redactServiceMessage(c.message), c.shown) << c.message.toStdString();
}

TEST(ServiceMessageRedactionTest, KeepsTheFirst8000CharactersAndNoPieceOfACutToken)
{
    const QString words = QStringLiteral("ab ").repeated(4000); // 12,000 characters
    // The cut ends in "ab", which might be the start of a token.
    EXPECT_EQ(redactServiceMessage(words), words.left(7998) + P);

    // Characters, not UTF-16 units: a cluster of a letter and a combining
    // accent count once.
    const QString accented = QStringLiteral("e\u0301 ").repeated(5000);
    const QString shown = redactServiceMessage(accented);
    EXPECT_EQ(shown, accented.left(12000));

    // A token that straddles the cut: the part before the cut is shorter
    // than the token rule's run, but it is still removed.
    const QString straddling = QStringLiteral("x ").repeated(3995) + token(40);
    EXPECT_EQ(redactServiceMessage(straddling), QStringLiteral("x ").repeated(3995) + P);
}

} // namespace
} // namespace fw
