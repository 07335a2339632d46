#pragma once

// The one check of a SHA-256 digest written as text, for the keys and
// pins that reports and saved reviews name their files and captures by.

#include <QString>

namespace fw {

// Exactly 64 lowercase hexadecimal digits and nothing else.
bool isSHA256HexText(const QString& text);

} // namespace fw
