#include "schedule/colour_blocks.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace fw {

namespace {

// Whether a pixel has a colour at all: its channels spread by 56 or more,
// or, for a pale tint whose darkest channel is 160 or more, by 24 or more,
// and its brightest channel is 91 or more. Timetable sites print courses on
// light blue or green blocks whose spread is only 30 to 50; a mid-tone of
// that spread is still grey and a near-white page tint stays under 24.
bool isColoured(int r, int g, int b)
{
    const int high = std::max({r, g, b});
    const int low = std::min({r, g, b});
    const bool saturated = high - low >= 56;
    const bool paleTint = high - low >= 24 && low >= 160;
    return (saturated || paleTint) && high >= 91;
}

// How far, in the largest channel difference, a pixel may lie from its
// region's mean colour. A flat fill saved as JPEG at quality 70 strays by 3
// and by about 8 beside a line or an edge; a light grey line over a pastel
// fill stays more than 20 away, and two fills a timetable tells courses
// apart with are further apart still.
constexpr int fillTolerance = 12;
// A region starts only where the fill is flat: around a pixel, one and two
// pixels away, nothing strays further than this. Edges blurred by
// compression and lines up to four pixels thick, crossing or not, start
// none.
constexpr int flatTolerance = 8;

// Across, along and diagonally: where two lines cross, the pixels along
// both are of the line's colour, the diagonal ones are not.
constexpr std::array<std::pair<int, int>, 16> flatNeighbours{{{1, 0}, {2, 0}, {-1, 0}, {-2, 0}, {0, 1}, {0, 2},
                                                              {0, -1}, {0, -2}, {1, 1}, {2, 2}, {-1, -1}, {-2, -2},
                                                              {1, -1}, {2, -2}, {-1, 1}, {-2, 2}}};
constexpr std::array<std::pair<int, int>, 4> fourNeighbours{{{-1, 0}, {1, 0}, {0, -1}, {0, 1}}};

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
};

Rgb rgbOf(QRgb pixel)
{
    return {qRed(pixel), qGreen(pixel), qBlue(pixel)};
}

int distance(Rgb p, Rgb c)
{
    return std::max({std::abs(p.r - c.r), std::abs(p.g - c.g), std::abs(p.b - c.b)});
}

struct Growth {
    qint64 sumR = 0;
    qint64 sumG = 0;
    qint64 sumB = 0;
    qsizetype count = 0;
    int minColumn = std::numeric_limits<int>::max();
    int maxColumn = -1;
    int minRow = std::numeric_limits<int>::max();
    int maxRow = -1;
    QPoint first;

    Rgb mean() const { return {int(sumR / count), int(sumG / count), int(sumB / count)}; }
    QRect box() const { return QRect(QPoint(minColumn, minRow), QPoint(maxColumn, maxRow)); }
};

// How thick a drawn line can be and still count as a line: a portal's
// lines are up to three pixels at a browser's zoom of 1, where its week
// table is some 900 pixels across, and grow with the zoom as the picture
// does (a 2x screen draws a 2-pixel line with 4); a one-point line of a
// page rendered for recognition is about three pixels. A JPEG keeps colour
// at half the resolution, so a coloured line over a fill of another hue
// blurs two pixels further on either side.
int thinLineGap(int width, int height)
{
    return std::max(3, std::max(width, height) / 300) + 4;
}

class RegionFinder {
public:
    explicit RegionFinder(const QImage& pixels)
        : pixels_(pixels), width_(pixels.width()), height_(pixels.height()),
          labels_(std::size_t(width_) * std::size_t(height_), 0)
    {
    }

    ColourRegions find()
    {
        grow();
        takeInBlurredEdges();
        keepRegions();
        linkAcrossThinLines();
        return std::move(result_);
    }

private:
    Rgb pixel(int column, int row) const
    {
        return rgbOf(reinterpret_cast<const QRgb*>(pixels_.constScanLine(row))[column]);
    }
    std::int32_t& label(int column, int row) { return labels_[std::size_t(row) * width_ + column]; }

