#pragma once

// Whether this build runs under the address sanitizer. The sanitizer maps
// terabytes of shadow memory at start, so no address-space limit fits a
// sanitized child, and tests that look at a process's own memory read it
// differently.
#if defined(__SANITIZE_ADDRESS__)
#define FW_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FW_ADDRESS_SANITIZER 1
#endif
#endif

namespace fw {

#ifdef FW_ADDRESS_SANITIZER
inline constexpr bool addressSanitized = true;
#else
inline constexpr bool addressSanitized = false;
#endif

} // namespace fw
