#pragma once

// What the PDF checks share over qpdf: silence, and a sink that counts the
// bytes a stream decodes to and stops the decoding at a budget. Compiled as
// C++17 (see CMakeLists.txt), as qpdf's headers are.

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDFLogger.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <cstddef>
#include <memory>

namespace fw {

// Nothing of qpdf's reaches standard error: the command-line readers must
// fail silently, and a damaged file's warnings say nothing to a student.
std::shared_ptr<QPDFLogger> silentQpdfLogger();

// Whether a value taken from a dictionary is there as written: a reference
// counts, even one that leads nowhere. (qpdf's hasKey resolves it first,
// and calls a key absent whose reference leads to nothing.)
bool isWritten(QPDFObjectHandle value);

// Counts what is written to it, keeping none of it; past the budget it
// stops the decoding at once (qpdf reports it as a failed read).
class DecodedByteBudget : public Pipeline {
public:
    explicit DecodedByteBudget(std::size_t most);
    void write(unsigned char const*, std::size_t length) override;
    void finish() override {}
    bool exceeded() const { return m_exceeded; }
    // What it has counted so far.
    std::size_t spent() const { return m_most - m_left; }

private:
    std::size_t m_most;
    std::size_t m_left;
    bool m_exceeded = false;
};

} // namespace fw
