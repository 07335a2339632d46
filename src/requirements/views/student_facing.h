#pragma once

// Whether this is the student build ("FernwhistleStudentFacing" in the
// bundle's Info.plist), read afresh at each call so a changed bundle is seen
// at once; tests pin it without touching a bundle.

#include <optional>

namespace fw {

bool isStudentFacingBuild();

// Pins the answer for tests; nothing returns to reading the bundle.
void setStudentFacingBuildForTesting(std::optional<bool> value);

} // namespace fw