    bool isFlat(int column, int row) const
    {
        const Rgb centre = pixel(column, row);
        for (const auto& [dx, dy] : flatNeighbours) {
            const int x = column + dx;
            const int y = row + dy;
            if (x < 0 || y < 0 || x >= width_ || y >= height_ || distance(pixel(x, y), centre) > flatTolerance)
                return false;
        }
        return true;
    }

    // Every region grows breadth-first from a flat coloured pixel over the
    // 4-connected pixels close to its mean colour so far, with an explicit
    // queue: a picture of millions of pixels never recurses.
    void grow()
    {
        std::vector<std::uint32_t> queue;
        for (int row = 0; row < height_; ++row) {
            for (int column = 0; column < width_; ++column) {
                if (label(column, row) != 0)
                    continue;
                const Rgb p = pixel(column, row);
                if (!isColoured(p.r, p.g, p.b) || !isFlat(column, row))
                    continue;
                const std::int32_t id = std::int32_t(growths_.size()) + 1;
                Growth growth;
                growth.first = QPoint(column, row);
                queue.clear();
                const auto take = [&](int x, int y) {
                    const Rgb q = pixel(x, y);
                    label(x, y) = id;
                    queue.push_back(std::uint32_t(std::size_t(y) * width_ + x));
                    growth.sumR += q.r;
                    growth.sumG += q.g;
                    growth.sumB += q.b;
                    ++growth.count;
                };
                take(column, row);
                Rgb mean = growth.mean();
                for (std::size_t head = 0; head < queue.size(); ++head) {
                    const int x = int(queue[head] % std::uint32_t(width_));
                    const int y = int(queue[head] / std::uint32_t(width_));
                    growth.minColumn = std::min(growth.minColumn, x);
                    growth.maxColumn = std::max(growth.maxColumn, x);
                    growth.minRow = std::min(growth.minRow, y);
                    growth.maxRow = std::max(growth.maxRow, y);
                    if (y < growth.first.y() || (y == growth.first.y() && x < growth.first.x()))
                        growth.first = QPoint(x, y);
                    // A large region's mean hardly moves: dividing at every
                    // pixel would cost more than the growth itself.
                    if (growth.count < 256 || head % 256 == 0)
                        mean = growth.mean();
                    for (const auto& [dx, dy] : fourNeighbours) {
                        const int nx = x + dx;
                        const int ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= width_ || ny >= height_ || label(nx, ny) != 0)
                            continue;
                        if (distance(pixel(nx, ny), mean) <= fillTolerance)
                            take(nx, ny);
                    }
                }
                growths_.push_back(growth);
            }
        }
    }

    // A compressed or anti-aliased edge blends a fill with what lies beyond
    // it, over up to two pixels where a JPEG keeps colour at half the
    // resolution. A pixel just outside a region (or its edge so far) whose
    // colour lies between the region's and the pixel's beyond it, noise
    // aside, and nearer the region's, is the region's blurred edge: the
    // region's box takes it in, so a block's box is where the block was
    // drawn. A thin line of its own colour between a pale fill and the page
    // is no blend and stays out. Edge pixels are marked with the region's
    // label negated and belong to no region, so they join nothing.
    void takeInBlurredEdges()
    {
        std::vector<Rgb> means;
        means.reserve(growths_.size());
        for (const Growth& growth : growths_)
            means.push_back(growth.mean());
        for (int depth = 0; depth < 2; ++depth) {
            std::vector<std::pair<std::uint32_t, std::int32_t>> edge;
            for (int row = 0; row < height_; ++row) {
                for (int column = 0; column < width_; ++column) {
                    if (label(column, row) != 0)
                        continue;
                    if (const std::int32_t id = blurredEdgeOf(column, row, means))
                        edge.emplace_back(std::uint32_t(std::size_t(row) * width_ + column), id);
                }
            }
            for (const auto& [index, id] : edge) {
                const int column = int(index % std::uint32_t(width_));
                const int row = int(index / std::uint32_t(width_));
                labels_[index] = -id;
                Growth& growth = growths_[std::size_t(id - 1)];
                growth.minColumn = std::min(growth.minColumn, column);
                growth.maxColumn = std::max(growth.maxColumn, column);
                growth.minRow = std::min(growth.minRow, row);
                growth.maxRow = std::max(growth.maxRow, row);
            }
        }
    }

    // The region whose blurred edge the unlabelled pixel is, or 0.
    std::int32_t blurredEdgeOf(int column, int row, const std::vector<Rgb>& means) const
    {
        const Rgb p = pixel(column, row);
        for (const auto& [dx, dy] : fourNeighbours) {
            const int inside = column + dx;
            const int insideRow = row + dy;
            const int beyond = column - dx;
            const int beyondRow = row - dy;
            if (inside < 0 || insideRow < 0 || inside >= width_ || insideRow >= height_ || beyond < 0
                || beyondRow < 0 || beyond >= width_ || beyondRow >= height_)
                continue;
            const std::int32_t id = std::abs(labels_[std::size_t(insideRow) * width_ + inside]);
            if (id == 0)
                continue;
            const Rgb& fill = means[std::size_t(id - 1)];
            const Rgb outside = pixel(beyond, beyondRow);
            const int toFill = distance(p, fill);
            const int toOutside = distance(p, outside);
            if (toFill < toOutside && toFill + toOutside <= distance(fill, outside) + 2 * fillTolerance)
                return id;
        }
        return 0;
    }

    // A region counts when its mean colour is a colour, one pixel's noise
    // aside, and it is a block or a long strip of one.
    void keepRegions()
    {
        result_.pictureSize = QSize(width_, height_);
        std::vector<std::int32_t> kept;
        for (std::size_t i = 0; i < growths_.size(); ++i) {
            const Growth& growth = growths_[i];
            const Rgb mean = growth.mean();
            const QRect box = growth.box();
            const bool isLong = box.width() - 1 > width_ / 30 || box.height() - 1 > height_ / 45;
            if (isColoured(mean.r, mean.g, mean.b)
                && (isLong || hasBlockSize(box, growth.count, result_.pictureSize)))
                kept.push_back(std::int32_t(i));
        }
        std::sort(kept.begin(), kept.end(), [&](std::int32_t a, std::int32_t b) {
            const QPoint& p = growths_[a].first;
            const QPoint& q = growths_[b].first;
            return p.y() != q.y() ? p.y() < q.y() : p.x() < q.x();
        });
        indexOfLabel_.assign(growths_.size() + 1, -1);
        for (std::size_t index = 0; index < kept.size(); ++index) {
            const Growth& growth = growths_[kept[index]];
            indexOfLabel_[kept[index] + 1] = std::int32_t(index);
            result_.regions.append({growth.box(), growth.count, growth.first});
            means_.push_back(growth.mean());
        }
    }

    // From each pixel at a region's right or lower edge, look across at most
    // a thin line's width of pixels that belong to no region kept (a grey,
    // white or thin coloured line, compression blur); a kept region of the
    // same colour there is separated from this one by a line. A region of
    // another colour ends the look: a block is no line.
    void linkAcrossThinLines()
    {
        const int gap = thinLineGap(width_, height_);
        std::unordered_map<std::uint64_t, int> runs;
        const auto look = [&](std::int32_t from, int column, int row, int dx, int dy) {
            for (int step = 1; step <= gap + 1; ++step) {
                const int x = column + dx * step;
                const int y = row + dy * step;
                if (x >= width_ || y >= height_)
                    return;
                const std::int32_t other = regionAt(x, y);
                if (other == from)
                    return;
                if (other < 0)
                    continue;
                if (similar(from, other)) {
                    const auto [a, b] = std::minmax(from, other);
                    ++runs[std::uint64_t(a) << 32 | std::uint32_t(b)];
                }
                return;
            }
        };
        for (int row = 0; row < height_; ++row) {
            for (int column = 0; column < width_; ++column) {
                const std::int32_t from = regionAt(column, row);
                if (from < 0)
                    continue;
                if (column + 1 < width_ && regionAt(column + 1, row) != from)
                    look(from, column, row, 1, 0);
                if (row + 1 < height_ && regionAt(column, row + 1) != from)
                    look(from, column, row, 0, 1);
            }
        }
        // A line runs along the edges it separates; a few pixels of two corners
        // that nearly meet are no such line.
        const int shortestRun = std::max(2, std::min(width_ / 30, height_ / 45));
        for (const auto& [pair, run] : runs) {
            if (run >= shortestRun)
                result_.thinLines.append({qsizetype(pair >> 32), qsizetype(pair & 0xFFFFFFFFu)});
        }
        std::sort(result_.thinLines.begin(), result_.thinLines.end(), [](const ThinLineLink& a, const ThinLineLink& b) {
            return a.first != b.first ? a.first < b.first : a.second < b.second;
        });
    }

    // The kept region a pixel belongs to, -1 for none (a blurred edge
    // included).
    std::int32_t regionAt(int column, int row) const
    {
        const std::int32_t id = labels_[std::size_t(row) * width_ + column];
        return id > 0 ? indexOfLabel_[std::size_t(id)] : -1;
    }

    bool similar(std::int32_t a, std::int32_t b) const
    {
        const Rgb& p = means_[a];
        const Rgb& q = means_[b];
        return std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)}) <= fillTolerance;
    }

    const QImage& pixels_;
    const int width_;
    const int height_;
    // 0 for no region, 1 + the region's index in growths_ for its pixels,
    // and that negated for its blurred edge.
    std::vector<std::int32_t> labels_;
    std::vector<Growth> growths_;
    // A label's index among the kept regions, -1 when not kept.
    std::vector<std::int32_t> indexOfLabel_;
    std::vector<Rgb> means_;
    ColourRegions result_;
};

} // namespace

