#include "schedule/paper_tones.h"

#include "schedule/touching_pixels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace fw {

namespace {

// Tiles under 3 mm wide at 300 dots per inch: small enough to follow a
// shadow, a band 5 mm high or a row of a table, large enough to hold paper
// between the lines of small print.
constexpr int paperTileSide = 32;
// Evenness is judged over 31 x 5 pixels: wider than the strokes of a
// slide's bold title (14 pixels as slides are drawn) and than the gaps
// between letters, yet low enough to fit in the margin of a band that is
// hardly higher than its heading.
constexpr int evennessRadiusAcross = 15;
constexpr int evennessRadiusDown = 2;
// A tile with fewer even pixels than one in ten lies in dense print or a
// picture; it takes the paper bordering it, within this many pixels of its
// edges (past the margin of a band's heading), or where nothing there is
// even either, the paper of the tiles around it.
constexpr int leastEvenShare = 10;
constexpr int borderReach = 16;
// Tiles this close in tone are one paper (a shadow, a dim corner, the
// grain); further apart they are two fills meeting.
constexpr float fillStep = 20;
// A group of this many tiles or fewer, unlike all around it, is the
// inside of a large bold letter.
constexpr int largestLetterTiles = 4;
// A line of pixels along a fill's edge, this close to a fill's tone and
// spread no further, lies in that fill (its pixels twice as far, for the
// grain); one this far inside the step between two fills is the blend at
// their edge.
constexpr float sameFillReach = 12;
constexpr float blendMargin = 4;
// Where fills meet, a pixel's paper is that of the nearest even pixel along
// its row or column within this many pixels (past the margin of a band's
// heading to the heading's middle), else its tile's.
constexpr int nearestEvenReach = paperTileSide;

int medianOf(const std::array<std::uint32_t, 256>& counts, std::uint32_t total)
{
    std::uint32_t seen = 0;
    for (int tone = 0; tone < 256; ++tone) {
        seen += counts[std::size_t(tone)];
        if (2 * seen >= total)
            return tone;
    }
    return 255;
}

// The commonest tone give or take the grain: the middle of the most
// crowded run of nine tones, then the median of the tones in reach of it.
// Where a tile holds the edge of a fill, its even pixels lie in two
// crowds, and this is one of them, never a tone between.
int peakOf(const std::array<std::uint32_t, 256>& counts)
{
    constexpr int halfRun = 4;
    std::uint32_t run = 0;
    for (int tone = 0; tone <= 2 * halfRun; ++tone)
        run += counts[std::size_t(tone)];
    std::uint32_t mostCrowded = run;
    int middle = halfRun;
    for (int tone = halfRun + 1; tone + halfRun < 256; ++tone) {
        run += counts[std::size_t(tone + halfRun)] - counts[std::size_t(tone - halfRun - 1)];
        if (run > mostCrowded) {
            mostCrowded = run;
            middle = tone;
        }
    }
    std::array<std::uint32_t, 256> near{};
    std::uint32_t total = 0;
    for (int tone = std::max(0, middle - 2 * halfRun); tone <= std::min(255, middle + 2 * halfRun); ++tone) {
        near[std::size_t(tone)] = counts[std::size_t(tone)];
        total += counts[std::size_t(tone)];
    }
    return medianOf(near, total);
}

float medianOf(std::vector<float> values)
{
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// The standard deviation of the tones in the window reaching radiusAcross
// pixels to each side of each pixel and radiusDown above and below it,
// clipped at the edges, rounded down to whole tones (at most 255), by
// running sums down the columns and across rows.
QImage windowSpreads(const QImage& grey, int radiusAcross, int radiusDown)
{
    const int radius = radiusDown;
    const int width = grey.width();
    const int height = grey.height();
    QImage spreads(grey.size(), QImage::Format_Grayscale8);
    std::vector<std::uint32_t> sums(static_cast<std::size_t>(width), 0);
    std::vector<std::uint32_t> squares(static_cast<std::size_t>(width), 0);
    const auto addRow = [&](int y) {
        const uchar* line = grey.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            sums[std::size_t(x)] += line[x];
            squares[std::size_t(x)] += std::uint32_t(line[x]) * line[x];
        }
    };
    const auto removeRow = [&](int y) {
        const uchar* line = grey.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            sums[std::size_t(x)] -= line[x];
            squares[std::size_t(x)] -= std::uint32_t(line[x]) * line[x];
        }
    };
    for (int y = 0; y < std::min(radius, height); ++y)
        addRow(y);
    for (int y = 0; y < height; ++y) {
        if (y + radius < height)
            addRow(y + radius);
        if (y - radius - 1 >= 0)
            removeRow(y - radius - 1);
        const int rows = std::min(height - 1, y + radius) - std::max(0, y - radius) + 1;
        std::uint64_t sum = 0;
        std::uint64_t square = 0;
        for (int x = 0; x < std::min(radiusAcross, width); ++x) {
            sum += sums[std::size_t(x)];
            square += squares[std::size_t(x)];
        }
        uchar* out = spreads.scanLine(y);
        for (int x = 0; x < width; ++x) {
            if (x + radiusAcross < width) {
                sum += sums[std::size_t(x + radiusAcross)];
                square += squares[std::size_t(x + radiusAcross)];
            }
            if (x - radiusAcross - 1 >= 0) {
                sum -= sums[std::size_t(x - radiusAcross - 1)];
                square -= squares[std::size_t(x - radiusAcross - 1)];
            }
            const int across = std::min(width - 1, x + radiusAcross) - std::max(0, x - radiusAcross) + 1;
            const double count = double(rows) * across;
            const double mean = double(sum) / count;
            const double variance = std::max(0.0, double(square) / count - mean * mean);
            out[x] = uchar(std::min(255.0, std::sqrt(variance)));
        }
    }
    return spreads;
}

