#include "schedule/colour_blocks.h"

#include <leptonica/allheaders.h>

#include <QRect>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace fw {

namespace {

struct LeptonicaPixDeleter {
    void operator()(PIX* pix) const { pixDestroy(&pix); }
};
struct LeptonicaPixaDeleter {
    void operator()(PIXA* pixa) const { pixaDestroy(&pixa); }
};
struct LeptonicaBoxaDeleter {
    void operator()(BOXA* boxa) const { boxaDestroy(&boxa); }
};
struct LeptonicaBoxDeleter {
    void operator()(BOX* box) const { boxDestroy(&box); }
};
using PixHandle = std::unique_ptr<PIX, LeptonicaPixDeleter>;
using PixaHandle = std::unique_ptr<PIXA, LeptonicaPixaDeleter>;
using BoxaHandle = std::unique_ptr<BOXA, LeptonicaBoxaDeleter>;
using BoxHandle = std::unique_ptr<BOX, LeptonicaBoxDeleter>;

constexpr int colourClassCount = 1 + 512;
constexpr int shadeCount = 1 << 15;

// A pixel's colour class, or 0 when it is too grey or too dark (brightest
// channel under 91) to belong to a coloured block. A colour counts when its
// channels spread by 56 or more, or, for a pale tint whose darkest channel
// is 160 or more, by 24 or more: timetable sites print courses on light
// blue or green blocks whose spread is only 30 to 50, and a mid-tone of
// that spread is still grey while a near-white page tint stays under 24.
// The class is the top three bits of each channel: 512 classes.
std::uint16_t colourKey(int r, int g, int b)
{
    const int high = std::max({r, g, b});
    const int low = std::min({r, g, b});
    const bool saturated = high - low >= 56;
    const bool paleTint = high - low >= 24 && low >= 160;
    if ((!saturated && !paleTint) || high < 91)
        return 0;
    return std::uint16_t(1 + 64 * (r / 32) + 8 * (g / 32) + (b / 32));
}

// The colour with five bits a channel, to find the page's own background.
int shadeOf(int r, int g, int b)
{
    return (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
}

struct ClassExtent {
    std::size_t count = 0;
    int minColumn = std::numeric_limits<int>::max();
    int maxColumn = -1;
    int minRow = std::numeric_limits<int>::max();
    int maxRow = -1;
};

struct FoundRegion {
    // Where the scan first reached it.
    int firstRow = 0;
    int firstColumn = 0;
    QRect pixels;
};

// How thick a drawn line can be and still not separate what lies on either
// side of it: a one-point line of a page rendered for recognition is about
// three pixels, and a screenshot at three device pixels to the point the
// same.
int thinLineWidth(int width, int height)
{
    return std::max(3, std::max(width, height) / 500);
}

// The column of the first set pixel in row 0 of a one-bit mask; 0 if none.
int firstSetColumn(PIX* mask)
{
    const l_uint32* row = pixGetData(mask);
    const int width = int(pixGetWidth(mask));
    for (int column = 0; column < width; ++column) {
        if (GET_DATA_BIT(row, column))
            return column;
    }
    return 0;
}

} // namespace

QList<QRectF> colourBlockRegions(const QImage& image)
{
    QList<QRectF> blocks;
    if (image.isNull())
        return blocks;
    // RGBA bytes with premultiplied alpha: a transparent pixel reads black.
    QImage pixels = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (pixels.isNull())
        return blocks;
    const int width = pixels.width();
    const int height = pixels.height();
    const std::size_t pixelCount = std::size_t(width) * std::size_t(height);
    if (pixelCount > std::numeric_limits<std::uint32_t>::max())
        return blocks;

    std::vector<std::uint16_t> keys(pixelCount);
    std::array<ClassExtent, colourClassCount> extents{};
    std::vector<std::uint32_t> shades(shadeCount, 0);
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* line = pixels.constScanLine(row);
        for (int column = 0; column < width; ++column) {
            const std::uint8_t* p = line + 4 * column;
            const std::uint16_t key = colourKey(p[0], p[1], p[2]);
            keys[std::size_t(row) * width + column] = key;
            ++shades[shadeOf(p[0], p[1], p[2])];
            ClassExtent& extent = extents[key];
            ++extent.count;
            extent.minColumn = std::min(extent.minColumn, column);
            extent.maxColumn = std::max(extent.maxColumn, column);
            extent.minRow = std::min(extent.minRow, row);
            extent.maxRow = std::max(extent.maxRow, row);
        }
    }

