#include "canonical_json.h"

#include <QCryptographicHash>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace fw {
namespace {

// Bytewise comparison of UTF-8 keys. For valid UTF-8 this is the order of
// the keys' Unicode scalar values, and a proper prefix sorts first.
bool utf8Less(const std::string& a, const std::string& b)
{
    const std::size_t common = std::min(a.size(), b.size());
    const int order = std::memcmp(a.data(), b.data(), common);
    if (order != 0)
        return order < 0;
    return a.size() < b.size();
}

// A JSON string literal: quote and backslash escaped, controls below U+0020
// escaped, "/" and every other character (non-ASCII included) as itself.
// The strict error handler refuses invalid UTF-8 instead of replacing it.
std::string stringLiteral(const std::string& text)
{
    try {
        return Json(text).dump(-1, ' ', false, Json::error_handler_t::strict);
    } catch (const Json::exception& error) {
        throw CanonicalJSONError(std::string("string cannot be written: ") + error.what());
    }
}

std::string scalarText(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::null:
    case Json::value_t::boolean:
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return value.dump();
    case Json::value_t::number_float: {
        // The writer of the pinned inputs refuses NaN and infinities; the
        // library would quietly write "null", which would pin a different
        // value.
        if (!std::isfinite(value.get<double>()))
            throw CanonicalJSONError("number is not finite");
        return value.dump();
    }
    case Json::value_t::string:
        return stringLiteral(value.get_ref<const std::string&>());
    default:
        throw CanonicalJSONError("value has no JSON text");
    }
}

// Parsed values nest at most kJsonNestingLimit levels; the program wraps
// one in a level or two of its own (canonicallyEqual does) before writing
// it. Deeper values are refused instead of recursing without end.
constexpr int kWriterNestingLimit = kJsonNestingLimit + 8;

void appendCanonical(const Json& value, std::string& out, int depth);
std::vector<std::string> objectMembers(const std::vector<std::string>& keys, const Json& object, int depth);

void appendJoined(const std::vector<std::string>& parts, std::string& out)
{
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out += ',';
        out += parts[i];
    }
}

void appendCanonical(const Json& value, std::string& out, int depth)
{
    if ((value.is_object() || value.is_array()) && depth >= kWriterNestingLimit)
        throw CanonicalJSONError("value is nested too deeply");
    if (value.is_object()) {
        std::vector<std::string> keys;
        keys.reserve(value.size());
        for (auto it = value.begin(); it != value.end(); ++it)
            keys.push_back(it.key());
        std::sort(keys.begin(), keys.end(), utf8Less);
        out += '{';
        appendJoined(objectMembers(keys, value, depth + 1), out);
        out += '}';
    } else if (value.is_array()) {
        out += '[';
        bool first = true;
        for (const auto& element : value) {
            if (!first)
                out += ',';
            first = false;
            appendCanonical(element, out, depth + 1);
        }
        out += ']';
    } else {
        out += scalarText(value);
    }
}

std::vector<std::string> objectMembers(const std::vector<std::string>& keys, const Json& object, int depth)
{
    if (!object.is_object())
        throw CanonicalJSONError("value is not an object");
    std::vector<std::string> members;
    members.reserve(keys.size());
    for (const auto& key : keys) {
        const auto found = object.find(key);
        if (found == object.end())
            throw CanonicalJSONError("object has no member " + key);
        std::string member = stringLiteral(key);
        member += ':';
        appendCanonical(*found, member, depth);
        members.push_back(std::move(member));
    }
    return members;
}

} // namespace

std::string canonicalJSONText(const Json& value)
{
    std::string out;
    appendCanonical(value, out, 0);
    return out;
}

std::vector<std::string> canonicalJSONObjectMembers(const std::vector<std::string>& keys, const Json& object)
{
    return objectMembers(keys, object, 1);
}

QString canonicalJSONSHA256(const Json& value)
{
    try {
        const std::string text = canonicalJSONText(value);
        return dataSHA256Hex(QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size())));
    } catch (const CanonicalJSONError&) {
        return QString();
    }
}

QString sortedJSONSHA256(const Json& value)
{
    // The writer refuses a top-level fragment in this form.
    if (!value.is_object() && !value.is_array())
        return QString();
    try {
        // Objects and arrays are written exactly as the canonical text is:
        // nlohmann keeps keys sorted bytewise and leaves "/" alone. What
        // differs from the canonical form is only the refused fragments.
        const std::string text = canonicalJSONText(value);
        return dataSHA256Hex(QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size())));
    } catch (const CanonicalJSONError&) {
        return QString();
    }
}

QString dataSHA256Hex(const QByteArray& bytes)
{
    return sha256Hex(bytes);
}

bool pinMatches(const QString& storedPin, const QString& computedDigest)
{
    return !computedDigest.isEmpty() && storedPin == computedDigest;
}

bool canonicallyEqual(const Json& a, const Json& b)
{
    const QString left = canonicalJSONSHA256(Json{{"v", a}});
    return pinMatches(left, canonicalJSONSHA256(Json{{"v", b}}));
}

} // namespace fw
