#pragma once

// Text recognition of a timetable picture into positioned text items.

#include "core/json_document.h"
#include "platform/read_error.h"

#include <QImage>

namespace fw {

class TextRecognizer;

// The tokens of every recognised line, in the recogniser's line order and
// left to right within a line, each with its own box and the line's
// confidence, tagged with weekday grid cells when the picture is a grid.
// page is written into every item's "page". The recogniser's failure is
// returned as it is.
ReadResult<JsonList> recognizeText(const QImage& image, int page, TextRecognizer& recognizer, int dotsPerInch = 0);

} // namespace fw
