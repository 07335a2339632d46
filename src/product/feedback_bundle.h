#pragma once

// The feedback bundle: a ZIP archive holding one entry, feedback.json,
// written where the student chose. Blocks; run it off the main thread.

#include "core/json_document.h"

#include <QString>

namespace fw {

// Serialises the document (indented, sorted keys) into a private working
// folder under the temporary directory, archives it with /usr/bin/zip (an
// argument list, no shell; no extra file attributes), and writes the archive
// to destination atomically with mode 0600. The working folder is removed
// whatever happens. False on any failure; the destination then keeps what it
// held before.
bool exportFeedbackBundle(const Json& document, const QString& destination);

} // namespace fw
