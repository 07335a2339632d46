/*
 * Joins a document's relative name to a base folder, testing the raw name first, then the file
 * system for links, then the folder prefix.
 */
#include "safe_relative_path.h"

#include "platform/native_path.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <sys/stat.h>

namespace fw {

bool pathPassesThroughSymbolicLink(const QString& absolutePath)
{
    QString prefix;
    for (const QString& piece : absolutePath.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        prefix += QLatin1Char('/') + piece;
        struct stat info {};
        const QByteArray native = nativePath(prefix);
        // lstat describes the link itself; stat would follow it and S_ISLNK would never be true.
        if (::lstat(native.constData(), &info) != 0)
            return false; // nothing exists below a missing component
        if (S_ISLNK(info.st_mode))
            return true;
    }
    return false;
}

ReadResult<QString> isSafeRelativePath(const QString& base, const QString& relative)
{
    const QString basePath = QDir::cleanPath(base);
    const QString candidate = QDir::cleanPath(basePath + QLatin1Char('/') + relative);
    if (relative.startsWith(QLatin1Char('/')))
        return noPermissionReadError();
    // Tested on the raw text because cleanPath has already folded a/../b into b in the candidate.
    for (const QString& piece : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (piece == QStringLiteral(".."))
            return noPermissionReadError();
    }
    if (!QDir::isAbsolutePath(candidate) || pathPassesThroughSymbolicLink(candidate))
        return noPermissionReadError();
    // The added slash keeps /data/xy out of base /data/x, and also refuses an empty name, which
    // cleans to the base itself.
    if (!candidate.startsWith(basePath + QLatin1Char('/')))
        return noPermissionReadError();
    return candidate;
}

} // namespace fw
