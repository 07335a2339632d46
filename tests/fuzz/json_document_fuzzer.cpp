// The project documents and logs as the program reads them: the input is
// written as one document file and as one log file of a temporary project
// and read back with the document readers; every value of what they return
// then goes through the typed helpers that every reader uses.

#include "core/json_document.h"
#include "core/project_documents.h"
#include "fuzz_check.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

QString projectFolder()
{
    static QTemporaryDir folder;
    static const bool ready = folder.isValid() && QDir(folder.path()).mkpath(QStringLiteral("data"))
        && QDir(folder.path()).mkpath(QStringLiteral("logs"));
    FW_FUZZ_CHECK(ready);
    return folder.path();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    FW_FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FW_FUZZ_CHECK(file.write(bytes) == bytes.size());
}

// Every helper on every member of every object inside the document, walked
// with an explicit stack rather than recursion.
void readEveryMember(const fw::Json& document)
{
    std::vector<const fw::Json*> pending{&document};
    while (!pending.empty()) {
        const fw::Json* value = pending.back();
        pending.pop_back();
        if (value->is_object()) {
            for (auto it = value->begin(); it != value->end(); ++it) {
                const std::string& key = it.key();
                (void)fw::stringValue(*value, key);
                (void)fw::lenientBoolValue(*value, key);
                (void)fw::intValue(*value, key);
                (void)fw::dictionaryArrayValue(*value, key);
                (void)fw::stringArrayValue(*value, key);
                (void)fw::objectValue(*value, key).size();
                (void)fw::strictBoolValue(fw::member(*value, key));
                (void)fw::strictIntValue(fw::member(*value, key));
                pending.push_back(&*it);
            }
        } else if (value->is_array()) {
            (void)fw::lenientDocumentList(*value);
            for (const auto& element : *value)
                pending.push_back(&element);
        } else {
            (void)fw::lenientString(*value);
            (void)fw::lenientBool(*value);
            (void)fw::lenientInt(*value);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString folder = projectFolder();
    const QString documentPath = fw::documentURL(folder, QStringLiteral("fuzzed.json"));
    writeFile(documentPath, bytes);
    writeFile(folder + QStringLiteral("/logs/fuzzed.jsonl"), bytes);

    const auto document = fw::readJSONDocument(documentPath);
    if (document) {
        FW_FUZZ_CHECK(document->is_object());
        readEveryMember(*document);
    }
    for (const fw::Json& line : fw::readLogLines(folder, QStringLiteral("fuzzed.jsonl"))) {
        FW_FUZZ_CHECK(line.is_object());
        readEveryMember(line);
    }
    return 0;
}
