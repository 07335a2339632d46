#include "json_document.h"

#include <QCryptographicHash>
#include <algorithm>
#include <cmath>

namespace fw {
namespace {

// 2^63 as a double: the first value outside the signed 64-bit range.
constexpr double kTwoPow63 = 9223372036854775808.0;

std::optional<std::int64_t> wholeDouble(double value)
{
    if (!std::isfinite(value) || std::trunc(value) != value)
        return std::nullopt;
    if (value < -kTwoPow63 || value >= kTwoPow63)
        return std::nullopt;
    return static_cast<std::int64_t>(value);
}

std::optional<std::int64_t> numberAsInt(const Json& value)
{
    if (value.is_number_integer() && !value.is_number_unsigned())
        return value.get<std::int64_t>();
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(INT64_MAX))
            return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    if (value.is_number_float())
        return wholeDouble(value.get<double>());
    return std::nullopt;
}

// The library's own document builder, stopped (not merely told) when an
// array or object would open past kJsonNestingLimit: returning false from a
// SAX event ends the parse at once.
class DepthLimitedDomBuilder : public nlohmann::detail::json_sax_dom_parser<Json> {
public:
    explicit DepthLimitedDomBuilder(Json& root) : json_sax_dom_parser(root, false) {}

    bool start_object(std::size_t length)
    {
        return ++m_depth <= kJsonNestingLimit && json_sax_dom_parser::start_object(length);
    }
    bool start_array(std::size_t length)
    {
        return ++m_depth <= kJsonNestingLimit && json_sax_dom_parser::start_array(length);
    }
    bool end_object()
    {
        --m_depth;
        return json_sax_dom_parser::end_object();
    }
    bool end_array()
    {
        --m_depth;
        return json_sax_dom_parser::end_array();
    }

private:
    int m_depth = 0;
};

} // namespace

std::optional<std::string> lenientString(const Json& value)
{
    if (!value.is_string())
        return std::nullopt;
    return value.get<std::string>();
}

std::optional<bool> lenientBool(const Json& value)
{
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_number()) {
        const double number = value.get<double>();
        if (number == 1.0)
            return true;
        if (number == 0.0)
            return false;
    }
    return std::nullopt;
}

std::optional<std::int64_t> lenientInt(const Json& value)
{
    if (value.is_boolean())
        return value.get<bool>() ? 1 : 0;
    return numberAsInt(value);
}

std::optional<JsonList> lenientDocumentList(const Json& value)
{
    if (!value.is_array())
        return std::nullopt;
    JsonList list;
    list.reserve(value.size());
    for (const auto& element : value) {
        if (!element.is_object())
            return std::nullopt;
        list.push_back(element);
    }
    return list;
}

const Json* member(const Json& document, std::string_view key)
{
    if (!document.is_object())
        return nullptr;
    const auto it = document.find(key);
    return it == document.end() ? nullptr : &*it;
}

QString stringValue(const Json& document, std::string_view key)
{
    return QString::fromStdString(stdStringValue(document, key));
}

std::string stdStringValue(const Json& document, std::string_view key)
{
    const Json* value = member(document, key);
    if (!value)
        return {};
    return lenientString(*value).value_or(std::string());
}

bool lenientBoolValue(const Json& document, std::string_view key)
{
    const Json* value = member(document, key);
    return value ? lenientBool(*value).value_or(false) : false;
}

bool lenientFalseValue(const Json& document, std::string_view key)
{
    const Json* value = member(document, key);
    return value && lenientBool(*value) == false;
}

std::optional<std::int64_t> intValue(const Json& document, std::string_view key)
{
    const Json* value = member(document, key);
    return value ? lenientInt(*value) : std::nullopt;
}

JsonList dictionaryArrayValue(const Json& document, std::string_view key)
{
    const Json* value = member(document, key);
    if (!value)
        return {};
    return lenientDocumentList(*value).value_or(JsonList());
}

