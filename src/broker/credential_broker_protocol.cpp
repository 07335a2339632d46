/*
 * Turns text into a JSON object or array in two passes over the same input. The first is a SAX run
 * that builds nothing and counts the nesting; the second builds the value and runs only when the
 * first has accepted the whole text. Unusable text gives an empty optional.
 */
#include "credential_broker_protocol.h"

namespace fw {
namespace {

// Aborts the parse as soon as the nesting passes the limit, before any
// value is built, so a hostile document cannot exhaust the stack.
class DepthCheck final : public nlohmann::json_sax<nlohmann::json> {
public:
    bool tooDeep = false;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return enter(); }
    bool key(string_t&) override { return true; }
    bool end_object() override { return leave(); }
    bool start_array(std::size_t) override { return enter(); }
    bool end_array() override { return leave(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    int m_depth = 0;

    bool enter()
    {
        // The count goes up before the test, so 256 nested containers pass and the opening of the
        // 257th returns false, which ends the SAX run there.
        if (++m_depth > CredentialBrokerProtocol::kMaxNestingDepth) {
            tooDeep = true;
            return false;
        }
        return true;
    }
    bool leave()
    {
        --m_depth;
        return true;
    }
};

} // namespace

std::optional<nlohmann::json> CredentialBrokerProtocol::parseContainer(std::string_view text)
{
    DepthCheck check;
    if (!nlohmann::json::sax_parse(text.begin(), text.end(), &check, nlohmann::json::input_format_t::json, true)
        || check.tooDeep)
        return std::nullopt;
    // With no callback and exceptions off, bad text gives a discarded value. A bare 7 gets through
    // the first pass and is refused below by its type.
    nlohmann::json value = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded() || !(value.is_object() || value.is_array()))
        return std::nullopt;
    return value;
}

} // namespace fw
