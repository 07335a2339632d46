#pragma once

// The one place that fixes what a reader gets for a key of an engine
// document. Every JSON read in the program goes through these helpers, so
// the lenient and strict conversions below are the rules everywhere.

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

using Json = nlohmann::json;
using JsonList = std::vector<Json>;

// Lenient conversions of one value.
// Text: only a JSON string.
std::optional<std::string> lenientString(const Json& value);
// Boolean: a JSON boolean, or a number equal to 1 or 0 (1.0 and 0.0 count).
std::optional<bool> lenientBool(const Json& value);
// Integer: a whole number inside the signed 64-bit range, or a boolean.
std::optional<std::int64_t> lenientInt(const Json& value);
// List of documents: an array whose every element is an object.
std::optional<JsonList> lenientDocumentList(const Json& value);

// The member under key, or nullptr when the document is not an object or
// lacks the key.
const Json* member(const Json& document, std::string_view key);

QString stringValue(const Json& document, std::string_view key);
std::string stdStringValue(const Json& document, std::string_view key);
// Lenient boolean under key: JSON true, or a number equal to 1; false for
// anything else, a missing key included.
bool lenientBoolValue(const Json& document, std::string_view key);
// False only for a present false or 0, read as lenientBool reads it; a
// missing key is neither true nor false.
bool lenientFalseValue(const Json& document, std::string_view key);
// Lenient integer under key, absent when missing or not convertible.
std::optional<std::int64_t> intValue(const Json& document, std::string_view key);
JsonList dictionaryArrayValue(const Json& document, std::string_view key);
// The same list read in place, for lists that may hold many thousand rows:
// the array under key when every element is an object, else an empty array.
const Json& dictionaryArrayRef(const Json& document, std::string_view key);
// The texts under key when it is an array whose every element is a string;
// nothing for any other value (the whole array is rejected, not filtered).
std::optional<QStringList> stringArrayValue(const Json& document, std::string_view key);
// The object under key, or an empty object.
Json objectValue(const Json& document, std::string_view key);
QStringList stringValues(const Json& document, const std::vector<std::string_view>& keys);
std::vector<std::int64_t> intValues(const Json& document, const std::vector<std::string_view>& keys);
JsonList rowsMatching(const JsonList& rows, std::string_view key, const QString& text);
void removeRowsMatching(JsonList& rows, std::string_view key, const QString& text);

// Strict conversions, for values whose type is part of a contract.
// True only for the JSON boolean true (1, "true" and a missing key are not).
bool strictBoolValue(const Json* value);
bool strictBoolValue(const Json& document, std::string_view key);
// True only for the JSON boolean false: a missing key or 0 is not false.
bool strictFalseValue(const Json& document, std::string_view key);
// A JSON number under key as a double; absent for any other value.
std::optional<double> strictNumberValue(const Json& document, std::string_view key);
std::optional<std::int64_t> strictIntValue(const Json* value);

QStringList digestHex(const QByteArray& digest);
QString sha256Hex(const QByteArray& bytes);

// The deepest nesting of arrays and objects a parsed value may have. No
// document the engine or the app writes nests more than a dozen levels; the
// limit keeps every recursive walk of a parsed value (copies, comparisons,
// writers) far from the end of a thread's stack.
inline constexpr int kJsonNestingLimit = 512;

// Parses bytes as one JSON value of any kind; nothing for a parse error or
// a value nested deeper than kJsonNestingLimit. The limit is enforced while
// parsing, so a hostile document never builds a deep value.
std::optional<Json> parseJsonValue(const QByteArray& bytes);
// parseJsonValue, and nothing for a top-level value that is not an object.
std::optional<Json> parseJsonObject(const QByteArray& bytes);
QString toQString(const std::string& text);

} // namespace fw
