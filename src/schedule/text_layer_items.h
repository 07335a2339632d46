#pragma once

// Tokens of a PDF page's own text layer as positioned text items.

#include "core/json_document.h"

#include <QString>

namespace fw {

class PdfDocument;

// Whether a page's text layer has at least minimumCharacters characters
// (user-perceived characters) once white space and line breaks are trimmed
// from both ends.
bool hasUsableTextLayer(const QString& pageText, int minimumCharacters);

// One item per run of non-white-space characters of pageText (the page's
// text layer), boxed by the characters' bounds on the page; confidence 1.
// Runs whose characters have no box are dropped.
JsonList textLayerItems(const PdfDocument& document, int pageIndex, const QString& pageText);

} // namespace fw
