#pragma once

// What the readers of saved requirement inputs (receipts, observation
// results, identities files, page reads) share: reading one file named by
// the profile, parsing it, and failing closed. Inside a reader every failed
// check throws SavedInputFailure; the reader's public entry catches it and
// returns the error, so a reader never hands back half a result.

#include "core/json_document.h"
#include "platform/read_error.h"

#include <QByteArray>
#include <QString>
#include <utility>

namespace fw {

struct SavedInputFailure {
    ReadError error;
};

// Throws the corrupt-file error (code 259), with no detail about which check
// failed: callers learn that the input is unusable, not why.
[[noreturn]] void failCorruptInput();
inline void requireInput(bool condition)
{
    if (!condition)
        failCorruptInput();
}

// The bytes of the file at a path relative to the requirement root, read by
// the bounded reader. Throws the path guard's no-permission error (code 257)
// for a path that leaves the root, and the reader's error for a file that
// is missing, not a regular file, too large for a requirement input or not
// UTF-8.
QByteArray readSavedInputFile(const QString& root, const QString& relativePath);

// Parses bytes as JSON (nesting bounded). Throws the JSON read error for
// bytes that are not JSON, and the corrupt-file error when the top level is
// not an object.
Json parseSavedObject(const QByteArray& bytes);

// Parses bytes as JSON of any kind (nesting bounded); throws the JSON read
// error for bytes that are not JSON.
Json parseSavedJSON(const QByteArray& bytes);

// Runs a reader body and turns a thrown failure into its error.
template <typename T, typename Body>
ReadResult<T> readingSavedInputs(Body&& body)
{
    try {
        return ReadResult<T>(std::forward<Body>(body)());
    } catch (const SavedInputFailure& failure) {
        return ReadResult<T>(failure.error);
    }
}

} // namespace fw
