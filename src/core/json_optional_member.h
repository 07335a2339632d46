#pragma once

#include "core/json_document.h"

#include <QString>
#include <optional>
#include <type_traits>

namespace fw {

// Writes the value under key only when there is one: a record leaves out
// what it does not know rather than writing null.
template <typename T>
void putIfPresent(Json& object, const char* key, const std::optional<T>& value)
{
    if (!value)
        return;
    if constexpr (std::is_same_v<T, QString>)
        object[key] = value->toStdString();
    else
        object[key] = *value;
}

} // namespace fw
