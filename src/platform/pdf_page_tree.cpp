#include "platform/pdf_page_tree.h"

#include "platform/pdf_cross_reference_chain.h"
#include "platform/pdf_object_reader.h"
#include "platform/pdf_stream_filters.h"
#include "platform/qpdf_quiet.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFXRefEntry.hh>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace fw {

namespace {

// References followed from a stream's dictionary to what they name.
constexpr int kDeepestReference = 8;

// The references among a stream's /Length, filters and their parameters,
// which qpdf resolves when it reads and decodes the stream.
void decodingReferences(QPDFObjectHandle value, std::vector<QPDFObjGen>& found, int depth = 0)
{
    if (value.isIndirect()) {
        found.push_back(value.getObjGen());
    } else if (depth < kDeepestReference && value.isArray()) {
        for (QPDFObjectHandle item : value.aitems())
            decodingReferences(item, found, depth + 1);
    } else if (depth < kDeepestReference && value.isDictionary()) {
        // Every entry as written: getKeys leaves out a reference that
        // resolves to nothing, and here nothing is resolved yet.
        for (const auto& [key, item] : value.getDictAsMap())
            decodingReferences(item, found, depth + 1);
    }
}

// Whether resolving the references of the stream dictionary `values`
// (read where it lies, nothing resolved) reaches only plain objects: one
// packed in an object stream would have qpdf inflate that stream whole,
// before it is measured. A plain stream named there has its own /Length
// resolved in turn.
bool referencesStayPlain(PdfObjectReader& reader, const std::map<QPDFObjGen, QPDFXRefEntry>& table,
                         QPDFObjectHandle values, int depth)
{
    std::vector<QPDFObjGen> references;
    for (const char* key : {"/Length", "/Filter", "/DecodeParms", "/DP"})
        decodingReferences(values.getKey(key), references);
    for (const QPDFObjGen& reference : references) {
        const auto entry = table.find(reference);
        // An object no section lists resolves to null.
        if (entry == table.end())
            continue;
        if (entry->second.getType() != 1 || depth >= kDeepestReference)
            return false;
        reader.seek(entry->second.getOffset());
        if (!reader.objectHeader(reader.next()))
            continue;
        QPDFObjectHandle named = reader.object();
        if (named.isDictionary() && reader.next().isWord("stream")
            && !referencesStayPlain(reader, table, named, depth + 1)) {
            return false;
        }
    }
    return true;
}

bool packedObjectsWithinBudget(const QByteArray& bytes, QPDF& pdf, const std::map<QPDFObjGen, QPDFXRefEntry>& table)
{
    std::set<int> streams;
    for (const auto& [object, entry] : table) {
        if (entry.getType() == 2)
            streams.insert(entry.getObjStreamNumber());
    }
    // Every object stream's dictionary first, before qpdf reads any of them.
    PdfObjectReader reader(bytes);
    for (const int number : streams) {
        const auto entry = table.find(QPDFObjGen(number, 0));
        // qpdf reads no object stream packed in another.
        if (entry == table.end() || entry->second.getType() != 1)
            continue;
        reader.seek(entry->second.getOffset());
        if (!reader.objectHeader(reader.next()))
            continue;
        QPDFObjectHandle values = reader.object();
        if (values.isDictionary() && reader.next().isWord("stream") && !referencesStayPlain(reader, table, values, 0))
            return false;
    }
    // Then their data as qpdf decodes it (decrypted, where the file is
    // encrypted), predictor rows bounded before a row is allocated, and
    // the objects packed there counted out: qpdf builds every object of a
    // stream when it needs one of them. (The walk before counted those of
    // object streams stored unencrypted, which qpdf may read before this.)
    DecodedByteBudget budget(kMostPackedBytes);
    for (const int number : streams) {
        QPDFObjectHandle stream = pdf.getObjectByID(number, 0);
        if (!stream.isStream())
            continue;
        QByteArray decoded;
        if (decodeIntoBudget(stream, budget, FilterReferences::Resolved, &decoded) != StreamDecoding::WithinBudget)
            return false;
        countPackedObjects(decoded, stream.getDict(), reader);
    }
    return true;
}

// The library stops descending below this many levels of nodes with kids
// (the top node is level 1), and then never finishes opening the file.
constexpr int kDeepestNodeWithKids = 1024;

PdfPageTree walkPageTree(QPDF& pdf, long long mostKids)
{
    struct Waiting {
        QPDFObjectHandle node;
        int level;
    };
    QPDFObjectHandle top = pdf.getRoot().getKey("/Pages");
    std::set<QPDFObjGen> reached;
    if (top.isIndirect())
        reached.insert(top.getObjGen());
    std::vector<Waiting> waiting{{top, 1}};
    long long kidsSeen = 0;
    while (!waiting.empty()) {
        auto [node, level] = waiting.back();
        waiting.pop_back();
        if (!node.isDictionary())
            continue;
        // An indirect array is resolved here; the kids it holds are still
        // checked one by one below.
        QPDFObjectHandle kids = node.getKey("/Kids");
        if (!kids.isArray())
            continue;
        if (level > kDeepestNodeWithKids)
            return PdfPageTree::Broken;
        for (QPDFObjectHandle kid : kids.aitems()) {
            // Each kid takes some bytes of the file, unless the same one is
            // named again: more kids than bytes means the walk is going round.
            if (++kidsSeen > mostKids)
                return PdfPageTree::Broken;
            // A direct kid can only lead back through an indirect one.
            if (kid.isIndirect() && !reached.insert(kid.getObjGen()).second)
                return PdfPageTree::Broken;
            waiting.push_back({kid, level + 1});
        }
    }
    return PdfPageTree::Sound;
}

} // namespace

PdfPageTree checkPdfPageTree(const QByteArray& bytes)
{
    try {
        QPDF pdf;
        pdf.setLogger(silentQpdfLogger());
        pdf.setSuppressWarnings(true);
        pdf.processMemoryFile("document", bytes.constData(), std::size_t(bytes.size()));
        // qpdf reads every object of an object stream when one of them is
        // asked for, and the PDF library keeps an entry for each: two
        // million tiny objects packed in 13 MB take them a gigabyte and a
        // half.
        const std::map<QPDFObjGen, QPDFXRefEntry> table = pdf.getXRefTable();
        if (table.size() > std::size_t(kMostPdfObjects) || !packedObjectsWithinBudget(bytes, pdf, table))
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