// Where a pixel lies between tile centres: the first of the two centres
// and the share of the way to the next. Beyond the outermost centres the
// share runs below 0 or above 1, so a shadow that darkens towards the
// edge goes on darkening.
std::pair<int, double> betweenCentres(double at, int count)
{
    const int first = std::clamp(int(std::floor(at)), 0, std::max(0, count - 2));
    return {first, count > 1 ? at - first : 0.0};
}

} // namespace

PaperTones::PaperTones(const QImage& grey)
    : m_columns((grey.width() + paperTileSide - 1) / paperTileSide),
      m_rows((grey.height() + paperTileSide - 1) / paperTileSide),
      m_tiles(std::size_t(m_columns) * m_rows, -1)
{
    const QImage even = measure(grey);
    fillUnmeasured(grey);
    mergeIslands();
    markWhereFillsMeet();
    findNearestEven(grey, even);
}

void PaperTones::markWhereFillsMeet()
{
    // A step between two neighbouring tiles among the nine around a tile;
    // a shadow or a dim corner changes by less from tile to tile.
    m_fillsMeet.assign(m_tiles.size(), false);
    for (int row = 0; row < m_rows; ++row) {
        for (int column = 0; column < m_columns; ++column) {
            if (column + 1 < m_columns && std::abs(tile(column, row) - tile(column + 1, row)) > fillStep) {
                for (int r = std::max(0, row - 1); r <= std::min(m_rows - 1, row + 1); ++r) {
                    for (int c = std::max(0, column - 1); c <= std::min(m_columns - 1, column + 2); ++c)
                        m_fillsMeet[std::size_t(r) * m_columns + c] = true;
                }
            }
            if (row + 1 < m_rows && std::abs(tile(column, row) - tile(column, row + 1)) > fillStep) {
                for (int r = std::max(0, row - 1); r <= std::min(m_rows - 1, row + 2); ++r) {
                    for (int c = std::max(0, column - 1); c <= std::min(m_columns - 1, column + 1); ++c)
                        m_fillsMeet[std::size_t(r) * m_columns + c] = true;
                }
            }
        }
    }
}

