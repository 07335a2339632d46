#include "write_gate.h"

#include "core/project_documents.h"
#include "core/project_location.h"

#include <QFile>

#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <ctime>

namespace fw {

namespace {

// The configuration's own part of the gate.
bool configAllowsWrites(const Json& config)
{
    if (!config.is_object() || config.empty())
        return false;
    const Json* value = member(config, "daily_writes_enabled");
    if (!value)
        return true;
    return lenientBool(*value).value_or(false);
}

} // namespace

bool writesEnabled(const Json& config)
{
    return !bundleReadOnly() && configAllowsWrites(config);
}

namespace {

// What identifies one version of the configuration file on disk.
struct ConfigVersion {
    QString path;
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const ConfigVersion& other) const
    {
        return path == other.path && exists == other.exists && device == other.device && inode == other.inode
            && size == other.size && modified.tv_sec == other.modified.tv_sec
            && modified.tv_nsec == other.modified.tv_nsec && changed.tv_sec == other.changed.tv_sec
            && changed.tv_nsec == other.changed.tv_nsec;
    }
};

ConfigVersion configVersion(const QString& path)
{
    ConfigVersion version;
    version.path = path;
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode)) {
        version.exists = true;
        version.device = status.st_dev;
        version.inode = status.st_ino;
        version.size = status.st_size;
        version.modified = status.st_mtim;
        version.changed = status.st_ctim;
    }
    return version;
}

} // namespace

bool dailyWritesEnabled(const QString& project)
{
    // The gate follows the file on disk, but views ask it on every binding:
    // parsing a configuration of megabytes each time held the window for
    // tens of seconds. The answer is kept until the file changes.
    static std::mutex lock;
    static std::optional<std::pair<ConfigVersion, bool>> known;
    const QString path = documentURL(project, QStringLiteral("config.json"));
    const ConfigVersion version = configVersion(path);
    {
        const std::lock_guard<std::mutex> guard(lock);
        if (version.exists && known && known->first == version)
            return !bundleReadOnly() && known->second;
    }
    const auto config = readJSONDocument(path, FileKind::ConfigDocument);
    const bool allows = configAllowsWrites(config.value_or(Json::object()));
    const std::lock_guard<std::mutex> guard(lock);
    // A file changed within the last two seconds may change again within
    // the file system's time stamp resolution, unseen: not kept yet.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    if (version.exists && configVersion(path) == version && now.tv_sec - version.modified.tv_sec > 2
        && now.tv_sec - version.changed.tv_sec > 2)
        known = std::pair{version, allows};
    return !bundleReadOnly() && allows;
}

bool requirementCandidatesEnabled(const Json& config)
{
    return lenientBoolValue(config, "requirement_candidates_enabled");
}

} // namespace fw
