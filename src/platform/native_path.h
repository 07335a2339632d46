#pragma once

// File names as the system keeps them: bytes, which need not be UTF-8. Qt
// turns a path into text and back through UTF-8 (QFile::decodeName and
// encodeName), which replaces every byte that is not UTF-8 with U+FFFD, so a
// course file or project folder named in another encoding could not be
// opened. These two functions make the trip without loss: UTF-8 decodes as
// usual, and each byte outside a valid UTF-8 sequence becomes one of the
// lone surrogates U+DC80..U+DCFF (which no UTF-8 text can hold), turned back
// into that byte on the way out. A path from the command line, the
// environment or a file chooser is decoded here, and every system call that
// takes a path encodes it here.

#include <QByteArray>
#include <QString>

class QUrl;

namespace fw {

QString pathFromNative(const QByteArray& bytes);
QByteArray nativePath(const QString& path);

// The path for a message, as the file system holds it: its text as it is,
// and each byte that is not UTF-8 written as \xNN (so a folder named in
// another encoding shows its bytes, not question marks).
QString displayPath(const QString& path);
// Whether every byte of the path is part of UTF-8 text.
bool isTextPath(const QString& path);

// Whether anything is at the path, following a symbolic link at its end
// (QFileInfo::exists, for a path that need not be UTF-8).
bool pathExists(const QString& path);

// The local file a file: URL names, its percent-encoded bytes kept; empty
// for any other URL.
QString localPathFromUrl(const QUrl& url);

} // namespace fw
