#pragma once

// The text of one PDF page for the engine's analysis of course material:
// the page's own text layer when it has one worth reading, otherwise text
// recognised from the page's rendering.

#include "core/json_document.h"
#include "platform/read_error.h"
#include "platform/text_recognition.h"
#include "schedule/page_rendering.h"

#include <QSize>

#include <optional>

namespace fw {

class PdfDocument;

// The most pages of course material the "--intelligence-text" reader reads.
inline constexpr int intelligenceTextMostPages = 60;

// Below this many characters (after trimming) a text layer is taken for a
// scan's stray footer and the page is recognised instead.
inline constexpr int documentTextMinimumLayerCharacters = 31;

// Pages are drawn this large for recognition (fitted, see page_rendering.h).
inline const QSize documentTextRenderSize(2200, 3000);

// How course material is recognised: a page laid out as a page (columns,
// boxes, tables), read with the recogniser's dictionaries, once it has been
// drawn dark on white (scanned_paper.h).
RecognitionOptions documentTextRecognitionOptions();

// {"page": pageIndex + 1, "text", "method": "pdf_text" | "local_ocr"}. A
// missing page or a failed rendering is the corrupt-file read error; a
// recognition failure is the recogniser's error. The recogniser is made with
// documentTextRecognitionOptions().
ReadResult<Json> readDocumentText(int pageIndex, const PdfDocument& document, TextRecognizer& recognizer);

// The two halves of it, for a document whose pages are recognised at once
// (page_recognition.h): the record of a page's text layer when it is worth
// reading (nothing when the page must be recognised, or is missing), and
// the record of a page recognised from its rendering.
std::optional<Json> documentTextLayerRecord(int pageIndex, const PdfDocument& document);
ReadResult<Json> recognisedDocumentText(const RenderedPage& page, int pageIndex, TextRecognizer& recognizer);

} // namespace fw
