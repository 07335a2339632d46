#include "schedule/print_contrast.h"

#include "schedule/ruled_lines.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace fw {

namespace {

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
};

int luminance(const Rgb& colour)
{
    return (299 * colour.r + 587 * colour.g + 114 * colour.b) / 1000;
}

Rgb commonestRgb(const QImage& pixels)
{
    std::vector<std::uint32_t> counts(1 << 15, 0);
    for (int row = 0; row < pixels.height(); ++row) {
        const uchar* line = pixels.constScanLine(row);
        for (int column = 0; column < pixels.width(); ++column) {
            const uchar* p = line + 3 * column;
            ++counts[(p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3)];
        }
    }
    const int shade = int(std::max_element(counts.begin(), counts.end()) - counts.begin());
    std::int64_t r = 0, g = 0, b = 0, n = 0;
    for (int row = 0; row < pixels.height(); ++row) {
        const uchar* line = pixels.constScanLine(row);
        for (int column = 0; column < pixels.width(); ++column) {
            const uchar* p = line + 3 * column;
            if (((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3)) == shade) {
                r += p[0], g += p[1], b += p[2], ++n;
            }
        }
    }
    if (n == 0)
        return {255, 255, 255};
    return {int(r / n), int(g / n), int(b / n)};
}

// The recogniser reads lines of print best when capitals are about this
// many pixels tall; portals print them at 8 to 12.
constexpr double readableLineHeight = 32;
constexpr double largestScale = 4;
// However large a block and however small its print, the picture handed to
// the recogniser stays within this many pixels.
constexpr double largestPreparedPixels = 12'000'000;
// White margin around a block: the recogniser misses print that touches
// the picture's edge.
constexpr int blockMargin = 12;
// Below this distance from the fill nothing is print: JPEG noise, the
// shading of a rounded corner.
constexpr int faintestPrint = 40;

// A block's outermost pixels blend its fill with what lies around it
// (anti-aliasing, JPEG smear) and would read as a rule down its side; a
// page pads its print away from the edge.
constexpr int edgeWidth = 2;

// Each run of ink along a row (or column) at least minimumRun long is a
// drawn line, not print: print breaks between letters.
void clearLongRuns(std::vector<std::uint8_t>& ink, std::vector<std::uint8_t>& grey, int width, int height,
                   bool alongRows, int minimumRun)
{
    const int lines = alongRows ? height : width;
    const int length = alongRows ? width : height;
    const auto at = [&](int line, int position) {
        return alongRows ? std::size_t(line) * width + position : std::size_t(position) * width + line;
    };
    for (int line = 0; line < lines; ++line) {
        int start = -1;
        for (int position = 0; position <= length; ++position) {
            const bool set = position < length && ink[at(line, position)];
            if (set && start < 0)
                start = position;
            if (set || start < 0)
                continue;
            if (position - start >= minimumRun) {
                // The line and the anti-aliased edges beside it.
                for (int side = -1; side <= 1; ++side) {
                    const int beside = line + side;
                    if (beside < 0 || beside >= lines)
                        continue;
                    for (int p = start; p < position; ++p) {
                        if (side == 0 || !ink[at(beside, p)])
                            grey[at(beside, p)] = 255;
                    }
                }
                for (int p = start; p < position; ++p)
                    ink[at(line, p)] = 0;
            }
            start = -1;
        }
    }
}

// The median height of the bands of rows that hold ink: the height of a
// line of print, capitals and descenders. 0 when no row holds any.
int printLineHeight(const std::vector<std::uint8_t>& ink, int width, int height)
{
    std::vector<int> bands;
    int start = -1;
    for (int row = 0; row <= height; ++row) {
        bool any = false;
        for (int column = 0; row < height && column < width && !any; ++column)
            any = ink[std::size_t(row) * width + column] != 0;
        if (any && start < 0)
            start = row;
        if (!any && start >= 0) {
            bands.push_back(row - start);
            start = -1;
        }
    }
    if (bands.empty())
        return 0;
    std::nth_element(bands.begin(), bands.begin() + bands.size() / 2, bands.end());
    return bands[bands.size() / 2];
}

} // namespace

QColor commonestColour(const QImage& rgb888)
{
    const Rgb colour = commonestRgb(rgb888);
    return QColor(colour.r, colour.g, colour.b);
}

QImage timetablePageForRecognition(const QImage& image)
{
    QImage pixels = image.convertToFormat(QImage::Format_RGB888);
    if (pixels.isNull())
        return pixels;
    // A dark theme: the recogniser takes its light print for the ground and
    // the page for print, and reads grid lines as letters.
    if (luminance(commonestRgb(pixels)) < 128)
        pixels.invertPixels();
    // Grid lines the whitening below leaves (coloured or dark ones) make the
    // recogniser's page layout drop the weekday header row between them.
    eraseRuledLines(pixels);
    for (int row = 0; row < pixels.height(); ++row) {
        uchar* line = pixels.scanLine(row);
        for (int column = 0; column < pixels.width(); ++column) {
            uchar* p = line + 3 * column;
            if (std::min({p[0], p[1], p[2]}) >= 160)
                p[0] = p[1] = p[2] = 255;
        }
    }
    return pixels;
}

