#include "saved_official_text.h"

#include "saved_input_file.h"

#include "core/isolated_requirement_profile.h"
#include "core/safe_relative_path.h"
#include "platform/bounded_file.h"
#include "requirements/reviews/canonical_json.h"

#include <QSet>
#include <map>
#include <optional>

namespace fw {
namespace {

const QSet<QString> kReceiptContracts = {
    QStringLiteral("saved-official-text-1"),
    QStringLiteral("public-captured-source-input-1"),
    QStringLiteral("saved-official-source-input-2"),
};

// Path -> pin; empty when absent or when any pin is not a text, so a
// document with one damaged pin admits nothing.
std::map<QString, QString> inputFingerprints(const Json& document)
{
    std::map<QString, QString> pins;
    const Json* fingerprints = member(document, "input_fingerprints");
    if (!fingerprints || !fingerprints->is_object())
        return pins;
    for (const auto& [path, pin] : fingerprints->items()) {
        if (!pin.is_string())
            return {};
        pins.emplace(QString::fromStdString(path), QString::fromStdString(pin.get<std::string>()));
    }
    return pins;
}

std::optional<QString> pinOf(const std::map<QString, QString>& pins, const QString& path)
{
    const auto found = pins.find(path);
    if (found == pins.end())
        return std::nullopt;
    return found->second;
}

// The page's bytes, or nothing when they are not UTF-8 (such a page is left
// out, not an error). Every other refusal (a FIFO, a file too large, a link)
// ends the read.
std::optional<QByteArray> readPageBytes(const QString& root, const QString& relativePath)
{
    const ReadResult<QString> path = isSafeRelativePath(root, relativePath);
    if (!path)
        throw SavedInputFailure{path.error()};
    BoundedRead file = readBoundedFile(path.value(), FileKind::RequirementInput);
    if (!file && file.refusal() == FileRefusal::NotUtf8)
        return std::nullopt;
    if (!file)
        throw SavedInputFailure{readErrorFor(file.refusal())};
    return std::move(file).bytes();
}

std::optional<Json> admittedPage(const QString& root, const std::map<QString, QString>& pins, const Json& source)
{
    const QString receiptPath = stringValue(source, "official_text_read");
    const std::optional<QString> receiptPin = pinOf(pins, receiptPath);
    if (!receiptPin)
        return std::nullopt;
    const QByteArray receiptBytes = readSavedInputFile(root, receiptPath);
    if (dataSHA256Hex(receiptBytes) != *receiptPin || *receiptPin != stringValue(source, "receipt_sha256"))
        return std::nullopt;
    const Json receipt = parseSavedJSON(receiptBytes);
    if (!receipt.is_object() || !kReceiptContracts.contains(stringValue(receipt, "contract")))
        return std::nullopt;

    const QString profilePagePath = stringValue(source, "original_bytes_read");
    const QString receiptPagePath = stringValue(receipt, "original_read");
    const QString pagePath = receiptPagePath.isEmpty() ? profilePagePath : receiptPagePath;
    const QString rawPin = stringValue(receipt, "raw_bytes_sha256");
    const QString receiptPagePin = rawPin.isEmpty() ? stringValue(receipt, "original_artifact_sha256") : rawPin;
    if (pagePath != profilePagePath || !pagePath.endsWith(QLatin1String(".html"), Qt::CaseSensitive))
        return std::nullopt;
    const std::optional<QString> pagePin = pinOf(pins, pagePath);
    if (!pagePin)
        return std::nullopt;
    const std::optional<QByteArray> pageBytes = readPageBytes(root, pagePath);
    if (!pageBytes || dataSHA256Hex(*pageBytes) != *pagePin || *pagePin != receiptPagePin)
        return std::nullopt;
    // The bytes are valid UTF-8 (the reader checked) and are kept as they
    // are: decoding would drop a leading byte order mark, and the text must
    // hash back to its pin.
    return Json{
        {"source_url", stdStringValue(receipt, "source_url")},
        {"raw_capture_sha256", pagePin->toStdString()},
        {"html", pageBytes->toStdString()},
        {"course_id", stdStringValue(receipt, "course_id")},
        {"document_title", stdStringValue(receipt, "title")},
    };
}

} // namespace

ReadResult<JsonList> readSavedOfficialText(const QString& root, const Json& requirementsDocument)
{
    const ReadResult<IsolatedRequirementProfile> profile = loadIsolatedRequirementProfile(root);
    if (!profile)
        return profile.error();
    const std::map<QString, QString> pins = inputFingerprints(requirementsDocument);
    const Json* sourcesValue = member(profile.value().profile, "sources");
    const JsonList sources = sourcesValue ? lenientDocumentList(*sourcesValue).value_or(JsonList{}) : JsonList{};
    return readingSavedInputs<JsonList>([&] {
        JsonList pages;
        for (const Json& source : sources) {
            if (std::optional<Json> page = admittedPage(root, pins, source))
                pages.push_back(std::move(*page));
        }
        return pages;
    });
}

} // namespace fw
