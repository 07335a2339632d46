#pragma once

// The platform JSON text: compact, object keys sorted, and a backslash
// before every "/" ("https:\/\/..."). It is the form in which the
// observation worker pins the content of an observation and in which the
// identifiers of source schedule entries are hashed. It is not the
// canonical text (canonical_json.h), which leaves "/" unescaped: the two are
// different pins and must never be mixed.

#include "core/json_document.h"

#include <QByteArray>
#include <QString>
#include <stdexcept>
#include <string>

namespace fw {

// Raised for a value that has no JSON text: a string or key that is not
// valid UTF-8, or a number that is not finite.
class PlatformJSONError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The compact text of any value (objects, arrays and scalars alike): no
// whitespace, keys sorted bytewise by their UTF-8 (Unicode scalar order),
// non-ASCII written as UTF-8, controls as \b \f \n \r \t or \u00xx, and
// "/" as "\/". Throws PlatformJSONError.
std::string platformJSONText(const Json& value);

// sha256Hex of platformJSONText; throws PlatformJSONError.
QString platformJSONSHA256(const Json& value);

} // namespace fw
