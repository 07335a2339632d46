#pragma once

// The isolated requirements document: the engine's requirement output,
// re-verified against its profile and against the digest of every file it
// was made from, its captured and saved inputs re-read, its schedule,
// course coverage and date semantics rebuilt, each candidate admitted or
// withdrawn, and the saved-review overlays laid over it. Nothing the engine
// wrote reaches the student unverified. Never throws and writes nothing:
// every refusal is the failure document of one state.

#include "core/json_document.h"

#include <QDateTime>
#include <QString>

namespace fw {

// The OFF document when `enabled` is false (nothing is read); otherwise the
// document of the requirement root, or the failure document.
Json buildIsolatedRequirementDocument(const QString& root, const QDateTime& referenceTime, bool enabled);

// A course coverage record older than this, in seconds, is restated STALE.
inline constexpr double kCourseCoverageStaleSeconds = 604800;

} // namespace fw
