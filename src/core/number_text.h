#pragma once

// Numbers from documents written the way the printf "%g" conversion writes
// them (10 -> "10", 2.5 -> "2.5", six significant digits), without the C
// library's locale: the text must read the same on every machine.

#include "core/json_document.h"

#include <QString>

namespace fw {

QString shortestNumberText(double value);

} // namespace fw

namespace fw {

// A JSON number in its plain form: integers in full decimal, other numbers
// in the shortest form that reads back to the same value ("3", "2.5").
// Empty for a value that is not a number.
QString plainNumberText(const Json& value);

// A JSON number as the platform describes a value: integers in full
// decimal, a whole number without its fraction (3.0 is "3", so it names the
// same page as 3), any other number to 17 significant digits. Empty for a
// value that is not a number.
QString describedNumberText(const Json& value);

} // namespace fw
