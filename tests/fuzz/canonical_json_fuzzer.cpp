// The canonical text behind the saved reviews' pins: any JSON value is either
// refused with CanonicalJSONError or written as JSON that reads back to a
// value with the same canonical text.

#include "fuzz_check.h"
#include "requirements/reviews/canonical_json.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Values come from the documents' own reader, as in the program.
    const auto parsed = fw::parseJsonValue(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (!parsed)
        return 0;
    const fw::Json& value = *parsed;
    std::string text;
    try {
        text = fw::canonicalJSONText(value);
    } catch (const fw::CanonicalJSONError&) {
        FW_FUZZ_CHECK(fw::canonicalJSONSHA256(value).isEmpty());
        FW_FUZZ_CHECK(!fw::canonicallyEqual(value, value));
        FW_FUZZ_CHECK(fw::sortedJSONSHA256(value).isEmpty());
        return 0;
    }
    const fw::Json again = fw::Json::parse(text, nullptr, false);
    FW_FUZZ_CHECK(!again.is_discarded());
    FW_FUZZ_CHECK(fw::canonicalJSONText(again) == text);
    FW_FUZZ_CHECK(fw::canonicallyEqual(value, again));
    FW_FUZZ_CHECK(fw::canonicalJSONSHA256(value).size() == 64);
    // The sorted platform form exists for objects and arrays only, and for
    // them it is the same unescaped, sorted text.
    if (value.is_structured())
        FW_FUZZ_CHECK(fw::sortedJSONSHA256(value) == fw::canonicalJSONSHA256(value));
    else
        FW_FUZZ_CHECK(fw::sortedJSONSHA256(value).isEmpty());
    if (value.is_object()) {
        std::vector<std::string> keys;
        for (auto it = value.begin(); it != value.end(); ++it)
            keys.push_back(it.key());
        // nlohmann keeps object keys sorted bytewise, which is canonical order.
        FW_FUZZ_CHECK(fw::canonicalJSONObjectMembers(keys, value).size() == keys.size());
    }
    return 0;
}
