#include "folder_listing.h"

#include "native_path.h"

#include <algorithm>

#include <cerrno>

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

std::optional<QList<FolderEntry>> listFolder(const QString& folder, const QStringList& suffixes, int limit)
{
    QList<FolderEntry> entries;
    DIR* directory = ::opendir(nativePath(folder).constData());
    if (!directory)
        return std::nullopt;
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
        if (::fstatat(descriptor, entry->d_name, &status, 0) != 0) {
            // A name that may be read but not looked up, not even as itself
            // (a folder that may be read but not searched): nothing in the
            // folder could be opened. A link into a place that may not be
            // searched only leaves its own row out.
            struct stat itself {};
            if (errno == EACCES && ::fstatat(descriptor, entry->d_name, &itself, AT_SYMLINK_NOFOLLOW) != 0
                && errno == EACCES) {
                ::closedir(directory);
                return std::nullopt;
            }
            continue;
        }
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
