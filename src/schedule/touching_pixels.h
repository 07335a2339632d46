#pragma once

// The pixels touching one of a picture stored row by row, side by side or
// corner to corner, the pixel itself among them: the step of every walk
// over a page's marks and fills.

#include <algorithm>

namespace fw {

// Calls visit(x, y) for each pixel of the 3 x 3 square around the pixel at
// `index` (y * width + x) that lies inside the width x height picture.
template <typename Visit>
void forEachTouchingPixel(int index, int width, int height, Visit&& visit)
{
    const int x = index % width;
    const int y = index / width;
    for (int ny = std::max(0, y - 1); ny <= std::min(height - 1, y + 1); ++ny) {
        for (int nx = std::max(0, x - 1); nx <= std::min(width - 1, x + 1); ++nx)
            visit(nx, ny);
    }
}

} // namespace fw
