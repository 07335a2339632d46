#pragma once

// Which read records the sources of an isolated requirement run claim to
// rest on, flattened in order so the document assembly can check every one
// against the reads that really exist before it trusts the engine's output.

#include "core/json_document.h"

#include <QStringList>

namespace fw {

// For each of the profile's `sources` in order: an official text source
// gives its text and original bytes reads; a record or page source its
// record (else page) read and a non-empty course read; a saved file source
// its non-empty saved file and body reads and every proof read. Then the
// review input reads (reviewInputReadPaths). Empty texts are kept where a
// claim names no read, so a missing read is caught rather than forgotten.
QStringList collectSourceReadRecords(const Json& profile);

} // namespace fw
