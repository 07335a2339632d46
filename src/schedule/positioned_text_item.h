#pragma once

// Positioned text items: one JSON document per token of a timetable page,
// with "text", the normalised centre "x" and "y" (origin at the bottom-left
// corner, y growing upwards), "width", "height", "confidence", "page" and,
// inside a detected weekday grid, "cell", "cell_x", "cell_top" and
// "cell_bottom".

#include "core/json_document.h"

#include <optional>
#include <string_view>

namespace fw {

// a before b when a's "y" is greater (top of the page first); a missing or
// non-numeric "y" counts as 0.
bool textItemOrderByY(const Json& a, const Json& b);
// a before b when a's "x" is smaller; a missing or non-numeric "x" counts as 0.
bool textItemOrderByX(const Json& a, const Json& b);

} // namespace fw
