#pragma once

// The error domain of the timetable import: the file reader's refusals and
// the personal-context exchange's failures share it.

#include <QString>

namespace fw {

inline const QString scheduleErrorDomain = QStringLiteral("Schedule");

// The personal-context module answered with a failure (its "error" text, or
// a non-zero exit status).
inline constexpr int personalContextFailedCode = 4;

} // namespace fw
