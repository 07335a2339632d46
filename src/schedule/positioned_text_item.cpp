#include "schedule/positioned_text_item.h"

namespace fw {

std::optional<double> numberValue(const Json& item, std::string_view key)
{
    const Json* value = member(item, key);
    if (!value || !value->is_number())
        return std::nullopt;
    return value->get<double>();
}

bool textItemOrderByY(const Json& a, const Json& b)
{
    return numberValue(a, "y").value_or(0) > numberValue(b, "y").value_or(0);
}

bool textItemOrderByX(const Json& a, const Json& b)
{
    return numberValue(a, "x").value_or(0) < numberValue(b, "x").value_or(0);
}

} // namespace fw
