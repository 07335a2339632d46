#include "schedule/ruled_lines.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace fw {

namespace {

// Pixels this close in every channel are one colour: the noise a JPEG
// leaves in a line or a fill stays within it; a line and what it is drawn
// over, however pale the line, are farther apart.
constexpr int sameColour = 40;
// How far a line's thin pixels may stray from the line's colour along it:
// a JPEG keeps colour at half the resolution and mixes a thin line's with
// the fill's beneath it. Print's ink and the page between its letters lie
// further apart, so dense print, whose letters and gaps are both thin
// across, makes no line down a column.
constexpr int strayingLine = 2 * sameColour;
// A pixel at a line's edge that lies between the line's colour and the
// ground beyond it, this much either way, is the line blended into the
// ground by smoothing or compression.
constexpr int blendSlack = 12;
// How far such a blend reaches beside a line.
constexpr int widestBlend = 2;

int colourDistance(const uchar* a, const uchar* b)
{
    return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

bool isBlend(const uchar* pixel, const uchar* line, const uchar* ground)
{
    for (int channel = 0; channel < 3; ++channel) {
        const int low = std::min(line[channel], ground[channel]) - blendSlack;
        const int high = std::max(line[channel], ground[channel]) + blendSlack;
        if (pixel[channel] < low || pixel[channel] > high)
            return false;
    }
    return colourDistance(pixel, ground) > blendSlack;
}

// A run of pixels of one colour, compared with the mean of the run so far so
// that noise does not drift it into the next colour.
class ColourRun {
public:
    void start(const uchar* pixel)
    {
        sum_[0] = pixel[0], sum_[1] = pixel[1], sum_[2] = pixel[2];
        count_ = 1;
    }
    bool holds(const uchar* pixel, int tolerance = sameColour) const
    {
        for (int channel = 0; channel < 3; ++channel) {
            if (std::abs(pixel[channel] - sum_[channel] / count_) > tolerance)
                return false;
        }
        return true;
    }
    void add(const uchar* pixel)
    {
        sum_[0] += pixel[0], sum_[1] += pixel[1], sum_[2] += pixel[2];
        ++count_;
    }

private:
    int sum_[3] = {0, 0, 0};
    int count_ = 1;
};

// The picture seen along one direction: lines run along, their thickness
// lies across.
struct Direction {
    uchar* bits = nullptr;
    qsizetype alongStep = 0;
    qsizetype acrossStep = 0;
    int alongCount = 0;
    int acrossCount = 0;
    uchar* at(int along, int across) const { return bits + along * alongStep + across * acrossStep; }
    std::size_t index(int along, int across) const { return std::size_t(across) * alongCount + along; }
};

// Marks the pixels that lie in a run of one colour no thicker than thickest
// across: a line, a stroke of print, the edge of a fill.
std::vector<std::uint8_t> thinAcross(const Direction& picture, int thickest)
{
    std::vector<std::uint8_t> thin(std::size_t(picture.alongCount) * picture.acrossCount, 0);
    for (int along = 0; along < picture.alongCount; ++along) {
        ColourRun run;
        run.start(picture.at(along, 0));
        int start = 0;
        for (int across = 1; across <= picture.acrossCount; ++across) {
            if (across < picture.acrossCount && run.holds(picture.at(along, across))) {
                run.add(picture.at(along, across));
                continue;
            }
            if (across - start <= thickest) {
                for (int p = start; p < across; ++p)
                    thin[picture.index(along, p)] = 1;
            }
            if (across < picture.acrossCount)
                run.start(picture.at(along, across));
            start = across;
        }
    }
    return thin;
}

// Keeps of the thin pixels those on a line: a run along of pixels of the
// run's colour, at least shortest long counting its thin pixels and thin
// over most of its length. It runs on where a line crosses it, whose pixels
// are not thin across but have its colour when the lines have one, and
// where compression shifts its colour over another fill; a row of print
// breaks between its letters, which are not thin across or not of the
// ink's colour.
void keepLinePixels(const Direction& picture, std::vector<std::uint8_t>& thin, int shortest)
{
    for (int across = 0; across < picture.acrossCount; ++across) {
        ColourRun run;
        run.start(picture.at(0, across));
        int start = 0;
        int thinCount = thin[picture.index(0, across)];
        for (int along = 1; along <= picture.alongCount; ++along) {
            const bool onIt = along < picture.alongCount
                && run.holds(picture.at(along, across),
                             thin[picture.index(along, across)] ? strayingLine : sameColour);
            if (onIt) {
                run.add(picture.at(along, across));
                thinCount += thin[picture.index(along, across)];
                continue;
            }
            if (thinCount < shortest || thinCount * 4 < (along - start) * 3) {
                for (int p = start; p < along; ++p)
                    thin[picture.index(p, across)] = 0;
            }
            if (along < picture.alongCount) {
                run.start(picture.at(along, across));
                thinCount = thin[picture.index(along, across)];
            }
            start = along;
        }
    }
}

// Each stretch of line pixels across, widened by the blend at its edges,
// painted with the ground on its own side: the half nearer the one side
// with that side, the other half with the other.
void paintOver(const Direction& picture, const std::vector<std::uint8_t>& line)
{
    for (int along = 0; along < picture.alongCount; ++along) {
        int across = 0;
        while (across < picture.acrossCount) {
            if (!line[picture.index(along, across)]) {
                ++across;
                continue;
            }
            int first = across;
            while (across < picture.acrossCount && line[picture.index(along, across)])
                ++across;
            int last = across - 1;
            uchar colour[3];
            std::memcpy(colour, picture.at(along, (first + last) / 2), 3);
            for (int step = 0; step < widestBlend && first >= 2; ++step) {
                if (line[picture.index(along, first - 1)]
                    || !isBlend(picture.at(along, first - 1), colour, picture.at(along, first - 2)))
                    break;
                --first;
            }
            for (int step = 0; step < widestBlend && last + 2 < picture.acrossCount; ++step) {
                if (line[picture.index(along, last + 1)]
                    || !isBlend(picture.at(along, last + 1), colour, picture.at(along, last + 2)))
                    break;
                ++last;
            }
            uchar before[3];
            uchar after[3];
            const bool hasBefore = first > 0;
            const bool hasAfter = last + 1 < picture.acrossCount;
            if (!hasBefore && !hasAfter)
                continue;
            if (hasBefore)
                std::memcpy(before, picture.at(along, first - 1), 3);
            if (hasAfter)
                std::memcpy(after, picture.at(along, last + 1), 3);
            const int middle = (first + last) / 2;
            for (int p = first; p <= last; ++p)
                std::memcpy(picture.at(along, p), (p <= middle && hasBefore) || !hasAfter ? before : after, 3);
        }
    }
}

void eraseLinesAlong(const Direction& picture, int thickest, int shortest)
{
    std::vector<std::uint8_t> line = thinAcross(picture, thickest);
    keepLinePixels(picture, line, shortest);
    paintOver(picture, line);
}

} // namespace

void eraseRuledLines(QImage& rgb888)
{
    if (rgb888.format() != QImage::Format_RGB888 || rgb888.width() < 3 || rgb888.height() < 3)
        return;
    const int width = rgb888.width();
    const int height = rgb888.height();
    // Grid lines are one to three pixels at a browser's usual zoom and
    // grow with it, as the picture does; print's strokes are far shorter
    // than a table's cells, which grow the same way.
    const int side = std::min(width, height);
    const int thickest = std::max(3, side / 90);
    const int shortest = std::max(4 * thickest, side / 12);
    uchar* bits = rgb888.bits();
    const qsizetype row = rgb888.bytesPerLine();
    // Rows first: where a column's line crosses one, its pixels are not
    // thin across the row and stay; once the row's line is gone they are
    // the column line's, and go with it.
    eraseLinesAlong({bits, 3, row, width, height}, thickest, shortest);
    eraseLinesAlong({bits, row, 3, height, width}, thickest, shortest);
}

} // namespace fw
