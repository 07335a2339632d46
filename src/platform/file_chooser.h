#pragma once

// The modal "choose a file" panel, as an injectable function: the
// application supplies a Qt Quick file dialog, tests supply a fixed answer,
// and code below the user interface never opens a window itself.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace fw {

struct FileChooserRequest {
    QString message;             // shown with the panel
    QStringList allowedSuffixes; // e.g. {"png", "jpg", "jpeg", "pdf"}; empty allows any file
    bool multipleSelection = false;
    QString title; // the panel's title; empty: the message stands as its title
};

// The chosen file's path, or nothing when the panel was cancelled.
using FileChooserAnswer = std::function<void(const std::optional<QString>& path)>;

// Shows the panel and returns at once; the answer comes later, on the main
// thread, exactly once (a panel that never opens answers nothing chosen).
using FileChooser = std::function<void(const FileChooserRequest& request, FileChooserAnswer answer)>;

} // namespace fw
