#pragma once

// The grade score import: the student's own scores for one course, from a
// CSV file, handed to the engine as import candidates that never count
// toward the overall grade until a source confirms them.

#include "core/json_document.h"

#include <QString>

namespace fw {

// Larger files are refused before anything is sent.
inline constexpr qint64 kLargestGradeCSVBytes = 2'000'000;

// The text the file chooser states; the engine alone validates the content.
QString gradeCSVChooserMessage();

// Reads the file (refused when unreadable, over the size limit or not valid
// UTF-8, without running the engine), runs the engine's "import_csv" source
// action with it and returns the message line to show: the engine's own
// answer on success, the failure text otherwise. Blocking; never on the
// main thread.
QString importGradeCSV(const QString& file, const QString& interpreter, const QString& project, const Json& course);

} // namespace fw
