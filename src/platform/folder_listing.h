#pragma once

// What a folder holds, as our own file chooser lists it. Names are read as
// the system keeps them (bytes) and kept through pathFromNative, so a file
// whose name is not UTF-8 can still be chosen and opened; Qt's own listing
// turns such a name into replacement characters and loses the file.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace fw {

struct FolderEntry {
    QString name; // as pathFromNative gives it: nativePath(name) is the bytes
    QString path;
    bool folder = false;
    bool operator==(const FolderEntry&) const = default;
};

// Folders first, then files whose suffix is one of `suffixes` (any case;
// every file when empty), each group by name ignoring case; hidden entries
// (a leading dot) left out. At most `limit` entries are read, so a folder
// of millions lists in bounded time. Nothing when the folder cannot be
// listed: it may not be read, or not looked into (its entries may not be
// looked up), or is gone.
std::optional<QList<FolderEntry>> listFolder(const QString& folder, const QStringList& suffixes, int limit);

// The name as a view shows it: each byte that is not UTF-8 as U+FFFD.
QString displayedFileName(const QString& name);

} // namespace fw
