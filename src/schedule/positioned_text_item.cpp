/*
 * Strict comparisons, as a sort needs: two items with equal or missing coordinates count as
 * equivalent, neither coming first.
 */
#include "schedule/positioned_text_item.h"

namespace fw {

bool textItemOrderByY(const Json& a, const Json& b)
{
    return strictNumberValue(a, "y").value_or(0) > strictNumberValue(b, "y").value_or(0);
}

bool textItemOrderByX(const Json& a, const Json& b)
{
    return strictNumberValue(a, "x").value_or(0) < strictNumberValue(b, "x").value_or(0);
}

} // namespace fw
