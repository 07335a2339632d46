#pragma once

// How a saved direct source review fails. Every check of the review is one
// call of directSourceReviewError with the check's short message; a failed
// check throws the review error (the message is the only thing that tells
// checks apart). A required member that is absent or of the wrong type is
// corrupt input, and a saved text that is not JSON is the reader's parse
// error. All three are PlatformErrors, so a guarded unit can hold itself
// with whatever localized description the failure carried.

#include "core/json_document.h"
#include "core/platform_error.h"

#include <QString>

namespace fw {

inline const QString directSourceReviewErrorDomain = QStringLiteral("Fernwhistle.DirectSourceReview");
inline constexpr int directSourceReviewErrorCode = 1;

// Throws the review error with the message when the condition is false.
void directSourceReviewError(bool condition, const char* message);
PlatformError directSourceReviewFailure(const QString& message);

// The corrupt-file read error (code 259) with empty user information.
[[noreturn]] void failReviewCorruptInput();
inline void requireReviewInput(bool condition)
{
    if (!condition)
        failReviewCorruptInput();
}
bool isCorruptInputError(const PlatformError& error);

// The JSON reader's error for a saved text that is not JSON.
[[noreturn]] void failReviewParse();

// Strict read: present and the JSON boolean true.
bool isStrictTrue(const Json* value);
// Strict read: present and the JSON boolean false.
bool isStrictFalse(const Json* value);
// Lenient read (a JSON boolean, or the numbers 1 and 0): reads as true.
bool readsLenientTrue(const Json* value);
bool readsLenientTrue(const Json& document, std::string_view key);

// Every listed key is present and reads (leniently) as the boolean false.
bool allFlagsFalse(const std::vector<std::string_view>& keys, const Json& document);

// The platform's text equality: canonically equivalent texts are equal.
// Pins and identifiers are compared exactly instead.
bool platformTextEqual(const QString& a, const QString& b);

} // namespace fw
