/*
 * Guards the use of a saved platform sign-in. Reading starts from the connection's credential id,
 * whose form is checked before the vault is asked, and the record that comes back must then pass
 * the consent check against the same connection. The fill payload is built from a record handed in
 * and does not repeat that check, so callers need one that has passed it.
 */
#include "saved_platform_password.h"

#include "connection_rules.h"
#include "external_session_vault.h"

#include "broker/credential_broker_protocol.h"
#include "core/uuid_text.h"

#include <QTextBoundaryFinder>

namespace fw {
namespace {

constexpr int kMaxUsernameCharacters = 512;
constexpr int kMaxPasswordCharacters = 4096;

// User-perceived characters (grapheme clusters), counted no further than
// one past the limit.
bool atMostCharacters(const QString& text, int limit)
{
    // Counting clusters means a letter followed by a combining accent is one character. Stopping
    // at limit + 1 keeps a very long text from being walked to its end.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1) {
        if (++count > limit)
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
    // The connection's allowed origin is the anchor: the recorded origin must equal it, and the
    // login page and the form's target must each resolve to it. A form that posts to another
    // origin is therefore refused, as is an address that yields no https origin.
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
    return text.startsWith(prefix) && isUUIDText(text.mid(prefix.size()));
}

Json readSavedPassword(const Json& connection)
{
    const QString credentialId = stringValue(connection, "password_credential_id");
    if (!isPasswordCredentialId(credentialId))
        throw ExternalSessionVault::Failure(VaultStatus::kParam);
    Json record = ExternalSessionVault::readVaultItem(credentialId, false);
    // Each failed consent condition ends in the same status, so a caller cannot tell which one it
    // was.
    if (!hasPasswordConsent(record, connection))
        throw ExternalSessionVault::Failure(VaultStatus::kAuthFailed);
    return record;
}

Json loginFillPayload(const Json& connection, const QString& mode, const Json& record)
{
    // The match is exact: with another mode the two secrets are empty strings, while the expected
    // addresses are still filled in.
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
