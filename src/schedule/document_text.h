#pragma once

// The text of one PDF page for the engine's analysis of course material:
// the page's own text layer when it has one worth reading, otherwise text
// recognised from the page's rendering.

#include "core/json_document.h"
#include "platform/read_error.h"

namespace fw {

class PdfDocument;
class TextRecognizer;

// Below this many characters (after trimming) a text layer is taken for a
// scan's stray footer and the page is recognised instead.
inline constexpr int documentTextMinimumLayerCharacters = 31;

// {"page": pageIndex + 1, "text", "method": "pdf_text" | "local_ocr"}. A
// missing page or a failed rendering is the corrupt-file read error; a
// recognition failure is the recogniser's error. The recogniser should keep
// its language correction on.
ReadResult<Json> readDocumentText(int pageIndex, const PdfDocument& document, TextRecognizer& recognizer);

} // namespace fw
