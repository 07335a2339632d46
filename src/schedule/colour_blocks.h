#pragma once

// Finds the coloured course blocks of a timetable picture: connected areas
// of one saturated colour class, large enough to be a block of a weekly grid.

#include <QImage>
#include <QList>
#include <QRectF>

namespace fw {

struct ColourBlock {
    // As fractions of the picture's width and height with the origin at the
    // bottom-left corner.
    QRectF region;
    // Coloured only as a pale tint (no pixel of it saturated): a pale course
    // block, or a tint that a page lays behind its grid (a "today" column, a
    // header bar), which only what the block holds tells apart.
    bool pale = false;
};

// Blocks in the order the top-down, left-to-right scan reached their first
// pixel.
QList<ColourBlock> colourBlocks(const QImage& image);
// The same blocks' regions.
QList<QRectF> colourBlockRegions(const QImage& image);

} // namespace fw
