#pragma once

// The read-only gate: whether the application may write to the project.

#include "core/json_document.h"

#include <QString>

namespace fw {

// False when the bundle marks the home read-only, when the configuration is
// empty, or when "daily_writes_enabled" is present and not true under the
// lenient Boolean reading (null, text and lists count as not true).
bool writesEnabled(const Json& config);

// writesEnabled of project/config.json read from disk now; a missing or
// malformed file counts as the empty configuration, so it answers false.
bool dailyWritesEnabled(const QString& project);

// "requirement_candidates_enabled" of a configuration; false when absent or
// not a Boolean.
bool requirementCandidatesEnabled(const Json& config);

} // namespace fw
