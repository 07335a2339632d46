#include "private_settings.h"

#include "platform/native_path.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <sys/stat.h>

namespace fw {
namespace {

// Only a real file or folder is narrowed: a symbolic link's target is not
// ours to change.
void narrow(const QString& path, mode_t mode)
{
    const QByteArray encoded = nativePath(path);
    struct stat info {};
    if (::lstat(encoded.constData(), &info) != 0)
        return;
    if ((S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) && (info.st_mode & 07777) != mode)
        ::chmod(encoded.constData(), mode);
}

} // namespace

void makeSettingsFilePrivate()
{
    const QFileInfo file(QSettings().fileName());
    narrow(file.absolutePath(), 0700);
    narrow(file.absoluteFilePath(), 0600);
}

} // namespace fw
