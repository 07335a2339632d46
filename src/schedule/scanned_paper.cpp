#include "schedule/scanned_paper.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace fw {

namespace {

// Paper is measured in tiles under 3 mm wide at 300 dots per inch: small
// enough to follow a shadow or a tinted box, large enough to hold paper
// between the strokes of a bold heading.
constexpr int tileSide = 32;
// Tones this much darker than the page's commonest tone are never paper:
// a dark bar's fill, a photograph. Their tiles take the paper around them.
constexpr int paperReach = 80;
// A tile whose paper-light pixels are fewer than one in four is not
// measured: it lies inside a bar or a picture.
constexpr int leastPaperShare = 4;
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

int commonestTone(const QImage& grey)
{
    std::array<std::uint64_t, 256> counts{};
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* line = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            ++counts[line[x]];
    }
    return int(std::max_element(counts.begin(), counts.end()) - counts.begin());
}

// The paper's tone at the centre of each tile, and between them by
// bilinear interpolation.
class PaperMap {
public:
    PaperMap(const QImage& grey, int pageTone)
        : m_columns((grey.width() + tileSide - 1) / tileSide),
          m_rows((grey.height() + tileSide - 1) / tileSide),
          m_tones(std::size_t(m_columns) * m_rows, unmeasured)
    {
        measure(grey, std::max(0, pageTone - paperReach));
        fillFromNeighbours(float(pageTone));
    }

    // The paper's tone at each pixel of row y, width pixels: between the
    // four tile centres around it, and going on as it was going between
    // the outermost centres and the picture's edge (a binding's shadow
    // darkens all the way to the edge). Never lighter than the darkest of
    // the four: where a tinted box meets white paper, a blend would take
    // the tint's edge for print.
    void row(int y, std::vector<float>& tones) const
    {
        const auto between = [](double at, int count) {
            const int first = std::clamp(int(std::floor(at)), 0, std::max(0, count - 2));
            return std::pair{first, count > 1 ? at - first : 0.0};
        };
        const auto [above, down] = between((y + 0.5) / tileSide - 0.5, m_rows);
        const int below = std::min(above + 1, m_rows - 1);
        std::vector<double> blended(static_cast<std::size_t>(m_columns));
        std::vector<float> darker(static_cast<std::size_t>(m_columns));
        for (int column = 0; column < m_columns; ++column) {
            blended[std::size_t(column)] = tone(column, above) * (1 - down) + tone(column, below) * down;
            darker[std::size_t(column)] = std::min(tone(column, above), tone(column, below));
        }
        for (std::size_t x = 0; x < tones.size(); ++x) {
            const auto [left, share] = between((double(x) + 0.5) / tileSide - 0.5, m_columns);
            const int right = std::min(left + 1, m_columns - 1);
            const double value = blended[std::size_t(left)] * (1 - share) + blended[std::size_t(right)] * share;
            const float darkest = std::min(darker[std::size_t(left)], darker[std::size_t(right)]);
            tones[x] = std::min(darkest, float(std::clamp(value, 0.0, 255.0)));
        }
    }

private:
    static constexpr float unmeasured = -1;

    float tone(int column, int row) const { return m_tones[std::size_t(row) * m_columns + column]; }

    // The median of each tile's paper-light pixels: the paper itself, its
    // grain falling as much above as below it.
    void measure(const QImage& grey, int lightest)
    {
        for (int row = 0; row < m_rows; ++row) {
            for (int column = 0; column < m_columns; ++column) {
                std::array<int, 256> counts{};
                int light = 0;
                const int top = row * tileSide;
                const int bottom = std::min(grey.height(), top + tileSide);
                const int left = column * tileSide;
                const int right = std::min(grey.width(), left + tileSide);
                for (int y = top; y < bottom; ++y) {
                    const uchar* line = grey.constScanLine(y);
                    for (int x = left; x < right; ++x) {
                        if (line[x] >= lightest) {
                            ++counts[line[x]];
                            ++light;
                        }
                    }
                }
                if (light == 0 || light * leastPaperShare < (bottom - top) * (right - left))
                    continue;
                int seen = 0;
                int median = 255;
                for (int t = 0; t < 256; ++t) {
                    seen += counts[std::size_t(t)];
                    if (2 * seen >= light) {
                        median = t;
                        break;
                    }
                }
                m_tones[std::size_t(row) * m_columns + column] = float(median);
            }
        }
    }

    // Unmeasured tiles take the mean of their measured neighbours, ring by
    // ring inwards; a page with no paper at all is taken as its commonest
    // tone.
    void fillFromNeighbours(float fallback)
    {
        if (std::none_of(m_tones.begin(), m_tones.end(), [](float t) { return t != unmeasured; })) {
            std::fill(m_tones.begin(), m_tones.end(), fallback);
            return;
        }
        while (std::find(m_tones.begin(), m_tones.end(), unmeasured) != m_tones.end()) {
            std::vector<float> next = m_tones;
            for (int row = 0; row < m_rows; ++row) {
                for (int column = 0; column < m_columns; ++column) {
                    if (tone(column, row) != unmeasured)
                        continue;
                    double sum = 0;
                    int count = 0;
                    for (int dy = -1; dy <= 1; ++dy) {
                        for (int dx = -1; dx <= 1; ++dx) {
                            const int r = row + dy;
                            const int c = column + dx;
                            if (r < 0 || c < 0 || r >= m_rows || c >= m_columns || tone(c, r) == unmeasured)
                                continue;
                            sum += tone(c, r);
                            ++count;
                        }
                    }
                    if (count > 0)
                        next[std::size_t(row) * m_columns + column] = float(sum / count);
                }
            }
            m_tones = std::move(next);
        }
    }

