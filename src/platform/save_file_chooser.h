#pragma once

// The "save as" panel of an export, as an injectable function like the
// open panel (file_chooser.h): the window supplies its dialog, tests a
// fixed answer.

#include "platform/file_chooser.h"

namespace fw {

struct SaveFileRequest {
    QString title;
    QString proposedName;
    QStringList allowedSuffixes;
};

// Shows the panel and returns at once; the answer (the chosen path, or
// nothing when cancelled) comes later, on the main thread, exactly once.
using SaveFileChooser = std::function<void(const SaveFileRequest& request, FileChooserAnswer answer)>;

} // namespace fw