QImage PaperTones::measure(const QImage& grey)
{
    QImage spreads = windowSpreads(grey, evennessRadiusAcross, evennessRadiusDown);
    // Even: no more spread than twice the grain, judged where the page is
    // most even (a quarter of any page is paper).
    std::array<std::uint32_t, 256> spreadCounts{};
    for (int y = 0; y < spreads.height(); ++y) {
        const uchar* line = spreads.constScanLine(y);
        for (int x = 0; x < spreads.width(); ++x)
            ++spreadCounts[line[x]];
    }
    std::uint32_t seen = 0;
    int grain = 0;
    const std::uint64_t quarter = (std::uint64_t(grey.width()) * grey.height() + 3) / 4;
    while (grain < 255 && (seen += spreadCounts[std::size_t(grain)]) < quarter)
        ++grain;
    const int evenest = std::max(6, 2 * (grain + 1));

    for (int row = 0; row < m_rows; ++row) {
        for (int column = 0; column < m_columns; ++column) {
            std::array<std::uint32_t, 256> counts{};
            std::uint32_t even = 0;
            const int top = row * paperTileSide;
            const int bottom = std::min(grey.height(), top + paperTileSide);
            const int left = column * paperTileSide;
            const int right = std::min(grey.width(), left + paperTileSide);
            for (int y = top; y < bottom; ++y) {
                const uchar* line = grey.constScanLine(y);
                const uchar* spread = spreads.constScanLine(y);
                for (int x = left; x < right; ++x) {
                    if (spread[x] <= evenest) {
                        ++counts[line[x]];
                        ++even;
                    }
                }
            }
            if (even > 0 && even * leastEvenShare >= std::uint32_t((bottom - top) * (right - left)))
                m_tiles[std::size_t(row) * m_columns + column] = float(peakOf(counts));
        }
    }

    // A tile of dense print lies on the paper that borders the print: the
    // commonest even tone just outside it. A band hardly higher than its
    // heading shows its tone only in the margins above and below the
    // heading, while the tiles around hold more of the page beside it.
    std::vector<float> bordered = m_tiles;
    for (int row = 0; row < m_rows; ++row) {
        for (int column = 0; column < m_columns; ++column) {
            if (tile(column, row) >= 0)
                continue;
            std::array<std::uint32_t, 256> counts{};
            std::uint32_t even = 0;
            const int top = row * paperTileSide;
            const int left = column * paperTileSide;
            for (int y = std::max(0, top - borderReach); y < std::min(grey.height(), top + paperTileSide + borderReach);
                 ++y) {
                const uchar* line = grey.constScanLine(y);
                const uchar* spread = spreads.constScanLine(y);
                const bool insideRows = y >= top && y < top + paperTileSide;
                for (int x = std::max(0, left - borderReach);
                     x < std::min(grey.width(), left + paperTileSide + borderReach); ++x) {
                    if (insideRows && x >= left && x < left + paperTileSide)
                        continue;
                    if (spread[x] <= evenest) {
                        ++counts[line[x]];
                        ++even;
                    }
                }
            }
            if (even >= std::uint32_t(paperTileSide))
                bordered[std::size_t(row) * m_columns + column] = float(peakOf(counts));
        }
    }
    m_tiles = std::move(bordered);

    // What is even, kept (in place of the spreads) for findNearestEven.
    for (int y = 0; y < spreads.height(); ++y) {
        uchar* line = spreads.scanLine(y);
        for (int x = 0; x < spreads.width(); ++x)
            line[x] = line[x] <= evenest ? 1 : 0;
    }
    return spreads;
}

