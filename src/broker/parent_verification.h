#pragma once

namespace fw {

// Returns when the process that started the broker runs the main program of
// the broker's own bundle as the same real user, and the installation is
// consistent (platform/install_identity.h); throws
// VaultFailure{VaultStatus::kAuthFailed} otherwise. Every call repeats every
// test, so a parent that exits and leaves the broker to another process fails
// the next call.
//
// A consistency check, not a sandbox: it cannot stop code that already runs
// as the student, only a program that is not the bundle's own.
void requireParent();

} // namespace fw
