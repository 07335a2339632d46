#include "settings_file_guard.h"

#include "platform/native_path.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <sys/stat.h>

namespace fw {
namespace {

// The preferences hold a handful of short values.
constexpr qint64 kLargestSettingsFile = 1024 * 1024;

// Where QSettings keeps the user's native-format file on Linux.
QString settingsFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/')
        + QCoreApplication::organizationName() + QLatin1Char('/') + QCoreApplication::applicationName()
        + QStringLiteral(".conf");
}

bool usableSettingsFile(const QString& path)
{
    struct stat status {};
    // stat, not lstat: a link to a regular file is a user's choice Qt follows too.
    if (::stat(nativePath(path).constData(), &status) != 0)
        return true; // nothing there yet: Qt creates it
    return S_ISREG(status.st_mode) && status.st_size <= kLargestSettingsFile;
}

} // namespace

void guardSettingsFile()
{
    if (usableSettingsFile(settingsFilePath()))
        return;
    static std::unique_ptr<QTemporaryDir> replacement;
    replacement = std::make_unique<QTemporaryDir>();
    if (!replacement->isValid())
        return;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, replacement->path());
    std::fputs("Fernwhistle: the preferences file cannot be read safely; this run keeps its preferences "
               "elsewhere and leaves it unchanged.\n",
               stderr);
}

} // namespace fw