void PaperTones::findNearestEven(const QImage& grey, const QImage& even)
{
    m_nearestEven.assign(m_tiles.size(), {});
    const int width = grey.width();
    const int height = grey.height();
    for (int row = 0; row < m_rows; ++row) {
        for (int column = 0; column < m_columns; ++column) {
            if (!m_fillsMeet[std::size_t(row) * m_columns + column])
                continue;
            const int top = row * paperTileSide;
            const int left = column * paperTileSide;
            const int bottom = std::min(height, top + paperTileSide);
            const int right = std::min(width, left + paperTileSide);
            std::vector<short>& nearest = m_nearestEven[std::size_t(row) * m_columns + column];
            nearest.assign(std::size_t(paperTileSide) * paperTileSide, noEven);
            std::vector<int> distances(nearest.size(), nearestEvenReach + 1);
            const auto offer = [&](int x, int y, int distance, int tone) {
                const std::size_t at = std::size_t(y - top) * paperTileSide + std::size_t(x - left);
                if (distance < distances[at]) {
                    distances[at] = distance;
                    nearest[at] = short(tone);
                }
            };
            // Along each row of the tile, from either side, then down each
            // column: the last even pixel passed and how far back it lies.
            for (int y = top; y < bottom; ++y) {
                const uchar* line = grey.constScanLine(y);
                const uchar* evenLine = even.constScanLine(y);
                for (const int step : {1, -1}) {
                    int last = -1;
                    const int from = step > 0 ? std::max(0, left - nearestEvenReach)
                                              : std::min(width, right + nearestEvenReach) - 1;
                    for (int x = from; step > 0 ? x < right : x >= left; x += step) {
                        if (evenLine[x])
                            last = x;
                        if (last >= 0 && (step > 0 ? x >= left : x < right))
                            offer(x, y, std::abs(x - last), line[last]);
                    }
                }
            }
            for (int x = left; x < right; ++x) {
                for (const int step : {1, -1}) {
                    int last = -1;
                    const int from = step > 0 ? std::max(0, top - nearestEvenReach)
                                              : std::min(height, bottom + nearestEvenReach) - 1;
                    for (int y = from; step > 0 ? y < bottom : y >= top; y += step) {
                        if (even.constScanLine(y)[x])
                            last = y;
                        if (last >= 0 && (step > 0 ? y >= top : y < bottom))
                            offer(x, y, std::abs(y - last), grey.constScanLine(last)[x]);
                    }
                }
            }
        }
    }
}

void PaperTones::fillUnmeasured(const QImage& grey)
{
    const auto unmeasured = [](float tone) { return tone < 0; };
    // A page with nothing even on it (a photograph): each tile is taken as
    // the median of its own pixels.
    if (std::all_of(m_tiles.begin(), m_tiles.end(), unmeasured)) {
        for (int row = 0; row < m_rows; ++row) {
            for (int column = 0; column < m_columns; ++column) {
                std::array<std::uint32_t, 256> counts{};
                std::uint32_t total = 0;
                for (int y = row * paperTileSide; y < std::min(grey.height(), (row + 1) * paperTileSide); ++y) {
                    const uchar* line = grey.constScanLine(y);
                    for (int x = column * paperTileSide; x < std::min(grey.width(), (column + 1) * paperTileSide);
                         ++x, ++total)
                        ++counts[line[x]];
                }
                m_tiles[std::size_t(row) * m_columns + column] = float(medianOf(counts, total));
            }
        }
        return;
    }
    // Ring by ring inwards, each tile the median of its measured
    // neighbours: the fill most of them lie in, never a blend of two.
    while (std::any_of(m_tiles.begin(), m_tiles.end(), unmeasured)) {
        std::vector<float> next = m_tiles;
        for (int row = 0; row < m_rows; ++row) {
            for (int column = 0; column < m_columns; ++column) {
                if (!unmeasured(tile(column, row)))
                    continue;
                std::vector<float> around;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int r = row + dy;
                        const int c = column + dx;
                        if (r >= 0 && c >= 0 && r < m_rows && c < m_columns && !unmeasured(tile(c, r)))
                            around.push_back(tile(c, r));
                    }
                }
                if (!around.empty())
                    next[std::size_t(row) * m_columns + column] = medianOf(std::move(around));
            }
        }
        m_tiles = std::move(next);
    }
}

void PaperTones::mergeIslands()
{
    const std::size_t count = m_tiles.size();
    std::vector<int> group(count, -1);
    std::vector<int> members;
    std::vector<int> waiting;
    const auto neighbours = [&](int index, auto&& visit) {
        const int row = index / m_columns;
        const int column = index % m_columns;
        if (row > 0)
            visit(index - m_columns);
        if (row + 1 < m_rows)
            visit(index + m_columns);
        if (column > 0)
            visit(index - 1);
        if (column + 1 < m_columns)
            visit(index + 1);
    };
    for (std::size_t start = 0; start < count; ++start) {
        if (group[start] >= 0)
            continue;
        members.clear();
        waiting.assign(1, int(start));
        group[start] = int(start);
        while (!waiting.empty()) {
            const int index = waiting.back();
            waiting.pop_back();
            members.push_back(index);
            neighbours(index, [&](int next) {
                if (group[std::size_t(next)] < 0
                    && std::abs(m_tiles[std::size_t(next)] - m_tiles[std::size_t(index)]) <= fillStep) {
                    group[std::size_t(next)] = int(start);
                    waiting.push_back(next);
                }
            });
        }
        if (members.size() > std::size_t(largestLetterTiles) || members.size() == count)
            continue;
        std::vector<float> ring;
        for (const int index : members) {
            neighbours(index, [&](int next) {
                if (group[std::size_t(next)] != int(start))
                    ring.push_back(m_tiles[std::size_t(next)]);
            });
        }
        const float around = medianOf(std::move(ring));
        for (const int index : members)
            m_tiles[std::size_t(index)] = around;
    }
}

