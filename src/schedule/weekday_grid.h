#pragma once

// Tags the tokens of a weekly timetable grid with the coloured block they
// lie in, so the engine can group the words of one course block even when
// the block prints no full time.

#include "core/json_document.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

namespace fw {

// The items whose "text" (empty when absent) contains a match of pattern,
// ignoring letter case.
JsonList itemsMatchingText(const JsonList& items, const QString& pattern);

// Each item whose centre lies in a block gets the smallest such block's
// index ("cell"), centre x ("cell_x"), upper edge ("cell_top") and lower
// edge ("cell_bottom"); of blocks of one size, the first. The others stay
// as they were. Order is kept.
JsonList attachGridCells(const JsonList& items, const QList<QRectF>& blocks);

// With at least three full weekday names among the tokens, the items tagged
// with the course blocks among the colour blocks of image; otherwise the
// items unchanged.
JsonList detectWeekdayGrid(const JsonList& items, const QImage& image);
// Whether items hold enough weekday headers to look for blocks, so callers
// can skip drawing a page that will not be searched.
bool looksLikeWeekdayGrid(const JsonList& items);

} // namespace fw
