#include "json_equality.h"

namespace fw {

namespace {

bool isNumberLike(const Json& value)
{
    return value.is_number() || value.is_boolean();
}

bool numbersEqual(const Json& left, const Json& right)
{
    // Whole numbers compare exactly (a float would round two large
    // identifiers together); a float on either side compares as a double.
    const auto whole = [](const Json& value) -> std::optional<__int128> {
        if (value.is_boolean())
            return value.get<bool>() ? 1 : 0;
        if (value.is_number_unsigned())
            return static_cast<__int128>(value.get<std::uint64_t>());
        if (value.is_number_integer())
            return static_cast<__int128>(value.get<std::int64_t>());
        return std::nullopt;
    };
    const auto a = whole(left);
    const auto b = whole(right);
    if (a && b)
        return *a == *b;
    const auto asDouble = [&](const Json& value, const std::optional<__int128>& integral) {
        return integral ? static_cast<double>(*integral) : value.get<double>();
    };
    return asDouble(left, a) == asDouble(right, b);
}

} // namespace

bool jsonValuesEqual(const Json& left, const Json& right)
{
    if (isNumberLike(left) && isNumberLike(right))
        return numbersEqual(left, right);
    if (left.type() != right.type())
        return false;
    if (left.is_object()) {
        if (left.size() != right.size())
            return false;
        for (auto entry = left.begin(); entry != left.end(); ++entry) {
            const auto other = right.find(entry.key());
            if (other == right.end() || !jsonValuesEqual(entry.value(), *other))
                return false;
        }
        return true;
    }
    if (left.is_array()) {
        if (left.size() != right.size())
            return false;
        for (std::size_t index = 0; index < left.size(); ++index)
            if (!jsonValuesEqual(left[index], right[index]))
                return false;
        return true;
    }
    return left == right;
}

bool stringSetsEqual(const QSet<QString>& left, const QSet<QString>& right)
{
    return left == right;
}

} // namespace fw
