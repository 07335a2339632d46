#pragma once

// The course blocks of a weekly timetable read each on its own. Read as
// part of the page, a block's print is thresholded together with its fill:
// dark print on a mid-tone block merges with the fill and loses letters or
// whole lines, white print on a dark block is lost. Read alone, against its
// own fill and at a size the recogniser reads well, it comes back as
// printed.

#include "core/json_document.h"
#include "platform/read_error.h"

#include <QImage>
#include <QList>
#include <QRectF>

namespace fw {

class TextRecognizer;

// items: the tokens of image read as a page. regions: its colour regions
// (bottom-left fractions). Each region that is not a band across most of
// the picture (a header bar, a row stripe, a column) is read alone, with
// any smaller region inside it painted over with its fill and read alone
// in turn; its tokens take the place of the page's tokens centred in it.
// A page token that runs on from outside into a region (a room printed past
// a block's edge) stays, and the region's token it overlaps goes. A region
// whose reading gives no token keeps the page's tokens. A picture with more
// regions than a week view has is left as the page read it. page and
// dotsPerInch as for the page's reading; a recogniser failure is returned.
ReadResult<JsonList> withBlocksReadAlone(const JsonList& items, const QImage& image, const QList<QRectF>& regions,
                                         TextRecognizer& recognizer, int page, int dotsPerInch = 0);

} // namespace fw
