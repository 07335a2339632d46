#pragma once

// The one check of a UUID written as text, for identifiers that files,
// receipts and the credential store hand back.

#include <QString>

namespace fw {

// The 36-character form: 8-4-4-4-12 hexadecimal digits of either case,
// joined by hyphens, and nothing else (no braces, no spaces, no line feed).
bool isUUIDText(const QString& text);

// The same, and a random UUID: version 4, of the standard variant.
bool isRandomUUIDText(const QString& text);

} // namespace fw
