#pragma once

// The text of every page of a PDF of course material, for the engine's
// "--intelligence-text" reader.

#include "core/json_document.h"
#include "platform/read_error.h"
#include "schedule/document_text.h"

#include <QString>

namespace fw {

// One {"page", "text", "method"} object per page, in page order; an empty
// list for a document without pages. A file that does not open as a PDF, a
// locked one or one of more than 60 pages is the corrupt-file read error;
// the first page that fails ends the read with its error (no partial result).
ReadResult<JsonList> readPDFIntelligenceText(const QString& path);

} // namespace fw
