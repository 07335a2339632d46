#include "platform/pdf_object_cost.h"

namespace fw {

void PdfObjectCost::add(const QPDFTokenizer::Token& token)
{
    using Type = QPDFTokenizer::token_type_e;
    const Type type = token.getType();
    // Both libraries hold the last two numbers until they see whether an
    // "R" makes them a reference; a third lets the first go as a number.
    if (type == Type::tt_integer) {
        if (m_heldNumbers == 2)
            value(pdf_value_bytes::kNumber);
        else
            ++m_heldNumbers;
        return;
    }
    if (type == Type::tt_word && m_heldNumbers == 2 && token.getValue() == "R") {
        m_heldNumbers = 0;
        value(pdf_value_bytes::kReference);
        return;
    }
    releaseHeldNumbers();
    switch (type) {
    case Type::tt_array_open:
    case Type::tt_dict_open:
        // An item of the container it opens in, then one of its own.
        value(pdf_value_bytes::kContainer);
        m_open.push_back({type == Type::tt_dict_open, true});
        break;
    case Type::tt_array_close:
    case Type::tt_dict_close:
        if (!m_open.empty())
            m_open.pop_back();
        break;
    case Type::tt_name:
        value(pdf_value_bytes::kText, true);
        break;
    case Type::tt_real:
    case Type::tt_string:
    // A word that is no keyword is a string to qpdf.
    case Type::tt_word:
        value(pdf_value_bytes::kText);
        break;
    case Type::tt_eof:
    case Type::tt_space:
    case Type::tt_comment:
        break;
    default:
        // true, false, null, and what either library reads as a null.
        value(pdf_value_bytes::kNumber);
        break;
    }
}

void PdfObjectCost::value(long long bytes, bool name)
{
    m_bytes += bytes;
    if (m_open.empty() || !m_open.back().dictionary)
        return;
    Container& dictionary = m_open.back();
    if (!dictionary.keyNext) {
        dictionary.keyNext = true;
        return;
    }
    m_bytes += pdf_value_bytes::kEntry;
    if (name)
        dictionary.keyNext = false;
}

void PdfObjectCost::releaseHeldNumbers()
{
    for (; m_heldNumbers > 0; --m_heldNumbers)
        value(pdf_value_bytes::kNumber);
}

} // namespace fw
