#include "schedule/scanned_paper.h"

#include "schedule/paper_tones.h"
#include "schedule/touching_pixels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace fw {

namespace {

// The grain is judged over 7 x 7 pixels: a speck of dust or a JPEG ripple
// covers a few of them, a stroke of print (three pixels wide at 300 dots
// per inch for eleven-point print) many.
constexpr int grainRadius = 3;
// What the grain's own spread may whiten: never less, so that a clean
// page's anti-aliasing goes too, and never more, so that grey print (a
// light photocopy, some sixty tones under its paper) stays.
constexpr double leastBand = 12;
constexpr double mostBand = 28;
constexpr double bandInSpreads = 4;
// Residuals are counted in eighths of a tone up to this many tones.
constexpr int residualSteps = 8;
constexpr int residualBins = 256;
// Print is drawn as dark as it stands out against the rest of the mark it
// belongs to (what touches it: a letter, a word's joined letters, the
// highlighter's stripe with the line under it), so a grey caption under
// black body print comes out as dark as the body does, a stripe stays as
// pale beside its print as it was, and the recogniser's one threshold for
// the page keeps both. A mark stands out of its paper by this many tones at
// least when it is drawn black: a lone speck of a pale fill's grain must
// not come out as black print.
constexpr int leastContrastRoom = 96;

// Sums of tones and of their squares down each column, over a window of
// rows that moves down the picture.
class ColumnSums {
public:
    explicit ColumnSums(int width) : m_sums(std::size_t(width), 0), m_squares(std::size_t(width), 0) {}

    void add(const uchar* tones, bool entering)
    {
        for (std::size_t x = 0; x < m_sums.size(); ++x) {
            const std::uint32_t tone = tones[x];
            m_sums[x] = entering ? m_sums[x] + tone : m_sums[x] - tone;
            m_squares[x] = entering ? m_squares[x] + tone * tone : m_squares[x] - tone * tone;
        }
    }
    const std::uint32_t* sums() const { return m_sums.data(); }
    const std::uint32_t* squares() const { return m_squares.data(); }

private:
    std::vector<std::uint32_t> m_sums;
    std::vector<std::uint32_t> m_squares;
};

// Each row of the picture (or every nth) with the tones around its pixels
// (see PaperRow), handed over in turn: running sums down the columns and
// along the rows, so the cost does not grow with the windows.
template <typename Handle>
void forEachPaperRow(const QImage& grey, int everyNthRow, Handle&& handle)
{
    const int width = grey.width();
    const int height = grey.height();
    const int reach = paperLineLength - 1;
    const auto row = [&](int y) { return grey.constScanLine(y); };
    // Rows y - 3 … y + 3; y - reach … y; y … y + reach.
    ColumnSums square(width);
    ColumnSums above(width);
    ColumnSums below(width);
    for (int y = 0; y < std::min(grainRadius, height); ++y)
        square.add(row(y), true);
    for (int y = 0; y < std::min(reach, height); ++y)
        below.add(row(y), true);
    std::vector<float> means(static_cast<std::size_t>(width));
    std::vector<double> rowSums(std::size_t(width) + 1, 0.0);
    std::vector<double> rowSquares(std::size_t(width) + 1, 0.0);
    for (int y = 0; y < height; ++y) {
        if (y + grainRadius < height)
            square.add(row(y + grainRadius), true);
        if (y - grainRadius - 1 >= 0)
            square.add(row(y - grainRadius - 1), false);
        above.add(row(y), true);
        if (y - reach - 1 >= 0)
            above.add(row(y - reach - 1), false);
        if (y + reach < height)
            below.add(row(y + reach), true);
        if (y - 1 >= 0)
            below.add(row(y - 1), false);
        if (y % everyNthRow != 0)
            continue;
        const uchar* pixels = row(y);
        const int squareRows = std::min(height - 1, y + grainRadius) - std::max(0, y - grainRadius) + 1;
        std::uint64_t windowSum = 0;
        const std::uint32_t* columns = square.sums();
        for (int x = 0; x < std::min(grainRadius, width); ++x)
            windowSum += columns[x];
        for (int x = 0; x < width; ++x) {
            if (x + grainRadius < width)
                windowSum += columns[x + grainRadius];
            if (x - grainRadius - 1 >= 0)
                windowSum -= columns[x - grainRadius - 1];
            const int across = std::min(width - 1, x + grainRadius) - std::max(0, x - grainRadius) + 1;
            means[std::size_t(x)] = float(double(windowSum) / (double(squareRows) * across));
            rowSums[std::size_t(x) + 1] = rowSums[std::size_t(x)] + pixels[x];
            rowSquares[std::size_t(x) + 1] = rowSquares[std::size_t(x)] + double(pixels[x]) * pixels[x];
        }
        PaperRow paperRow;
        paperRow.y = y;
        paperRow.width = width;
        paperRow.pixels = pixels;
        paperRow.means = means.data();
        paperRow.rowSums = rowSums.data();
        paperRow.rowSquares = rowSquares.data();
        paperRow.upSums = above.sums();
        paperRow.upSquares = above.squares();
        paperRow.upRows = std::min(y, reach) + 1;
        paperRow.downSums = below.sums();
        paperRow.downSquares = below.squares();
        paperRow.downRows = std::min(height - 1 - y, reach) + 1;
        handle(paperRow);
    }
}

// How far apart the grain spreads the window means around their paper:
// most of any page is paper, so the median distance is the grain's, 0.674
// of its spread when the grain is normal.
double grainSpread(const QImage& grey, const PaperTones& paper)
{
    std::array<std::uint64_t, residualBins> counts{};
    std::uint64_t measured = 0;
    std::vector<float> tones(static_cast<std::size_t>(grey.width()));
    std::vector<float> fills(tones.size());
    // Every fourth row tells the grain as well as all of them.
    forEachPaperRow(grey, 4, [&](const PaperRow& row) {
        paper.row(row, tones, fills);
        const float* means = row.means;
        for (std::size_t x = 0; x < tones.size(); ++x) {
            if (fills[x] != PaperTones::noFill)
                continue;
            const double distance = std::abs(double(means[x]) - tones[x]);
            ++counts[std::size_t(std::min<double>(residualBins - 1, distance * residualSteps))];
            ++measured;
        }
    });
    if (measured == 0)
        return 0;
    std::uint64_t seen = 0;
    for (int bin = 0; bin < residualBins; ++bin) {
        seen += counts[std::size_t(bin)];
        if (2 * seen >= measured)
            return (bin + 0.5) / residualSteps / 0.674;
    }
    return double(residualBins) / residualSteps;
}

// How far a pixel stands out of its paper, on either side; a pixel on the
// other side of its paper from its neighbourhood (the halo a JPEG draws
// around print) is paper.
uchar standingOut(float pixel, float mean, float paper)
{
    if ((mean < paper && pixel < paper) || (mean > paper && pixel > paper))
        return uchar(std::lround(std::min(255.0f, std::abs(pixel - paper))));
    return 0;
}

// Each pixel's tone replaced by the largest tone of the mark it belongs to:
// the pixels above 0 that touch it, side by side or corner to corner.
QImage strongestOfEachMark(const QImage& tones)
{
    const int width = tones.width();
    const int height = tones.height();
    QImage strongest(tones.size(), QImage::Format_Grayscale8);
    strongest.fill(0);
    // Each mark is walked from its first pixel in reading order.
    std::vector<uchar> reached(std::size_t(width) * height, 0);
    std::vector<int> walked;
    for (int y = 0; y < height; ++y) {
        const uchar* line = tones.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            const std::size_t start = std::size_t(y) * width + x;
            if (line[x] == 0 || reached[start])
                continue;
            walked.assign(1, int(start));
            reached[start] = 1;
            uchar most = 0;
            for (std::size_t next = 0; next < walked.size(); ++next) {
                const int at = walked[next];
                most = std::max(most, tones.constScanLine(at / width)[at % width]);
                forEachTouchingPixel(at, width, height, [&](int x, int y) {
                    const std::size_t index = std::size_t(y) * width + x;
                    if (tones.constScanLine(y)[x] != 0 && !reached[index]) {
                        reached[index] = 1;
                        walked.push_back(int(index));
                    }
                });
            }
            for (const int at : walked)
                strongest.scanLine(at / width)[at % width] = most;
        }
    }
    return strongest;
}

