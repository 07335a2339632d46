#pragma once

// Reads back one isolated source observation: the result document and the
// observation profile that the observation worker wrote under the
// requirement root. The result counts only when both files are the ones the
// isolated requirement profile pinned, belong to the entry's connection,
// course and platform origin, claim no permission, have consistent clock
// stamps and well-formed rows, and the observation matches its content pin.
// A result that passes comes back unchanged but for `read_fresh`; anything
// else fails closed (corrupt-file error 259, no detail; path, read, JSON
// parse and JSON write errors keep their own). Nothing is written.

#include "core/json_document.h"
#include "platform/read_error.h"

#include <QDateTime>
#include <QString>

namespace fw {

// `entry` is one element of the profile's `observation_reads`.
ReadResult<Json> readObservationResult(const QString& requirementRoot, const Json& entry,
                                       const QDateTime& referenceTime);

// The address parses, has no query or fragment, and its https origin is the
// entry's `source_origin` (any path; no user, password, other scheme, host
// or port).
bool isSameOriginSourceURL(const QString& address, const Json& entry);

inline constexpr int mostObservationRows = 500;

} // namespace fw