    // The pixels a thin line may bridge: drawn ones that belong to no colour
    // class (grid lines, print). The page's own background colour is never
    // one of them, so two blocks of one colour that the page leaves a gap
    // between stay two.
    const int background = int(std::max_element(shades.begin(), shades.end()) - shades.begin());
    const PixHandle drawnGrey(pixCreate(width, height, 1));
    if (!drawnGrey)
        return blocks;
    {
        l_uint32* data = pixGetData(drawnGrey.get());
        const int wordsPerLine = int(pixGetWpl(drawnGrey.get()));
        for (int row = 0; row < height; ++row) {
            const std::uint8_t* line = pixels.constScanLine(row);
            l_uint32* maskLine = data + std::size_t(row) * wordsPerLine;
            for (int column = 0; column < width; ++column) {
                const std::uint8_t* p = line + 4 * column;
                if (keys[std::size_t(row) * width + column] == 0 && shadeOf(p[0], p[1], p[2]) != background)
                    SET_DATA_BIT(maskLine, column);
            }
        }
    }
    pixels = QImage();

    const std::size_t minimumCount = pixelCount / 2500;
    const int minimumWidth = width / 30;
    const int minimumHeight = height / 45;
    const auto wideEnough = [&](const ClassExtent& extent) {
        return extent.maxColumn - extent.minColumn > minimumWidth && extent.maxRow - extent.minRow > minimumHeight;
    };

    // The pixels of each colour class that can hold a block, listed class by
    // class, so each class's mask is drawn from its own pixels only.
    std::array<std::size_t, colourClassCount + 1> offsets{};
    for (int key = 1; key < colourClassCount; ++key)
        offsets[key + 1] = offsets[key] + (wideEnough(extents[key]) ? extents[key].count : 0);
    std::vector<std::uint32_t> classPixels(offsets[colourClassCount]);
    {
        std::array<std::size_t, colourClassCount> next{};
        std::copy(offsets.begin(), offsets.end() - 1, next.begin());
        for (std::size_t index = 0; index < pixelCount; ++index) {
            const std::uint16_t key = keys[index];
            if (key != 0 && wideEnough(extents[key]))
                classPixels[next[key]++] = std::uint32_t(index);
        }
    }
    keys = {};

    const int lineWidth = thinLineWidth(width, height);
    std::vector<FoundRegion> found;
    for (int key = 1; key < colourClassCount; ++key) {
        const ClassExtent& extent = extents[key];
        if (!wideEnough(extent))
            continue;
        const int left = extent.minColumn;
        const int top = extent.minRow;
        const int boxWidth = extent.maxColumn - left + 1;
        const int boxHeight = extent.maxRow - top + 1;
        const PixHandle colour(pixCreate(boxWidth, boxHeight, 1));
        if (!colour)
            continue;
        l_uint32* data = pixGetData(colour.get());
        const int wordsPerLine = int(pixGetWpl(colour.get()));
        for (std::size_t i = offsets[key]; i < offsets[key + 1]; ++i) {
            const int row = int(classPixels[i] / std::uint32_t(width)) - top;
            const int column = int(classPixels[i] % std::uint32_t(width)) - left;
            SET_DATA_BIT(data + std::size_t(row) * wordsPerLine, column);
        }
        // A closing fills every gap narrower than the brick; of what it
        // fills, only drawn grey joins the colour, so a grid line across a
        // tint joins the tint's pieces while a gap of the page does not.
        const BoxHandle box(boxCreate(left, top, boxWidth, boxHeight));
        PixHandle region(pixCloseSafeBrick(nullptr, colour.get(), lineWidth + 1, lineWidth + 1));
        const PixHandle lines(pixClipRectangle(drawnGrey.get(), box.get(), nullptr));
        if (!region || !lines)
            continue;
        pixAnd(region.get(), region.get(), lines.get());
        pixOr(region.get(), region.get(), colour.get());

        PIXA* componentsRaw = nullptr;
        const BoxaHandle boxes(pixConnComp(region.get(), &componentsRaw, 4));
        const PixaHandle components(componentsRaw);
        if (!boxes || !components)
            continue;
        const int count = int(boxaGetCount(boxes.get()));
        for (int i = 0; i < count; ++i) {
            l_int32 x = 0, y = 0, w = 0, h = 0;
            boxaGetBoxGeometry(boxes.get(), i, &x, &y, &w, &h);
            if (w - 1 <= minimumWidth || h - 1 <= minimumHeight)
                continue;
            const PixHandle component(pixaGetPix(components.get(), i, L_CLONE));
            l_int32 componentCount = 0;
            if (!component || pixCountPixels(component.get(), &componentCount, nullptr) != 0
                || std::size_t(componentCount) <= minimumCount)
                continue;
            found.push_back({top + y, left + x + firstSetColumn(component.get()),
                             QRect(left + x, top + y, w, h)});
        }
    }

    std::sort(found.begin(), found.end(), [](const FoundRegion& a, const FoundRegion& b) {
        return a.firstRow != b.firstRow ? a.firstRow < b.firstRow : a.firstColumn < b.firstColumn;
    });
    const double w = width;
    const double h = height;
    for (const FoundRegion& region : found) {
        const QRect& p = region.pixels;
        blocks.append(QRectF(p.left() / w, 1.0 - (p.bottom() + 1) / h, p.width() / w, p.height() / h));
    }
    return blocks;
}

} // namespace fw
