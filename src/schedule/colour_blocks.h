#pragma once

// Finds the coloured course blocks of a timetable picture: connected areas
// of one saturated colour class, large enough to be a block of a weekly grid.

#include <QImage>
#include <QList>
#include <QRectF>

namespace fw {

// Blocks as fractions of the picture's width and height with the origin at
// the bottom-left corner, in the order the top-down, left-to-right scan
// reached their first pixel.
QList<QRectF> colourBlockRegions(const QImage& image);

} // namespace fw
