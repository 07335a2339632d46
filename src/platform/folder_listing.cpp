#include "folder_listing.h"

#include "native_path.h"

#include <algorithm>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace fw {
namespace {

bool hasSuffix(const QString& name, const QStringList& suffixes)
{
    if (suffixes.isEmpty())
        return true;
    return std::any_of(suffixes.begin(), suffixes.end(), [&](const QString& suffix) {
        return name.endsWith(QLatin1Char('.') + suffix, Qt::CaseInsensitive);
    });
}

} // namespace

QList<FolderEntry> listFolder(const QString& folder, const QStringList& suffixes, int limit)
{
    QList<FolderEntry> entries;
    DIR* directory = ::opendir(nativePath(folder).constData());
    if (!directory)
        return entries;
    const int descriptor = ::dirfd(directory);
    int read = 0;
    while (read < limit) {
        const dirent* entry = ::readdir(directory);
        if (!entry)
            break;
        ++read;
        const QByteArray bytes(entry->d_name);
        if (bytes.startsWith('.'))
            continue;
        // Follows a link, as opening it would.
        struct stat status {};
        if (::fstatat(descriptor, entry->d_name, &status, 0) != 0)
            continue;
        const bool isFolder = S_ISDIR(status.st_mode);
        const QString name = pathFromNative(bytes);
        if (!isFolder && (!S_ISREG(status.st_mode) || !hasSuffix(name, suffixes)))
            continue;
        entries.append({name, folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name, isFolder});
    }
    ::closedir(directory);
    std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) {
        if (a.folder != b.folder)
            return a.folder;
        const int order = a.name.compare(b.name, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a.name < b.name;
    });
    return entries;
}

QString displayedFileName(const QString& name)
{
    return QString::fromUtf8(nativePath(name));
}

} // namespace fw
