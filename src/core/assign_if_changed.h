#pragma once

#include <utility>

namespace fw {

// Stores `value` in `member` only when it differs, and says whether it did,
// so a property setter emits its change signal only for a real change.
template <typename T, typename U>
bool assignIfChanged(T& member, U&& value)
{
    if (member == value)
        return false;
    member = std::forward<U>(value);
    return true;
}

} // namespace fw
