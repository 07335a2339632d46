#include "saved_platform_password.h"

#include "connection_rules.h"
#include "external_session_vault.h"

#include "broker/credential_broker_protocol.h"

#include <QTextBoundaryFinder>

namespace fw {
namespace {

constexpr int kMaxUsernameCharacters = 512;
constexpr int kMaxPasswordCharacters = 4096;

// User-perceived characters (grapheme clusters), counted no further than
// one past the limit.
bool atMostCharacters(const QString& text, int limit)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1) {
        if (++count > limit)
            return false;
    }
    return true;
}

bool isHex(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// The 8-4-4-4-12 hexadecimal form, in either case.
bool isUuidText(const QString& text)
{
    if (text.size() != 36)
        return false;
    for (int i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != QLatin1Char('-') : !isHex(text[i]))
            return false;
    }
    return true;
}

} // namespace

bool hasPasswordConsent(const Json& record, const Json& connection)
{
    if (stringValue(record, "kind") != QLatin1String(kSavedPasswordKind))
        return false;
    if (!strictBoolValue(member(record, "explicit_consent")))
        return false;
    if (stringValue(record, "source_id") != stringValue(connection, "id"))
        return false;
    const QString loginOrigin = stringValue(record, "login_origin");
    if (loginOrigin != stringValue(connection, "allowed_origin"))
        return false;
    const auto loginURLOrigin = httpsOrigin(stringValue(record, "login_url"));
    if (!loginURLOrigin || *loginURLOrigin != loginOrigin)
        return false;
    const auto actionURLOrigin = httpsOrigin(stringValue(record, "action_url"));
    if (!actionURLOrigin || *actionURLOrigin != loginOrigin)
        return false;
    const QString username = stringValue(record, "username");
    const QString password = stringValue(record, "password");
    if (username.isEmpty() || password.isEmpty())
        return false;
    return atMostCharacters(username, kMaxUsernameCharacters) && atMostCharacters(password, kMaxPasswordCharacters);
}

bool isPasswordCredentialId(const QString& text)
{
    const QLatin1String prefix(kPasswordCredentialPrefix);
    return text.startsWith(prefix) && isUuidText(text.mid(prefix.size()));
}

Json readSavedPassword(const Json& connection)
{
    const QString credentialId = stringValue(connection, "password_credential_id");
    if (!isPasswordCredentialId(credentialId))
        throw ExternalSessionVault::Failure(VaultStatus::kParam);
    Json record = ExternalSessionVault::readVaultItem(credentialId, false);
    if (!hasPasswordConsent(record, connection))
        throw ExternalSessionVault::Failure(VaultStatus::kAuthFailed);
    return record;
}

Json loginFillPayload(const Json& connection, const QString& mode, const Json& record)
{
    const bool fill = mode == QLatin1String("fill");
    return Json{
        {"expectedOrigin", stringValue(connection, "allowed_origin").toStdString()},
        {"mode", mode.toStdString()},
        {"expectedLogin", stringValue(record, "login_url").toStdString()},
        {"expectedAction", stringValue(record, "action_url").toStdString()},
        {"username", fill ? stringValue(record, "username").toStdString() : std::string()},
        {"secret", fill ? stringValue(record, "password").toStdString() : std::string()},
    };
}

} // namespace fw
