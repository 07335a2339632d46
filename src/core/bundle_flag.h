#pragma once

#include <string_view>

namespace fw {

// A Boolean of the bundle's Info.plist, read afresh on every call (so a test
// or an updated bundle is seen at once) and converted by the lenient Boolean
// rule of the JSON helpers; false when absent or not convertible.
bool bundleFlag(std::string_view key);

} // namespace fw
