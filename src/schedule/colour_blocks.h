#pragma once

// Finds the coloured regions of a timetable picture: connected areas of one
// colour, large enough to be a block of a weekly grid. One colour means
// close to the region's own mean colour, so the noise a JPEG leaves in a
// flat fill does not split it, while two touching fills of different
// colours stay apart. A drawn line separates what lies on either side of it;
// which of those fragments belong together is decided with the words on the
// page (course_blocks.h), so the finder only reports which fragments of one
// colour a thin line separates.

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QSize>

namespace fw {

struct ColourRegion {
    // Bounding box in pixels, origin at the top left.
    QRect pixels;
    qsizetype pixelCount = 0;
    // The first of its pixels a top-down, left-to-right scan reaches.
    QPoint first;
};

// Two regions of one colour separated only by a thin line or as thin a gap:
// the fragments of a tint cut by grid lines, two table cells of one course.
struct ThinLineLink {
    qsizetype first = 0;
    qsizetype second = 0;
};

struct ColourRegions {
    QSize pictureSize;
    // Regions with a block's size and long thin ones (a tint's strip
    // between a line and a block), in the order the scan reached them.
    QList<ColourRegion> regions;
    // Each pair once, the smaller index first, in ascending order.
    QList<ThinLineLink> thinLines;
};

ColourRegions findColourRegions(const QImage& image);

// Whether an area of pixelCount pixels within the pixel box is large enough
// to be a block of a picture of the given size.
bool hasBlockSize(const QRect& pixels, qsizetype pixelCount, QSize pictureSize);
// A pixel box as fractions of the picture's width and height with the
// origin at the bottom-left corner, the recogniser's coordinates.
QRectF fractionOfPicture(const QRect& pixels, QSize pictureSize);

// The regions with a block's size, each fragment on its own, in scan order.
QList<QRectF> colourBlockRegions(const QImage& image);

} // namespace fw
