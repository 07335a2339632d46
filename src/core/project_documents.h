#pragma once

// Finding and reading documents in the project folder. Everything here only
// reads, takes no lock of its own and may run on any thread.

#include "core/json_document.h"
#include "platform/bounded_file.h"

#include <QString>
#include <optional>

namespace fw {

// project/config.json for exactly "config.json"; project/data/<name> for any
// other name (which may itself contain "/").
QString documentURL(const QString& project, const QString& name);

// One JSON document: the file's top-level object, or nothing for a missing
// or unreadable file, a parse error or a top level that is not an object.
// Read through the bounded reader under the rules of kind, so a file that
// is not a regular file, too large, not UTF-8 or nested too deeply is
// simply unreadable.
std::optional<Json> readJSONDocument(const QString& path, FileKind kind = FileKind::ProjectDocument);

// The objects among the last 2000 non-empty lines of project/logs/<name>, in
// file order; lines that are not JSON objects are skipped. Empty when the
// file cannot be read as UTF-8 (or is no regular file). Of a log larger
// than its kind allows only the newest lines are read.
JsonList readLogLines(const QString& project, const QString& name);

// Whether another process holds the engine's lock project/cache/sync.lock.
// Probes with a shared non-blocking flock, never creates the file and never
// keeps the lock.
bool syncLockHeld(const QString& project);

} // namespace fw
