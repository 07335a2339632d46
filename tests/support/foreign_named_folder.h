#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdio>

namespace fw::test {

// Renames a folder for the length of a test to its name plus "课程" in GBK
// and a byte no encoding accounts for, so that its path is not UTF-8; the
// folder gets its own name back when this goes. Read as UTF-8, the bytes
// CE B3 happen to be a character (γ); the rest is not text.
class ForeignNamedFolder {
public:
    explicit ForeignNamedFolder(const QString& folder)
        : original(QFile::encodeName(folder)), renamed(original + "-\xbf\xce\xb3\xcc\xff"),
          moved(std::rename(original.constData(), renamed.constData()) == 0)
    {
    }
    ~ForeignNamedFolder()
    {
        if (moved)
            std::rename(renamed.constData(), original.constData());
    }
    ForeignNamedFolder(const ForeignNamedFolder&) = delete;
    ForeignNamedFolder& operator=(const ForeignNamedFolder&) = delete;

    const QByteArray original;
    const QByteArray renamed;
    const bool moved;
};

} // namespace fw::test