PreparedBlock blockForRecognition(const QImage& image, const QRect& pixels, const QList<QRect>& inFront)
{
    PreparedBlock block;
    const QRect area = pixels.intersected(image.rect());
    if (area.width() < 2 || area.height() < 2)
        return block;
    QImage crop = image.copy(area).convertToFormat(QImage::Format_RGB888);
    const Rgb fill = commonestRgb(crop);
    if (!inFront.isEmpty()) {
        QPainter painter(&crop);
        for (const QRect& rect : inFront)
            painter.fillRect(rect.translated(-area.topLeft()), QColor(fill.r, fill.g, fill.b));
    }

    const int width = crop.width();
    const int height = crop.height();
    std::vector<std::uint8_t> distance(std::size_t(width) * height);
    std::array<int, 256> histogram{};
    for (int row = 0; row < height; ++row) {
        const uchar* line = crop.constScanLine(row);
        const bool edgeRow = row < edgeWidth || row >= height - edgeWidth;
        for (int column = 0; column < width; ++column) {
            const uchar* p = line + 3 * column;
            const bool edge = edgeRow || column < edgeWidth || column >= width - edgeWidth;
            const int d = edge ? 0
                               : std::max({std::abs(p[0] - fill.r), std::abs(p[1] - fill.g), std::abs(p[2] - fill.b)});
            distance[std::size_t(row) * width + column] = std::uint8_t(d);
            ++histogram[d];
        }
    }
    // The print's own distance from the fill: what the farthest few pixels
    // reach, so that one stray dark pixel does not set it.
    const std::size_t farthestFew = std::max<std::size_t>(4, distance.size() / 500);
    int print = 255;
    for (std::size_t seen = 0; print > 0 && seen + histogram[print] < farthestFew; --print)
        seen += histogram[print];
    if (print < faintestPrint)
        return block;
    const int low = std::max(faintestPrint / 2, print / 4);
    const int high = std::max(low + 1, print * 3 / 4);

    std::vector<std::uint8_t> grey(distance.size());
    std::vector<std::uint8_t> ink(distance.size());
    for (std::size_t i = 0; i < distance.size(); ++i) {
        const int d = std::clamp(int(distance[i]), low, high);
        grey[i] = std::uint8_t(255 - (d - low) * 255 / (high - low));
        ink[i] = distance[i] >= (low + high) / 2;
    }
    clearLongRuns(ink, grey, width, height, true, std::max(12, width / 2));
    clearLongRuns(ink, grey, width, height, false, std::max(12, height / 2));

    // Ink just inside the cleared edge, side by side.
    int sidesWithInk = 0;
    for (int side = 0; side < 4; ++side) {
        bool found = false;
        const bool vertical = side < 2;
        const int length = vertical ? height : width;
        for (int depth = edgeWidth; depth < edgeWidth + 2 && !found; ++depth) {
            const int line = side % 2 == 0 ? depth : (vertical ? width : height) - 1 - depth;
            if (line < 0 || line >= (vertical ? width : height))
                continue;
            for (int p = 0; p < length && !found; ++p)
                found = vertical ? ink[std::size_t(p) * width + line] : ink[std::size_t(line) * width + p];
        }
        sidesWithInk += found ? 1 : 0;
    }
    block.cutsPrint = sidesWithInk >= 2;

    const int lineHeight = printLineHeight(ink, width, height);
    if (lineHeight == 0)
        return block;
    const double scale = std::max(
        1.0, std::min({readableLineHeight / lineHeight, largestScale,
                       std::sqrt(largestPreparedPixels / (double(width) * double(height)))}));

    QImage greyImage(width, height, QImage::Format_Grayscale8);
    for (int row = 0; row < height; ++row)
        std::copy_n(grey.begin() + std::ptrdiff_t(row) * width, width, greyImage.scanLine(row));
    const QImage scaled = greyImage.scaled(int(width * scale + 0.5), int(height * scale + 0.5),
                                           Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    block.image = QImage(scaled.width() + 2 * blockMargin, scaled.height() + 2 * blockMargin,
                         QImage::Format_Grayscale8);
    block.image.fill(255);
    for (int row = 0; row < scaled.height(); ++row)
        std::copy_n(scaled.constScanLine(row), scaled.width(), block.image.scanLine(row + blockMargin) + blockMargin);
    block.scale = scaled.width() / double(width);
    block.origin = QPointF(area.left() - blockMargin / block.scale, area.top() - blockMargin / block.scale);
    block.hasPrint = true;
    return block;
}

} // namespace fw