    int m_columns;
    int m_rows;
    std::vector<float> m_tones;
};

// The mean tone of the (2 * radius + 1)-square window around each pixel,
// clipped at the picture's edges, handed over row by row: running sums
// down each column and across each row, so the cost does not grow with
// the window.
template <typename Row>
void forEachWindowMeanRow(const QImage& grey, int radius, Row&& handle)
{
    const int width = grey.width();
    const int height = grey.height();
    std::vector<std::uint32_t> columns(static_cast<std::size_t>(width), 0);
    std::vector<float> means(static_cast<std::size_t>(width));
    for (int y = 0; y < std::min(radius, height); ++y) {
        const uchar* line = grey.constScanLine(y);
        for (int x = 0; x < width; ++x)
            columns[std::size_t(x)] += line[x];
    }
    for (int y = 0; y < height; ++y) {
        if (y + radius < height) {
            const uchar* entering = grey.constScanLine(y + radius);
            for (int x = 0; x < width; ++x)
                columns[std::size_t(x)] += entering[x];
        }
        if (y - radius - 1 >= 0) {
            const uchar* leaving = grey.constScanLine(y - radius - 1);
            for (int x = 0; x < width; ++x)
                columns[std::size_t(x)] -= leaving[x];
        }
        const int rows = std::min(height - 1, y + radius) - std::max(0, y - radius) + 1;
        std::uint64_t sum = 0;
        for (int x = 0; x < std::min(radius, width); ++x)
            sum += columns[std::size_t(x)];
        for (int x = 0; x < width; ++x) {
            if (x + radius < width)
                sum += columns[std::size_t(x + radius)];
            if (x - radius - 1 >= 0)
                sum -= columns[std::size_t(x - radius - 1)];
            const int across = std::min(width - 1, x + radius) - std::max(0, x - radius) + 1;
            means[std::size_t(x)] = float(double(sum) / (double(rows) * across));
        }
        handle(y, means);
    }
}

// How far apart the grain spreads the paper's window means: where a window
// is lighter than its paper, it holds nothing but grain, and the median of
// those excesses is 0.674 of the spread of a normal grain.
double grainSpread(const QImage& grey, const PaperMap& paper)
{
    std::array<std::uint64_t, residualBins> counts{};
    std::uint64_t lighter = 0;
    std::vector<float> tones(static_cast<std::size_t>(grey.width()));
    forEachWindowMeanRow(grey, grainRadius, [&](int y, const std::vector<float>& means) {
        paper.row(y, tones);
        for (std::size_t x = 0; x < means.size(); ++x) {
            const double excess = double(means[x]) - tones[x];
            if (excess <= 0)
                continue;
            ++counts[std::size_t(std::min<double>(residualBins - 1, excess * residualSteps))];
            ++lighter;
        }
    });
    if (lighter == 0)
        return 0;
    std::uint64_t seen = 0;
    for (int bin = 0; bin < residualBins; ++bin) {
        seen += counts[std::size_t(bin)];
        if (2 * seen >= lighter)
            return (bin + 0.5) / residualSteps / 0.674;
    }
    return double(residualBins) / residualSteps;
}

} // namespace

QImage documentPageForRecognition(const QImage& page)
{
    QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
    if (grey.isNull() || grey.width() < 1 || grey.height() < 1)
        return grey;
    int pageTone = commonestTone(grey);
    // Light print on a dark page (a slide): the recogniser reads dark print.
    if (pageTone < 128) {
        grey.invertPixels();
        pageTone = 255 - pageTone;
    }
    const PaperMap paper(grey, pageTone);
    const double band = std::clamp(bandInSpreads * grainSpread(grey, paper), leastBand, mostBand);

    QImage prepared(grey.size(), QImage::Format_Grayscale8);
    std::vector<float> tones(static_cast<std::size_t>(grey.width()));
    forEachWindowMeanRow(grey, grainRadius, [&](int y, const std::vector<float>& means) {
        paper.row(y, tones);
        const uchar* line = grey.constScanLine(y);
        uchar* out = prepared.scanLine(y);
        for (std::size_t x = 0; x < means.size(); ++x) {
            const float tone = std::max(1.0f, tones[x]);
            if (tone - means[x] < band)
                out[x] = 255;
            else
                out[x] = uchar(std::clamp(int(std::lround(line[x] * 255.0f / tone)), 0, 255));
        }
    });
    return prepared;
}

} // namespace fw
