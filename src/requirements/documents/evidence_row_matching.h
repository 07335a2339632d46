#pragma once

// Whether a stored evidence row still agrees with the rows it cites: the
// known texts of identity keys (trimmed, "UNKNOWN" counting as absent), the
// excerpt, and for read rows that the source was read with content.

#include "core/json_document.h"

#include <QStringList>
#include <optional>

namespace fw {

// The text under the key, trimmed; nothing for a missing or non-string
// value, an empty trimmed text or "UNKNOWN".
std::optional<QString> knownText(const Json& document, std::string_view key);

// The row and the reference agree on every key (both known and equal, or
// both unknown), and the row's known excerpt is the given one.
bool matchesEvidenceRow(const Json& row, const QStringList& keys, const Json& reference, const QString& excerpt);

// Every key is known in the row; some evidence row agrees on them and its
// known excerpt contains the row's; some read row agrees on them and was
// read "SUCCESS_WITH_CONTENT".
bool matchesReadEvidenceRow(const Json& row, const QStringList& keys, const JsonList& evidenceRows,
                            const JsonList& readRows);

} // namespace fw
