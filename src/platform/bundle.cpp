#include "bundle.h"

#include "property_list.h"

#include <QDir>
#include <QFileInfo>
#include <mutex>

namespace fw {
namespace {

std::mutex overrideMutex;
QString overriddenRoot;

QString executableFolder()
{
    // /proc/self/exe works before (and without) a QCoreApplication.
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    return QFileInfo(exe.symLinkTarget()).absolutePath();
}

} // namespace

QString Bundle::rootPath()
{
    {
        std::lock_guard lock(overrideMutex);
        if (!overriddenRoot.isEmpty())
            return overriddenRoot;
    }
    static const QString root = executableFolder();
    return root;
}

QString Bundle::resourcesPath()
{
    const QString path = rootPath() + QStringLiteral("/Resources");
    return QFileInfo(path).isDir() ? path : QString();
}

QString Bundle::resourcePath(const QString& name)
{
    const QString resources = resourcesPath();
    if (resources.isEmpty())
        return {};
    const QString path = resources + QLatin1Char('/') + name;
    return QFileInfo::exists(path) ? path : QString();
}

nlohmann::json Bundle::infoDictionary()
{
    const QString path = resourcePath(QStringLiteral("Info.plist"));
    if (path.isEmpty())
        return nlohmann::json::object();
    auto value = readPropertyListFile(path);
    if (!value || !value->is_object())
        return nlohmann::json::object();
    return *value;
}

QString Bundle::infoString(const char* key)
{
    const auto info = infoDictionary();
    const auto it = info.find(key);
    if (it == info.end() || !it->is_string())
        return {};
    return QString::fromStdString(it->get<std::string>());
}

void Bundle::overrideRootForTesting(const QString& root)
{
    std::lock_guard lock(overrideMutex);
    overriddenRoot = QDir::cleanPath(root);
}

} // namespace fw
