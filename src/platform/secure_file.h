#pragma once

// Files and folders the application writes itself. A file is never visible
// half-written and never readable by others, even for a moment: the bytes go
// to a temporary file that is private from its creation, reach the disk, and
// only then replace the target in one rename.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace fw {

inline constexpr QFile::Permissions kPrivateFilePermissions = QFile::ReadOwner | QFile::WriteOwner;

// Writes bytes to path atomically. The temporary file is created in the same
// folder with mode 0600 (checked before the first byte), written, fsynced,
// given perms and renamed over path; the folder is fsynced afterwards. On any
// failure the temporary file is removed, path keeps its old content and the
// result is false. The folder must already exist. The temporary is held as a
// live write's (live_temporary.h) until renamed; temporaries of the same file
// that killed runs left are removed first.
bool writeFileAtomically(const QString& path, const QByteArray& bytes,
                         QFile::Permissions perms = kPrivateFilePermissions);

// Creates path and any missing parent folders with mode 0700 and makes path
// itself 0700. False when a component exists as something other than a
// folder or cannot be created.
bool ensurePrivateFolder(const QString& path);

// Creates path and any missing parent folders with mode 0700, leaving the
// modes of folders that already exist alone (for places shared with other
// programs, such as ~/.local/lib). False when a component exists as something
// other than a folder or cannot be created.
bool createMissingPrivateFolders(const QString& path);

// From now on every file and folder this process and its children create is
// private to the user (umask 077), whatever mode a library asks for.
void makeNewFilesPrivate();

// The file-creation mask the user gave this process, before
// makeNewFilesPrivate narrowed it. Programs we start on the user's behalf
// rather than ours (their browser) get it back, so their own files keep the
// modes the user chose.
unsigned userFileCreationMask();

// Owner/group/other permission flags as a POSIX mode (the "user" flags of
// QFile count as the owner's).
unsigned posixMode(QFile::Permissions perms);

} // namespace fw
