#pragma once

#include <cstdint>

namespace fw {

// The broker's error value: a keychain-style status (see VaultStatus).
struct VaultFailure {
    std::int32_t status;
};

} // namespace fw
