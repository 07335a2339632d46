#pragma once

// Timetable pictures made ready for the recogniser, which reads dark print
// on a light ground best: a dark-theme page turned light, and each course
// block redrawn as its print on white, whatever the block's fill and
// whether its print is darker or lighter than the fill.

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRect>

namespace fw {

// The page with light print on a dark page inverted, its ruled lines taken
// out (eraseRuledLines), and every light tone (no channel under 160: the
// page, a pale tint, a light grey) made white.
// Tesseract's threshold is computed per tile and splits every tile in two
// however faint the difference, so a tile holding only the edge of a pale
// header bar, a striped hour row or a pale block turned the tint into
// patches that read as letters. Only for timetables: faint print on course
// material is light too, and its pages are made ready by measuring their
// paper instead (scanned_paper.h).
QImage timetablePageForRecognition(const QImage& image);

struct PreparedBlock {
    // Greyscale: the block's print dark on white, scaled up and framed.
    QImage image;
    // Where a pixel (x, y) of image lies on the picture:
    // origin + (x, y) / scale.
    QPointF origin;
    double scale = 1;
    // False when the block prints nothing the recogniser could read.
    bool hasPrint = false;
    // Print runs out over two or more of its sides: the region is a piece
    // of something larger (a halo of JPEG colour around a few letters),
    // not a block that holds its own print.
    bool cutsPrint = false;
};

// The block at pixels of image, each pixel made darker the further it lies
// from the block's own fill, so dark print on a mid-tone and white print on
// a dark fill both come out dark on white; the rectangles in front of the
// block (a chip, a tag) painted over with the fill; straight lines across
// it (grid lines, an accent stripe) taken out; and scaled so its lines of
// print are as tall as the recogniser reads best.
PreparedBlock blockForRecognition(const QImage& image, const QRect& pixels, const QList<QRect>& inFront = {});

// The colour most pixels of an RGB888 picture have (five bits a channel,
// the mean of the pixels of that shade): a page's or a block's own fill.
QColor commonestColour(const QImage& rgb888);

} // namespace fw