void PaperTones::row(const PaperRow& paperRow, std::vector<float>& tones, std::vector<float>& fills) const
{
    std::fill(fills.begin(), fills.end(), noFill);
    const int y = paperRow.y;
    const auto [above, down] = betweenCentres((y + 0.5) / paperTileSide - 0.5, m_rows);
    const int below = std::min(above + 1, m_rows - 1);
    const int ownRow = std::min(m_rows - 1, y / paperTileSide);
    std::array<float, 9> around{};
    // How far each of those tiles lies from the pixel, in pixels along its
    // row and column (0 for its own).
    std::array<int, 9> aroundDistances{};
    for (std::size_t x = 0; x < tones.size(); ++x) {
        const auto [left, across] = betweenCentres((double(x) + 0.5) / paperTileSide - 0.5, m_columns);
        const int right = std::min(left + 1, m_columns - 1);
        const std::array<float, 4> corners{tile(left, above), tile(right, above), tile(left, below),
                                           tile(right, below)};
        const double upper = corners[0] * (1 - across) + corners[1] * across;
        const double lower = corners[2] * (1 - across) + corners[3] * across;
        const float smooth = float(std::clamp(upper * (1 - down) + lower * down, 0.0, 255.0));
        // Where no fill meets another near the pixel's own tile, it is the
        // paper between the tile centres (a shadow, a dim corner).
        const int ownColumn = std::min(m_columns - 1, int(x) / paperTileSide);
        if (!m_fillsMeet[std::size_t(ownRow) * m_columns + ownColumn]) {
            tones[x] = smooth;
            continue;
        }
        std::size_t count = 0;
        for (int row = std::max(0, ownRow - 1); row <= std::min(m_rows - 1, ownRow + 1); ++row) {
            for (int column = std::max(0, ownColumn - 1); column <= std::min(m_columns - 1, ownColumn + 1);
                 ++column) {
                const int across = std::max({0, column * paperTileSide - int(x),
                                             int(x) - (column + 1) * paperTileSide + 1});
                const int down = std::max({0, row * paperTileSide - y, y - (row + 1) * paperTileSide + 1});
                aroundDistances[count] = across + down;
                around[count++] = tile(column, row);
            }
        }
        // A tile between lighter and darker ones lies on a slope (a shadow
        // deepening towards the binding), not at a fill's edge.
        const float ownTile = tile(ownColumn, ownRow);
        const auto [lowest, highest] = std::minmax_element(around.begin(), around.begin() + std::ptrdiff_t(count));
        const bool onSlope = ownTile - *lowest > fillStep / 2 && *highest - ownTile > fillStep / 2;
        float own = smooth;
        if (!onSlope) {
            // The pixel lies on the fill of the even stretch nearest to it,
            // which may not be its tile's where the edge between two fills
            // cuts the tile: a heading's lower half on a band whose edge
            // crosses the tile lies on the band, though most of the tile is
            // the page.
            own = ownTile;
            const short nearest = m_nearestEven[std::size_t(ownRow) * m_columns + ownColumn]
                                               [std::size_t(y % paperTileSide) * paperTileSide + x % paperTileSide];
            if (nearest != noEven) {
                const auto closest = std::min_element(around.begin(), around.begin() + std::ptrdiff_t(count),
                                                        [nearest](float a, float b) {
                                                            return std::abs(a - nearest) < std::abs(b - nearest);
                                                        });
                if (std::abs(*closest - nearest) <= fillStep)
                    own = *closest;
            }
            // Fills meet here: the pixel lies in that fill, unless it is a
            // neighbouring fill or the edge between.
            const bool ownAllAround = std::all_of(
                corners.begin(), corners.end(), [own](float corner) { return std::abs(corner - own) <= fillStep; });
            if (ownAllAround)
                own = smooth;
        }
        tones[x] = own;
        // Even on a slope, the pixel may lie in a neighbouring fill: the
        // paper beside a table's light band can look like a slope from the
        // white page to its darker band, and the darker band is no print.
        const float pixel = paperRow.pixels[x];
        const float mean = paperRow.means[x];
        // Lines from the pixel even in a tone all along, as lines into a
        // fill are and lines through print are not: one along a row, one
        // along a column, or (for a fill) both, as inside a fill's edge or
        // corner and never across a stroke.
        const int reach = paperLineLength - 1;
        const std::size_t first = std::size_t(std::max(0, int(x) - reach));
        const std::size_t last = std::min(tones.size() - 1, x + std::size_t(reach));
        const auto evenAt = [](double sum, double squares, int count, float tone) {
            const double lineMean = sum / count;
            const double spread = std::sqrt(std::max(0.0, squares / count - lineMean * lineMean));
            return spread < 2 * sameFillReach && std::abs(lineMean - tone) < sameFillReach;
        };
        const auto alongRow = [&](float tone) {
            const double* sums = paperRow.rowSums;
            const double* squares = paperRow.rowSquares;
            return evenAt(sums[x + 1] - sums[first], squares[x + 1] - squares[first], int(x + 1 - first), tone)
                || evenAt(sums[last + 1] - sums[x], squares[last + 1] - squares[x], int(last + 1 - x), tone);
        };
        const auto alongColumn = [&](float tone) {
            return evenAt(paperRow.upSums[x], paperRow.upSquares[x], paperRow.upRows, tone)
                || evenAt(paperRow.downSums[x], paperRow.downSquares[x], paperRow.downRows, tone);
        };
        // Of the fills the pixel may lie in or on the edge of, the one of
        // the tile nearest to it: below a grey header row, beside the
        // white page, the blend between the header and the band under it
        // lies also between the header and that page, but meets the band.
        int nearestFill = std::numeric_limits<int>::max();
        for (std::size_t index = 0; index < count; ++index) {
            const float fill = around[index];
            if (std::abs(fill - own) <= fillStep || aroundDistances[index] >= nearestFill)
                continue;
            const bool isFill =
                std::abs(pixel - fill) < 2 * sameFillReach && alongRow(fill) && alongColumn(fill);
            const float low = std::min(fill, own) + blendMargin;
            const float high = std::max(fill, own) - blendMargin;
            const bool isEdge = (alongRow(pixel) || alongColumn(pixel)) && pixel > low && pixel < high && mean > low
                && mean < high;
            if (isFill || isEdge) {
                fills[x] = fill;
                nearestFill = aroundDistances[index];
            }
        }
    }
}

