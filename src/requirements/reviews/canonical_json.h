#pragma once

// The canonical text of a JSON value and the SHA-256 pins built on it.
// Saved reviews and their inputs are bound to each other by these digests,
// and the digests were computed by the engine, so every byte written here
// must match what the engine wrote. All functions are pure and thread-safe.

#include "core/json_document.h"

#include <QByteArray>
#include <QString>
#include <stdexcept>
#include <string>
#include <vector>

namespace fw {

// Raised when a value has no canonical text: a string (or key) that is not
// valid UTF-8, a number that is not finite, or a value the reader can never
// produce (a discarded or binary value).
class CanonicalJSONError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The canonical text (UTF-8): object keys sorted bytewise by their UTF-8
// encoding (which is Unicode scalar order), no whitespace, "/" unescaped,
// non-ASCII written as itself. Throws CanonicalJSONError.
std::string canonicalJSONText(const Json& value);

// The member texts ("key":value) of an object, for keys already in canonical
// order. Throws CanonicalJSONError when the value is not an object or lacks
// one of the keys, or a member cannot be written.
std::vector<std::string> canonicalJSONObjectMembers(const std::vector<std::string>& keys, const Json& object);

// The 64-digit lowercase SHA-256 of the canonical text; the empty string
// when the value cannot be written (which never equals a stored pin).
QString canonicalJSONSHA256(const Json& value);

// The 64-digit lowercase SHA-256 of raw bytes (the "raw" pin form).
QString dataSHA256Hex(const QByteArray& bytes);

// The digest of the sorted platform JSON form: the writer's compact text
// with keys sorted bytewise and "/" left unescaped, for an object or an
// array only. The empty string for any other top level and for a value
// that cannot be written. It is neither the canonical text nor the
// slash-escaping platform text (platform_json.h); each pin names its form.
QString sortedJSONSHA256(const Json& value);

// True when a stored pin equals a computed digest exactly. An empty computed
// digest (a value that could not be written) never matches, not even an
// empty stored field.
bool pinMatches(const QString& storedPin, const QString& computedDigest);

// Canonical equality: {"v": a} and {"v": b} have the same canonical digest.
// Member order inside objects is irrelevant, array order is not, and a
// string, a number and a boolean never equal each other. Two values that
// cannot be written are not equal to anything, each other included.
bool canonicallyEqual(const Json& a, const Json& b);

} // namespace fw
