#pragma once

// Which coloured regions of a weekly timetable picture are course blocks. A
// page colours more than its courses: a "today" column, a header bar,
// stripes on every other hour row, a chip or an accent inside a course; and
// it draws lines across its tints and between the cells of a table. What the
// page draws and which words each region holds tell them apart.

#include "core/json_document.h"
#include "schedule/colour_blocks.h"

#include <QList>
#include <QRectF>

namespace fw {

// The course blocks, in the order the scan reached them, as bottom-left
// fractions of the picture. Fragments of one colour that a thin line
// separates are one region, unless each is a block holding words of its own
// (two table cells of one course, the lecture above its tutorial). A course
// block is a region holding a word of its own other than a weekday header or
// a clock label (a word its line runs on with past a smaller block's edge is
// that block's); not the header row, which holds a weekday header; not a
// band running most of the grid's height or width that holds a clock label
// (a stripe); and not wholly inside another course block (a chip). items:
// the page's tokens.
QList<QRectF> courseBlocks(const ColourRegions& regions, const JsonList& items);

// The regions with a block's size once the fragments are joined as
// courseBlocks joins them, in scan order: the blocks a reader can read one
// by one before the words read decide which hold courses.
QList<QRectF> joinedColourRegions(const ColourRegions& regions, const JsonList& items);

// The index of the smallest block holding the item's centre (of blocks of
// one size, the first), or -1. A word lies in its course's block and in
// whatever larger region the page drew around it: the smallest is its own.
qsizetype smallestBlockHolding(const QList<QRectF>& blocks, const Json& item);

} // namespace fw
