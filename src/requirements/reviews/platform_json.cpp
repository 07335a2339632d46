#include "platform_json.h"

#include <cmath>

namespace fw {
namespace {

// Walks the value with an explicit stack (no recursion over a document) and
// refuses the numbers the platform writer refuses; the library would write
// NaN and infinities as "null", which would pin a different value.
void requireFiniteNumbers(const Json& value)
{
    std::vector<const Json*> pending{&value};
    while (!pending.empty()) {
        const Json* current = pending.back();
        pending.pop_back();
        if (current->is_number_float() && !std::isfinite(current->get<double>()))
            throw PlatformJSONError("number is not finite");
        if (current->is_structured()) {
            for (const Json& element : *current)
                pending.push_back(&element);
        }
    }
}

} // namespace

std::string platformJSONText(const Json& value)
{
    requireFiniteNumbers(value);
    std::string compact;
    try {
        // nlohmann keeps object keys in a std::map: bytewise sorted.
        compact = value.dump(-1, ' ', false, Json::error_handler_t::strict);
    } catch (const Json::exception& error) {
        throw PlatformJSONError(std::string("value cannot be written: ") + error.what());
    }
    // A "/" byte occurs only inside strings (UTF-8 never uses 0x2F within a
    // multi-byte sequence), so escaping every one escapes exactly those.
    std::string text;
    text.reserve(compact.size() + compact.size() / 8);
    for (const char byte : compact) {
        if (byte == '/')
            text += '\\';
        text += byte;
    }
    return text;
}

QString platformJSONSHA256(const Json& value)
{
    const std::string text = platformJSONText(value);
    return sha256Hex(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
}

} // namespace fw
