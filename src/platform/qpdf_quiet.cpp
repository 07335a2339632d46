/*
 * Silences qpdf's log channels and stops a decoding that outgrows its byte count by throwing
 * through it.
 */
#include "platform/qpdf_quiet.h"

#include <stdexcept>

namespace fw {

std::shared_ptr<QPDFLogger> silentQpdfLogger()
{
    auto logger = QPDFLogger::create();
    logger->setInfo(logger->discard());
    logger->setWarn(logger->discard());
    logger->setError(logger->discard());
    return logger;
}

bool isWritten(QPDFObjectHandle value)
{
    // The reference test comes first, since isNull would look at what the reference leads to.
    return value.isIndirect() || !value.isNull();
}

DecodedByteBudget::DecodedByteBudget(std::size_t most) : Pipeline("decoded byte budget", nullptr), m_most(most), m_left(most) {}

void DecodedByteBudget::write(unsigned char const*, std::size_t length)
{
    // Exactly m_left bytes still pass; a larger write throws uncounted, leaving spent() as it was.
    if (length > m_left) {
        m_exceeded = true;
        throw std::length_error("decoded bytes exceed the budget");
    }
    m_left -= length;
}

} // namespace fw
