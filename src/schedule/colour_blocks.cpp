#include "schedule/colour_blocks.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <vector>

namespace fw {

namespace {

// A pixel's colour class, or 0 when it is too grey or too dark (brightest
// channel under 91) to belong to a coloured block. A colour counts when its
// channels spread by 56 or more, or, for a pale tint whose darkest channel
// is 160 or more, by 24 or more: timetable sites print courses on light
// blue or green blocks whose spread is only 30 to 50, and a mid-tone of
// that spread is still grey while a near-white page tint stays under 24.
// The class is the top three bits of each channel: 512 classes.
bool saturated(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return std::max({r, g, b}) - std::min({r, g, b}) >= 56;
}

std::uint16_t colourKey(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    const int high = std::max({r, g, b});
    const int low = std::min({r, g, b});
    const bool paleTint = high - low >= 24 && low >= 160;
    if ((!saturated(r, g, b) && !paleTint) || high < 91)
        return 0;
    return std::uint16_t(1 + 64 * (r / 32) + 8 * (g / 32) + (b / 32));
}

} // namespace

QList<ColourBlock> colourBlocks(const QImage& image)
{
    QList<ColourBlock> blocks;
    if (image.isNull())
        return blocks;
    // RGBA bytes with premultiplied alpha: a transparent pixel reads black.
    const QImage pixels = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (pixels.isNull())
        return blocks;
    const int width = pixels.width();
    const int height = pixels.height();

    std::vector<std::uint16_t> keys(std::size_t(width) * std::size_t(height));
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* line = pixels.constScanLine(row);
        for (int column = 0; column < width; ++column) {
            const std::uint8_t* p = line + 4 * column;
            keys[std::size_t(row) * width + column] = colourKey(p[0], p[1], p[2]);
        }
    }

    const long long minimumCount = (static_cast<long long>(width) * height) / 2500;
    const int minimumWidth = width / 30;
    const int minimumHeight = height / 45;
    std::deque<std::size_t> queue;

    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const std::size_t first = std::size_t(row) * width + column;
            const std::uint16_t key = keys[first];
            if (key == 0)
                continue;
            // Breadth-first with an explicit queue: a block of a large
            // rendering has millions of pixels, too deep for recursion.
            keys[first] = 0;
            queue.assign(1, first);
            long long count = 0;
            bool pale = true;
            int minColumn = column, maxColumn = column, minRow = row, maxRow = row;
            while (!queue.empty()) {
                const std::size_t index = queue.front();
                queue.pop_front();
                ++count;
                const int y = int(index / width);
                const int x = int(index % width);
                minColumn = std::min(minColumn, x);
                maxColumn = std::max(maxColumn, x);
                minRow = std::min(minRow, y);
                maxRow = std::max(maxRow, y);
                const std::uint8_t* p = pixels.constScanLine(y) + 4 * x;
                pale = pale && !saturated(p[0], p[1], p[2]);
                const auto visit = [&](int nx, int ny) {
                    if (nx < 0 || ny < 0 || nx >= width || ny >= height)
                        return;
                    const std::size_t neighbour = std::size_t(ny) * width + nx;
                    if (keys[neighbour] == key) {
                        keys[neighbour] = 0;
                        queue.push_back(neighbour);
                    }
                };
                visit(x - 1, y);
                visit(x + 1, y);
                visit(x, y - 1);
                visit(x, y + 1);
            }
            if (maxColumn - minColumn > minimumWidth && maxRow - minRow > minimumHeight && count > minimumCount) {
                const double w = width;
                const double h = height;
                blocks.append({QRectF(minColumn / w, 1.0 - (maxRow + 1) / h, (maxColumn - minColumn + 1) / w,
                                      (maxRow - minRow + 1) / h),
                               pale});
            }
        }
    }
    return blocks;
}

QList<QRectF> colourBlockRegions(const QImage& image)
{
    QList<QRectF> regions;
    for (const ColourBlock& block : colourBlocks(image))
        regions.append(block.region);
    return regions;
}

} // namespace fw
