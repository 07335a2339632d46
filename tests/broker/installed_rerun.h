#pragma once

// Tests that reach the real keyring through the credential broker. The
// broker answers only its own bundle's main program, so such a test runs
// itself once more from a copy of this test program installed as a
// bundle's main program, on a private Secret Service, with the vault
// pointed at that bundle's broker; the copy does the work and the test
// passes when the copy's run passes.
//
// The copy must point the vault at installedBroker() itself: the test main
// points the bundle at the build tree, whose main program the copy is not,
// so the vault's own check refuses every exchange with errSecAuthFailed
// (-25293) before the keyring is reached; a test process that asks the
// broker directly is refused the same way by the broker's parent check.
//
//     TEST_F(Suite, Name)
//     {
//         if (!fw::test::runsInInstallation())
//             return fw::test::rerunInInstallation();
//         ... the work, against the real keyring ...
//     }

#include <QString>

namespace fw::test {

// Whether this process is such a copy.
bool runsInInstallation();

// The broker of the bundle this copy runs from; empty outside a copy.
QString installedBroker();

// Runs the current test in a copy; skips the test when no private Secret
// Service can be started here. Fails the test when the copy's run fails,
// skips, or runs anything but this one test.
void rerunInInstallation();

} // namespace fw::test