std::vector<int> PaperTones::touchingTheirFill(const std::vector<uchar>& owns, const std::vector<short>& fills,
                                               const std::vector<int>& looking, int width)
{
    const int height = width > 0 ? int(fills.size() / std::size_t(width)) : 0;
    std::vector<uchar> reached(fills.size(), 0);
    std::vector<int> touching;
    const auto forNeighbours = [&](int index, auto&& visit) {
        forEachTouchingPixel(index, width, height, [&](int x, int y) { visit(y * width + x); });
    };
    // Where such a pixel touches a pixel lying on that fill as its own paper.
    for (const int index : looking) {
        const short fill = fills[std::size_t(index)];
        bool seed = false;
        forNeighbours(index, [&](int next) {
            seed = seed
                || (fills[std::size_t(next)] < 0 && std::abs(owns[std::size_t(next)] - fill) <= fillStep);
        });
        if (seed) {
            reached[std::size_t(index)] = 1;
            touching.push_back(index);
        }
    }
    // And on from there through pixels that look like the same fill.
    for (std::size_t next = 0; next < touching.size(); ++next) {
        const int index = touching[next];
        const short fill = fills[std::size_t(index)];
        forNeighbours(index, [&](int neighbour) {
            const short other = fills[std::size_t(neighbour)];
            if (other >= 0 && !reached[std::size_t(neighbour)] && std::abs(other - fill) <= fillStep) {
                reached[std::size_t(neighbour)] = 1;
                touching.push_back(neighbour);
            }
        });
    }
    return touching;
}

} // namespace fw
