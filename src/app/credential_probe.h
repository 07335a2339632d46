#pragma once

#include "program_arguments.h"

#include <optional>

namespace fw {

// The isolated checks of the saved sign-in machinery, for acceptance runs:
// "--password-vault-probe <write|read|delete>", "--signing-probe
// <write|read|delete>" and "--credential-audit". Each goes through the broker
// client, never lets the keychain ask the student, prints one compact JSON
// line and returns the exit status; nothing when no probe applies. No probe
// prints a stored value, a username or a password.
std::optional<int> runCredentialProbe(const ProgramArguments& arguments);

} // namespace fw
