#pragma once

// The tone of the paper under each pixel of a page of course material,
// whichever side of it the print lies on: white paper under black print,
// an orange slide under its white title, a grey header row under its white
// words, a dim photograph's grey under its darker print.
//
// The paper is what lies even over a stretch wider than any stroke of
// print: the page is measured in tiles, each taking the commonest tone of
// its pixels whose 31 x 5 neighbourhood holds only the paper's own grain
// (never a blend of two fills where a tile holds the edge between them).
// Strokes, and the narrow gaps between them, are never even: a tile of
// dense print takes the even paper just outside it (a band's margins above
// and below its heading), else that of the tiles around it, and a few
// tiles unlike all around them are the inside of a large bold letter.
// Where the tiles change gently (a shadow, a dim corner) the paper is
// interpolated between their centres. Where two fills meet (a band, a
// header row, a tinted box), a pixel takes the paper of the fill around
// it whose tone the even pixel nearest along its row or column has, rather
// than its tile's (the edge may cut the tile: a heading's lower half on
// the band, most of the tile on the page), unless it lies in the
// neighbouring fill (lines from it run even in that fill's tone along its
// row and its column) or in the blend at their edge (a tone between the
// two, even along the edge), and touches that fill; such a pixel is no
// print.

#include <QImage>

#include <cstdint>
#include <vector>

namespace fw {

// One row of a page with the tones around each of its pixels.
struct PaperRow {
    int y = 0;
    int width = 0;
    const uchar* pixels = nullptr;
    // The mean over the 7 x 7 window around each pixel.
    const float* means = nullptr;
    // Running sums along the row, of its tones and of their squares: entry
    // x sums the pixels before x.
    const double* rowSums = nullptr;
    const double* rowSquares = nullptr;
    // Sums down each column over the paperLineLength rows (fewer at the
    // picture's edge) that end at this row, and those that start at it.
    const std::uint32_t* upSums = nullptr;
    const std::uint32_t* upSquares = nullptr;
    int upRows = 0;
    const std::uint32_t* downSums = nullptr;
    const std::uint32_t* downSquares = nullptr;
    int downRows = 0;
};

// How far the lines reach: a fill's edge runs straight for longer than most
// strokes of print, and a pixel of a fill's corner has a fill on two sides.
inline constexpr int paperLineLength = 11;

class PaperTones {
public:
    // grey: Format_Grayscale8, at least one pixel.
    explicit PaperTones(const QImage& grey);

    // Marks, in row()'s fills, a pixel that looks like no neighbouring fill.
    static constexpr float noFill = -1;

    // The paper under each pixel of a row of the picture given: its own
    // tile's, in tones; and in fills, where the pixel looks like a
    // neighbouring fill or the edge between (lines from it run even in that
    // fill's tone), that fill's tone, else noFill. Such a pixel lies in that
    // fill only where it touches it: white print on a band hardly higher
    // than itself looks like the white paper beside the band.
    void row(const PaperRow& row, std::vector<float>& tones, std::vector<float>& fills) const;

    // Of the pixels that row() found looking like a neighbouring fill (their
    // indices, row by row, width pixels a row, in looking), those that touch
    // it, through each other: owns holds each pixel's own paper, fills what
    // row() gave (noFill, or a fill's tone, rounded). Those that do not
    // touch their fill (white print inside a band) are print on their own
    // paper.
    static std::vector<int> touchingTheirFill(const std::vector<uchar>& owns, const std::vector<short>& fills,
                                              const std::vector<int>& looking, int width);

private:
    float tile(int column, int row) const { return m_tiles[std::size_t(row) * m_columns + column]; }
    // Returns, for findNearestEven, 1 where a pixel is even, else 0.
    QImage measure(const QImage& grey);
    void fillUnmeasured(const QImage& grey);
    void mergeIslands();
    void markWhereFillsMeet();
    void findNearestEven(const QImage& grey, const QImage& even);

    static constexpr short noEven = -1;

    int m_columns;
    int m_rows;
    std::vector<float> m_tiles;
    // Tiles among whose neighbours two fills meet.
    std::vector<bool> m_fillsMeet;
    // For each pixel of a tile among whose neighbours fills meet, the tone
    // of the even pixel nearest along its row or column (noEven if none is
    // within reach), tile by tile, row by row; empty for other tiles.
    std::vector<std::vector<short>> m_nearestEven;
};

} // namespace fw
