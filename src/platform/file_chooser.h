#pragma once

// The modal "choose a file" panel, as an injectable function: the
// application supplies a Qt file dialog, tests supply a fixed answer, and
// code below the user interface never opens a window itself.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace fw {

struct FileChooserRequest {
    QString message;            // shown in the panel
    QStringList allowedSuffixes; // e.g. {"csv"}; empty allows any file
    bool multipleSelection = false;
};

// Runs the panel on the main thread until the student answers; the chosen
// file's path, or nothing when the panel was cancelled or returned no file.
using FileChooser = std::function<std::optional<QString>(const FileChooserRequest&)>;

} // namespace fw
