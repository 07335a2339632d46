#pragma once

// Finds the coloured regions of a timetable picture: connected areas of one
// colour class, large enough to be a block of a weekly grid. A thin line
// drawn across a region (a grid line over a tinted column, an hour line over
// a course) does not cut it: the pieces on either side are one region.

#include <QImage>
#include <QList>
#include <QRectF>

namespace fw {

// Each region's bounding box as fractions of the picture's width and height
// with the origin at the bottom-left corner, in the order the top-down,
// left-to-right scan reached their first pixel.
QList<QRectF> colourBlockRegions(const QImage& image);

} // namespace fw