// How far each pixel stands out of its paper (0 for paper), on either side;
// the buffers that tell a neighbouring fill from print go when it returns.
QImage standingOutOfPaper(const QImage& grey, const PaperTones& paper, double band)
{
    QImage standing(grey.size(), QImage::Format_Grayscale8);
    const std::size_t width = std::size_t(grey.width());
    std::vector<uchar> owns(width * std::size_t(grey.height()));
    std::vector<short> fillTones(owns.size());
    std::vector<float> tones(width);
    std::vector<float> fills(width);
    std::vector<int> lookingLikeFills;
    forEachPaperRow(grey, 1, [&](const PaperRow& row) {
        paper.row(row, tones, fills);
        const float* means = row.means;
        uchar* out = standing.scanLine(row.y);
        const std::size_t first = std::size_t(row.y) * width;
        for (std::size_t x = 0; x < width; ++x) {
            const float tone = tones[x];
            owns[first + x] = uchar(std::lround(tone));
            fillTones[first + x] = fills[x] == PaperTones::noFill ? short(-1) : short(std::lround(fills[x]));
            if (fills[x] != PaperTones::noFill)
                lookingLikeFills.push_back(int(first + x));
            // Print stands out of its paper, its neighbourhood by more than
            // the grain and the pixel itself by half as much at least.
            const bool paper = std::abs(means[x] - tone) < band || std::abs(row.pixels[x] - tone) < band / 2;
            out[x] = paper ? uchar(0) : standingOut(row.pixels[x], means[x], tone);
        }
    });
    // A neighbouring fill, and the edge between, is paper.
    for (const int index : PaperTones::touchingTheirFill(owns, fillTones, lookingLikeFills, grey.width()))
        standing.scanLine(index / grey.width())[index % grey.width()] = 0;
    return standing;
}

} // namespace

QImage documentPageForRecognition(const QImage& page)
{
    const QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
    if (grey.isNull() || grey.width() < 1 || grey.height() < 1)
        return grey;
    const PaperTones paper(grey);
    const double band = std::clamp(bandInSpreads * grainSpread(grey, paper), leastBand, mostBand);

    // Print drawn dark on white, as dark as it stands out against its mark.
    QImage prepared = standingOutOfPaper(grey, paper, band);
    const QImage strongest = strongestOfEachMark(prepared);
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* mark = strongest.constScanLine(y);
        uchar* out = prepared.scanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            out[x] = uchar(255 - out[x] * 255 / std::max<int>(leastContrastRoom, mark[x]));
    }
    return prepared;
}

} // namespace fw
