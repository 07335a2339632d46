#pragma once

// Which coloured regions of a weekly timetable picture are course blocks. A
// page colours more than its courses: a "today" column, a header bar,
// stripes on every other hour row, a chip or an accent inside a course.
// What the page draws and which words each region holds tell them apart.

#include "core/json_document.h"

#include <QList>
#include <QRectF>

namespace fw {

// The regions, in their order, that are course blocks: not a band running
// most of the grid's height or width (a column, a bar, a row stripe), not
// wholly inside another course block, and holding a word other than a
// weekday header or a clock label. items: the page's tokens.
QList<QRectF> courseBlocks(const QList<QRectF>& regions, const JsonList& items);

// The index of the smallest block holding the item's centre (of blocks of
// one size, the first), or -1. A word lies in its course's block and in
// whatever larger region the page drew around it: the smallest is its own.
qsizetype smallestBlockHolding(const QList<QRectF>& blocks, const Json& item);

} // namespace fw
