#pragma once

// The student's grading-category choices for a course's mapping review,
// saved into the application's own grade_mapping_overrides.json (input for
// the engine's next calculation) only when what the student saw still
// matches the engine's current grade_state.json.

#include "core/json_document.h"

#include <QDateTime>
#include <QString>
#include <map>

namespace fw {

// Checks every review item of the course against its choice, the course's
// categories and the current grade state, then merges the override entries
// into the overrides file (other courses' entries and other top-level keys
// kept) and replaces it atomically, private to the user. False, with the
// file untouched, at the first failed check or file error. Blocking.
bool saveGradeCategoryMapping(const QString& gradeStatePath, const Json& course, const QString& overridesPath,
                              const std::map<QString, QString>& choices, const QDateTime& now);

} // namespace fw
