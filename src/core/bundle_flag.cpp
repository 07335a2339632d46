/*
 * Looks the key up in the bundle's dictionary, keeping no copy.
 */
#include "bundle_flag.h"

#include "core/json_document.h"
#include "platform/bundle.h"

namespace fw {

bool bundleFlag(std::string_view key)
{
    return lenientBoolValue(Bundle::infoDictionary(), key);
}

} // namespace fw
