#pragma once

// Where a test can hold an atomic write. Each writer that fills a hidden
// temporary and then gives it its final name calls the hook once the bytes
// are on disk, just before that rename or link; a test that installs a hook
// runs something of its own there (another write, a clean-up) and so puts
// the two in the order it wants. Without a hook nothing happens.

#include <QByteArray>

#include <functional>

namespace fw {

// Called with the temporary's path.
using TemporaryCompleteHook = std::function<void(const QByteArray& temporaryPath)>;

// Installs `hook` for the whole process; an empty one removes it.
void setTemporaryCompleteHookForTesting(TemporaryCompleteHook hook);

// Called by the writers.
void temporaryComplete(const QByteArray& temporaryPath);

} // namespace fw
