#include "platform/pdf_page_tree.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFLogger.hh>
#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFXRefEntry.hh>
#include <qpdf/Pipeline.hh>

#include <set>
#include <stdexcept>
#include <vector>

namespace fw {

namespace {

// Nothing of qpdf's reaches standard error: the command-line readers must
// fail silently, and a damaged file's warnings say nothing to a student.
std::shared_ptr<QPDFLogger> silentLogger()
{
    auto logger = QPDFLogger::create();
    logger->setInfo(logger->discard());
    logger->setWarn(logger->discard());
    logger->setError(logger->discard());
    return logger;
}

// qpdf holds an object stream's whole decoded contents when it reads an
// object packed there, and a few hundred kilobytes can inflate to gigabytes.
// The object streams are measured first, their decoded bytes only counted,
// and the file is refused when they hold more than any document has.
constexpr std::size_t kMostPackedBytes = 128 * 1024 * 1024;

class ByteBudget : public Pipeline {
public:
    explicit ByteBudget(std::size_t most)
        : Pipeline("packed object budget", nullptr)
        , m_left(most)
    {
    }
    void write(unsigned char const*, std::size_t length) override
    {
        if (length > m_left) {
            m_exceeded = true;
            // Stops the decoding at once; qpdf reports it as a failed read.
            throw std::length_error("packed objects exceed the budget");
        }
        m_left -= length;
    }
    void finish() override {}
    bool exceeded() const { return m_exceeded; }

private:
    std::size_t m_left;
    bool m_exceeded = false;
};

bool packedObjectsWithinBudget(QPDF& pdf)
{
    std::set<int> streams;
    for (const auto& [object, entry] : pdf.getXRefTable()) {
        if (entry.getType() == 2)
            streams.insert(entry.getObjStreamNumber());
    }
    ByteBudget budget(kMostPackedBytes);
    for (const int number : streams) {
        QPDFObjectHandle stream = pdf.getObjectByID(number, 0);
        if (!stream.isStream())
            continue;
        stream.pipeStreamData(&budget, 0, qpdf_dl_specialized, true);
        if (budget.exceeded())
            return false;
    }
    return true;
}

PdfPageTree walkPageTree(QPDF& pdf, long long mostKids)
{
    QPDFObjectHandle top = pdf.getRoot().getKey("/Pages");
    std::set<QPDFObjGen> reached;
    if (top.isIndirect())
        reached.insert(top.getObjGen());
    std::vector<QPDFObjectHandle> waiting{top};
    long long kidsSeen = 0;
    while (!waiting.empty()) {
        QPDFObjectHandle node = waiting.back();
        waiting.pop_back();
        if (!node.isDictionary())
            continue;
        // An indirect array is resolved here; the kids it holds are still
        // checked one by one below.
        QPDFObjectHandle kids = node.getKey("/Kids");
        if (!kids.isArray())
            continue;
        for (QPDFObjectHandle kid : kids.aitems()) {
            // Each kid takes some bytes of the file, unless the same one is
            // named again: more kids than bytes means the walk is going round.
            if (++kidsSeen > mostKids)
                return PdfPageTree::Broken;
            // A direct kid can only lead back through an indirect one.
            if (kid.isIndirect() && !reached.insert(kid.getObjGen()).second)
                return PdfPageTree::Broken;
            waiting.push_back(kid);
        }
    }
    return PdfPageTree::Sound;
}

} // namespace

PdfPageTree checkPdfPageTree(const QByteArray& bytes)
{
    try {
        QPDF pdf;
        pdf.setLogger(silentLogger());
        pdf.setSuppressWarnings(true);
        pdf.processMemoryFile("document", bytes.constData(), std::size_t(bytes.size()));
        if (!packedObjectsWithinBudget(pdf))
            return PdfPageTree::Broken;
        return walkPageTree(pdf, bytes.size());
    } catch (const QPDFExc& error) {
        if (error.getErrorCode() == qpdf_e_password)
            return PdfPageTree::Locked;
        return PdfPageTree::Broken;
    } catch (...) {
        // qpdf reports what it cannot make sense of with standard exceptions
        // too (a runtime_error from deep in a damaged stream): either way the
        // tree could not be read.
        return PdfPageTree::Broken;
    }
}

} // namespace fw
