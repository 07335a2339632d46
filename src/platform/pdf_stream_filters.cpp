#include "platform/pdf_stream_filters.h"

#include <optional>

namespace fw {

namespace {

bool followable(QPDFObjectHandle value, FilterReferences references)
{
    return !value.isIndirect() || references == FilterReferences::Resolved;
}

// A decoding parameter as both libraries read it: its default when absent,
// nothing when it is anything but a plain integer of at least zero (qpdf
// then skips the predictor, the PDF library truncates the number).
std::optional<long long> parameter(QPDFObjectHandle parameters, const char* key, long long fallback,
                                   FilterReferences references)
{
    QPDFObjectHandle value = parameters.getKey(key);
    if (!isWritten(value))
        return fallback;
    if (!followable(value, references) || !value.isInteger() || value.getIntValue() < 0)
        return std::nullopt;
    return value.getIntValue();
}

bool predictorRowsWithinBounds(QPDFObjectHandle parameters, FilterReferences references)
{
    if (!followable(parameters, references))
        return false;
    // Anything else in the place of a dictionary is no parameters to
    // either library.
    if (!parameters.isDictionary())
        return true;
    const auto predictor = parameter(parameters, "/Predictor", 1, references);
    const auto columns = parameter(parameters, "/Columns", 1, references);
    const auto colors = parameter(parameters, "/Colors", 1, references);
    const auto bits = parameter(parameters, "/BitsPerComponent", 8, references);
    if (!predictor || !columns || !colors || !bits)
        return false;
    if (*predictor < 2)
        return true;
    long long rowBits = 0;
    if (__builtin_mul_overflow(*columns, *colors, &rowBits) || __builtin_mul_overflow(rowBits, *bits, &rowBits))
        return false;
    return rowBits / 8 + (rowBits % 8 != 0) <= kWidestPredictorRow;
}

// Every filter named directly, every set of parameters within bounds.
bool filtersMeasurable(QPDFObjectHandle dictionary, FilterReferences references)
{
    if (QPDFObjectHandle filters = dictionary.getKey("/Filter"); isWritten(filters)) {
        if (!followable(filters, references))
            return false;
        if (filters.isArray()) {
            for (QPDFObjectHandle filter : filters.aitems()) {
                if (!followable(filter, references))
                    return false;
            }
        }
    }
    // Both spellings: the abbreviation is an inline image's, but a library
    // that accepts it anywhere would decode with it.
    for (const char* key : {"/DecodeParms", "/DP"}) {
        QPDFObjectHandle parameters = dictionary.getKey(key);
        if (!isWritten(parameters))
            continue;
        if (!followable(parameters, references))
            return false;
        if (!parameters.isArray()) {
            if (!predictorRowsWithinBounds(parameters, references))
                return false;
            continue;
        }
        for (QPDFObjectHandle each : parameters.aitems()) {
            if (!predictorRowsWithinBounds(each, references))
                return false;
        }
    }
    return true;
}

// Counts what is decoded into the budget, which stops it past the most,
// and keeps what the budget let through.
class KeptWithinBudget : public Pipeline {
public:
    KeptWithinBudget(DecodedByteBudget& budget, QByteArray& kept)
        : Pipeline("decoded bytes kept", nullptr)
        , m_budget(budget)
        , m_kept(kept)
    {
    }
    void write(unsigned char const* bytes, std::size_t length) override
    {
        m_budget.write(bytes, length);
        m_kept.append(reinterpret_cast<const char*>(bytes), qsizetype(length));
    }
    void finish() override {}

private:
    DecodedByteBudget& m_budget;
    QByteArray& m_kept;
};

bool hasFilters(QPDFObjectHandle dictionary)
{
    QPDFObjectHandle filters = dictionary.getKey("/Filter");
    return !filters.isNull() && !(filters.isArray() && filters.getArrayNItems() == 0);
}

} // namespace

StreamDecoding decodeIntoBudget(QPDFObjectHandle stream, DecodedByteBudget& budget, FilterReferences references,
                                QByteArray* kept)
{
    QPDFObjectHandle dictionary = stream.getDict();
    if (!filtersMeasurable(dictionary, references))
        return StreamDecoding::Unmeasurable;
    bool attempted = false;
    try {
        if (kept) {
            KeptWithinBudget keeping(budget, *kept);
            stream.pipeStreamData(&keeping, &attempted, 0, qpdf_dl_specialized, true);
        } else {
            stream.pipeStreamData(&budget, &attempted, 0, qpdf_dl_specialized, true);
        }
    } catch (const std::exception&) {
        // Damaged data stops the libraries where it stops here; the budget
        // stops the decoding by throwing.
    }
    if (budget.exceeded())
        return StreamDecoding::PastBudget;
    // qpdf hands over the coded bytes of a filter it does not know, which
    // says nothing of what the other library makes of them.
    if (!attempted && hasFilters(dictionary))
        return StreamDecoding::Unmeasurable;
    return StreamDecoding::WithinBudget;
}

} // namespace fw
