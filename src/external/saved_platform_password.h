#pragma once

// Saved platform sign-ins: the username and password of an external
// platform's own login form, kept only after the student chose to remember
// them, as one record ("kind" "academic_password_v1") in a keychain item
// whose account is the connection's "password_credential_id" ("password."
// followed by a UUID). A record is used only for the connection, origin and
// addresses it was captured for.

#include "core/json_document.h"

#include <QString>

namespace fw {

inline constexpr const char* kSavedPasswordKind = "academic_password_v1";
inline constexpr const char* kPasswordCredentialPrefix = "password.";

// Whether the record may be used for the connection: its kind, explicit
// consent, connection id and login origin match, its login and form
// addresses are https on that origin, and its username (at most 512
// characters) and password (at most 4,096) are not empty.
bool hasPasswordConsent(const Json& record, const Json& connection);

// Whether text is "password." followed by a UUID in its text form.
bool isPasswordCredentialId(const QString& text);

// The connection's saved record, read without ever letting the keychain ask
// the student. Throws ExternalSessionVault::Failure: kParam for a malformed
// credential id (no broker is started), kAuthFailed for a record that may
// not be used for this connection, the broker's status otherwise.
Json readSavedPassword(const Json& connection);

// The argument object of the login-form script. The username and password
// leave the program only in a "fill" payload.
Json loginFillPayload(const Json& connection, const QString& mode, const Json& record);

} // namespace fw
