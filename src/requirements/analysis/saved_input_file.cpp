/*
 * Turns a saved file into bytes and bytes into JSON, throwing SavedInputFailure at the first step
 * that fails. The path is checked before the read, so a refused path is not opened here.
 */
#include "saved_input_file.h"

#include "core/safe_relative_path.h"
#include "platform/bounded_file.h"

namespace fw {

void failCorruptInput()
{
    throw SavedInputFailure{corruptFileReadError()};
}

QByteArray readSavedInputFile(const QString& root, const QString& relativePath)
{
    const ReadResult<QString> path = isSafeRelativePath(root, relativePath);
    if (!path)
        throw SavedInputFailure{path.error()};
    BoundedRead file = readBoundedFile(path.value(), FileKind::RequirementInput);
    if (!file)
        throw SavedInputFailure{readErrorFor(file.refusal())};
    return std::move(file).bytes();
}

Json parseSavedJSON(const QByteArray& bytes)
{
    // Bytes that are not JSON, or nest deeper than any document is read.
    std::optional<Json> value = parseJsonValue(bytes);
    if (!value)
        throw SavedInputFailure{jsonParseReadError()};
    return std::move(*value);
}

Json parseSavedObject(const QByteArray& bytes)
{
    // Bytes that do not parse have already thrown here; what fails the next test is valid JSON
    // such as [1].
    Json value = parseSavedJSON(bytes);
    if (!value.is_object())
        failCorruptInput();
    return value;
}

} // namespace fw
