#pragma once

// A saved Canvas submission record may show, in a read-only project, that a
// task was submitted. Only a single fresh, matching record observed after the
// engine's last school state and within the last seven days counts.

#include "core/json_document.h"

#include <QDateTime>
#include <optional>

namespace fw {

JsonList nativeAssignmentRecords(const JsonList& records, std::int64_t courseID, std::int64_t assignmentID,
                                 const Json& task);
Json completionVerificationState(const Json& task, const JsonList& records, const std::optional<QDateTime>& generatedAt,
                                 const QDateTime& now);

} // namespace fw
