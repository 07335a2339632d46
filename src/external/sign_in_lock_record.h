#pragma once

// What a sign-in writes into the login lock file while it holds it: the
// connection and the credential the engine was asked to begin. A process
// that quits, crashes or is killed before the engine has answered the
// sign-in's last step leaves the record behind, so the next start knows
// which sign-in to cancel; a sign-in that ends clears it.
//
// Only a regular file is read or written, through the locked descriptor,
// and a record that is too long or not one this program wrote reads as
// none.

#include <QString>

#include <optional>

namespace fw {

struct SignInLockRecord {
    QString id;
    QString credentialID;
};

// Replaces the file's content with the record; false when it could not.
bool writeSignInLockRecord(int fd, const SignInLockRecord& record);
// Empties the file.
void clearSignInLockRecord(int fd);
// The record in the file, or nothing (empty, damaged, too long, not a file).
std::optional<SignInLockRecord> readSignInLockRecord(int fd);

} // namespace fw
