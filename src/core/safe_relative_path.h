#pragma once

// The guard for every path that a document names. Documents written by the
// engine or copied in by the student can name files; a name must never lead
// the program out of the folder it was meant for, neither by "..", nor by an
// absolute path, nor by a symbolic link planted on the way.

#include "platform/read_error.h"

#include <QString>

namespace fw {

// True when some component of the absolute path, from the root down, is a
// symbolic link. Components that do not exist (yet) are not links.
bool pathPassesThroughSymbolicLink(const QString& absolutePath);

// The path of `relative` inside `base`, standardised; refused (with the
// no-permission error) when `relative` begins with "/", has a ".." piece,
// passes through a symbolic link anywhere from the root, or does not lie
// strictly inside `base`. The file need not exist.
ReadResult<QString> isSafeRelativePath(const QString& base, const QString& relative);

} // namespace fw
