#pragma once

// Text recognition of a timetable picture into positioned text items.

#include "core/json_document.h"
#include "platform/read_error.h"

#include <QImage>

namespace fw {

class TextRecognizer;

// The tokens of every recognised line, in the recogniser's line order and
// left to right within a line, each with its own box and the line's
// confidence. The picture is read as a timetable page (a dark theme
// inverted, light tints made white); when it is a weekly grid, each course
// block is read again on its own and its tokens tagged with the block's
// grid cell. page is written into every item's "page". The recogniser's
// failure is returned as it is.
ReadResult<JsonList> recognizeText(const QImage& image, int page, TextRecognizer& recognizer, int dotsPerInch = 0);

} // namespace fw
