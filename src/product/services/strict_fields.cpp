/*
 * Reads single typed fields out of a JSON object and reports, apart from the value, whether the
 * record is still acceptable. Each reader first looks the key up through given, then checks the
 * type; Reader gathers the outcomes in one flag that is never set back to true.
 */
#include "product/services/strict_fields.h"

namespace fw::strict {
namespace {

// Present and not null; the key's absence and an explicit null both read as
// "not given", as an optional field allows.
const Json* given(const Json& object, std::string_view key)
{
    const Json* value = member(object, key);
    return value && !value->is_null() ? value : nullptr;
}

} // namespace

// An absent optional key gives ok without a value, an absent required key gives not ok, and a
// value that is no string gives not ok even when optional.
Field<QString> text(const Json& object, std::string_view key, bool required)
{
    const Json* value = given(object, key);
    if (!value)
        return {!required, std::nullopt};
    const auto string = lenientString(*value);
    if (!string)
        return {};
    return {true, toQString(*string)};
}

Field<bool> boolean(const Json& object, std::string_view key, bool required)
{
    const Json* value = given(object, key);
    if (!value)
        return {!required, std::nullopt};
    if (!value->is_boolean())
        return {};
    return {true, strictBoolValue(value)};
}

Field<qint64> integer(const Json& object, std::string_view key, bool required)
{
    const Json* value = given(object, key);
    if (!value)
        return {!required, std::nullopt};
    const auto number = strictIntValue(value);
    if (!number)
        return {};
    return {true, *number};
}

Field<QStringList> textList(const Json& object, std::string_view key, bool required)
{
    const Json* value = given(object, key);
    if (!value)
        return {!required, std::nullopt};
    const auto list = stringArrayValue(object, key);
    if (!list)
        return {};
    return {true, *list};
}

const Json* Reader::requiredMember(std::string_view key)
{
    // An explicit null counts as missing here too, so callers get either a usable pointer or
    // nullptr with the record already refused.
    const Json* value = given(m_object, key);
    if (!value)
        m_ok = false;
    return value;
}

} // namespace fw::strict