const Json& dictionaryArrayRef(const Json& document, std::string_view key)
{
    static const Json none = Json::array();
    const Json* value = member(document, key);
    if (!value || !value->is_array()
        || !std::all_of(value->begin(), value->end(), [](const Json& element) { return element.is_object(); }))
        return none;
    return *value;
}

std::optional<QStringList> stringArrayValue(const Json& document, std::string_view key)
{
    const Json* value = member(document, key);
    if (!value || !value->is_array())
        return std::nullopt;
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(value->size()));
    for (const Json& element : *value) {
        if (!element.is_string())
            return std::nullopt;
        texts.append(QString::fromStdString(element.get<std::string>()));
    }
    return texts;
}

Json objectValue(const Json& document, std::string_view key)
{
    const Json* value = member(document, key);
    return value && value->is_object() ? *value : Json::object();
}

QStringList stringValues(const Json& document, const std::vector<std::string_view>& keys)
{
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(keys.size()));
    for (const auto key : keys)
        texts.append(stringValue(document, key));
    return texts;
}

std::vector<std::int64_t> intValues(const Json& document, const std::vector<std::string_view>& keys)
{
    std::vector<std::int64_t> values;
    for (const auto key : keys)
        if (const auto value = intValue(document, key))
            values.push_back(*value);
    return values;
}

JsonList rowsMatching(const JsonList& rows, std::string_view key, const QString& text)
{
    const std::string wanted = text.toStdString();
    JsonList matching;
    for (const auto& row : rows)
        if (stdStringValue(row, key) == wanted)
            matching.push_back(row);
    return matching;
}

void removeRowsMatching(JsonList& rows, std::string_view key, const QString& text)
{
    const std::string wanted = text.toStdString();
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&](const Json& row) { return stdStringValue(row, key) == wanted; }),
               rows.end());
}

bool strictBoolValue(const Json* value)
{
    return value && value->is_boolean() && value->get<bool>();
}

bool strictBoolValue(const Json& document, std::string_view key)
{
    return strictBoolValue(member(document, key));
}

bool strictFalseValue(const Json& document, std::string_view key)
{
    const Json* value = member(document, key);
    return value && value->is_boolean() && !value->get<bool>();
}

std::optional<double> strictNumberValue(const Json& document, std::string_view key)
{
    const Json* value = member(document, key);
    if (!value || !value->is_number())
        return std::nullopt;
    return value->get<double>();
}

std::optional<std::int64_t> strictIntValue(const Json* value)
{
    if (!value || value->is_boolean() || !value->is_number())
        return std::nullopt;
    if (value->is_number_float())
        return wholeDouble(value->get<double>());
    // Integers are judged as the double they convert to, as the contract says.
    if (value->is_number_unsigned()) {
        const auto u = value->get<std::uint64_t>();
        if (static_cast<double>(u) >= kTwoPow63)
            return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    return value->get<std::int64_t>();
}

QStringList digestHex(const QByteArray& digest)
{
    QStringList bytes;
    bytes.reserve(digest.size());
    for (const char byte : digest)
        bytes.append(QStringLiteral("%1").arg(static_cast<unsigned char>(byte), 2, 16, QLatin1Char('0')));
    return bytes;
}

QString sha256Hex(const QByteArray& bytes)
{
    return digestHex(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256)).join(QString());
}

std::optional<Json> parseJsonValue(const QByteArray& bytes)
{
    Json value;
    DepthLimitedDomBuilder builder(value);
    // The parser itself is iterative; the builder stops it at the first
    // array or object past the limit. Parse errors are reported, not thrown.
    if (!Json::sax_parse(bytes.constBegin(), bytes.constEnd(), &builder) || value.is_discarded())
        return std::nullopt;
    return value;
}

std::optional<Json> parseJsonObject(const QByteArray& bytes)
{
    auto value = parseJsonValue(bytes);
    if (!value || !value->is_object())
        return std::nullopt;
    return value;
}

QString toQString(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace fw
