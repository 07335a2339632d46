#include "saved_input_file.h"

#include "core/safe_relative_path.h"

#include <QFile>
#include <QFileInfo>

namespace fw {
namespace {

// Saved inputs are the engine's and the worker's small JSON files; nothing
// legitimate comes near this, and a larger file is refused unread.
constexpr qint64 largestSavedInput = 24'000'000;

} // namespace

ReadError jsonParseReadError()
{
    return ReadError{fileReadErrorDomain, jsonReadCorruptCode,
                     QStringLiteral("The data couldn’t be read because it isn’t in the correct format.")};
}

ReadError jsonWriteReadError()
{
    return ReadError{fileReadErrorDomain, jsonWriteInvalidCode,
                     QStringLiteral("The data couldn’t be written because it isn’t in the correct format.")};
}

void failCorruptInput()
{
    throw SavedInputFailure{corruptFileReadError()};
}

QByteArray readSavedInputFile(const QString& root, const QString& relativePath)
{
    const ReadResult<QString> path = isSafeRelativePath(root, relativePath);
    if (!path)
        throw SavedInputFailure{path.error()};
    const QFileInfo info(path.value());
    if (!info.exists())
        throw SavedInputFailure{ReadError{fileReadErrorDomain, fileReadNoSuchFileCode,
                                          QStringLiteral("The file couldn’t be opened because there is no such file.")}};
    // Only a regular file is opened: a FIFO or device would block or never end.
    if (!info.isFile() || info.size() > largestSavedInput)
        failCorruptInput();
    QFile file(path.value());
    if (!file.open(QIODevice::ReadOnly))
        throw SavedInputFailure{ReadError{fileReadErrorDomain, fileReadUnknownCode,
                                          QStringLiteral("The file couldn’t be opened.")}};
    QByteArray bytes = file.read(largestSavedInput + 1);
    if (file.error() != QFileDevice::NoError)
        throw SavedInputFailure{ReadError{fileReadErrorDomain, fileReadUnknownCode,
                                          QStringLiteral("The file couldn’t be opened.")}};
    if (bytes.size() > largestSavedInput)
        failCorruptInput();
    return bytes;
}

Json parseSavedJSON(const QByteArray& bytes)
{
    Json value = Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (value.is_discarded())
        throw SavedInputFailure{jsonParseReadError()};
    return value;
}

Json parseSavedObject(const QByteArray& bytes)
{
    Json value = parseSavedJSON(bytes);
    if (!value.is_object())
        failCorruptInput();
    return value;
}

} // namespace fw