bool hasBlockSize(const QRect& pixels, qsizetype pixelCount, QSize pictureSize)
{
    const qint64 area = qint64(pictureSize.width()) * pictureSize.height();
    return pixels.width() - 1 > pictureSize.width() / 30 && pixels.height() - 1 > pictureSize.height() / 45
        && pixelCount > area / 2500;
}

QRectF fractionOfPicture(const QRect& pixels, QSize pictureSize)
{
    const double w = pictureSize.width();
    const double h = pictureSize.height();
    return QRectF(pixels.left() / w, 1.0 - (pixels.bottom() + 1) / h, pixels.width() / w, pixels.height() / h);
}

ColourRegions findColourRegions(const QImage& image)
{
    if (image.isNull())
        return {};
    // Premultiplied alpha: a transparent pixel reads black. A picture
    // decoded without alpha is read as it is, without a copy.
    const QImage pixels = image.format() == QImage::Format_RGB32
        ? image
        : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (pixels.isNull())
        return {};
    const std::size_t pixelCount = std::size_t(pixels.width()) * std::size_t(pixels.height());
    if (pixelCount >= std::numeric_limits<std::uint32_t>::max())
        return {};
    return RegionFinder(pixels).find();
}

QList<QRectF> colourBlockRegions(const QImage& image)
{
    const ColourRegions found = findColourRegions(image);
    QList<QRectF> blocks;
    for (const ColourRegion& region : found.regions) {
        if (hasBlockSize(region.pixels, region.pixelCount, found.pictureSize))
            blocks.append(fractionOfPicture(region.pixels, found.pictureSize));
    }
    return blocks;
}

} // namespace fw
