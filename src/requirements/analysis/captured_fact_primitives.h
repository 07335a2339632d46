#pragma once

// Small operations the captured-page proofs share beyond the evidence
// primitives: whitespace collapsing, the qualifier that a full name puts in
// front of its short form, and numbers read from captured text.

#include <QString>
#include <optional>

namespace fw {

// Split at Unicode whitespace, empty pieces dropped, joined with one blank.
QString collapseWhitespace(const QString& text);

// After collapsing both: the empty text when they are equal; the part
// before ": " + short name when the full name ends so and holds exactly one
// ":" (the qualifier keeps any blank before the colon); nothing otherwise.
std::optional<QString> nameQualifierPrefix(const QString& fullName, const QString& shortName);

// The whole text read as a C-locale double ("." decimal point, exponents,
// "nan" and "inf" as C reads them); nothing when it is empty, begins with
// whitespace or is not consumed entirely. Callers check the range.
std::optional<double> decimalValue(const QString& text);

} // namespace fw
