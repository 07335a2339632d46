#include "project_home.h"

#include "platform/native_path.h"
#include "core/bundle_flag.h"
#include "core/existing_canvas_connection.h"
#include "core/json_document.h"
#include "core/project_documents.h"
#include "core/project_location.h"
#include "platform/bundle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

namespace fw {
namespace {

const QString kIsolatedHome = QStringLiteral("isolated_home");
const QString kWorkspace = QStringLiteral("workspace");
const QString kReadOnly = QStringLiteral("read_only");

// A configuration key that must be present and false.
bool presentAndFalse(const Json& config, const char* key)
{
    const Json* value = member(config, key);
    return value && lenientBool(*value) == std::optional<bool>(false);
}

// Anything under the name, a dangling symbolic link included.
bool entryExists(const QString& path)
{
    struct stat info {};
    return ::lstat(nativePath(path).constData(), &info) == 0;
}

// A read-only preview must not write, sync, notify, reuse another home's
// Canvas connection, read connections, call models or carry a refresh
// binding or profile that would lead there.
bool lockedDown(const Json& config, const QString& workspace)
{
    if (!presentAndFalse(config, "daily_writes_enabled") || !presentAndFalse(config, "auto_sync_enabled")
        || !presentAndFalse(config, "notifications_enabled"))
        return false;
    const Json* connection = member(config, "existing_canvas_connection");
    if (connection && connection->is_object() && lenientBoolValue(*connection, "enabled"))
        return false;
    if (lenientBoolValue(config, "allow_connection_read") || lenientBoolValue(config, "allow_new_model_calls"))
        return false;
    if (!Bundle::resourcePath(QStringLiteral("RequirementRefreshBinding.json")).isEmpty())
        return false;
    if (entryExists(workspace + QStringLiteral("/isolated_read_refresh_profile.json")))
        return false;
    return true;
}

std::optional<QString> isolatedHome(const std::optional<ProjectLocation>& location,
                                    const std::optional<QString>& environmentHome, const QString& defaultFolder)
{
    if (!location || location->isEmpty() || !locationFlagSet(*location, kIsolatedHome))
        return std::nullopt;
    if (!location->contains(kWorkspace))
        return std::nullopt;
    const QString workspace = location->value(kWorkspace);
    if (!workspace.startsWith(QLatin1Char('/')))
        return std::nullopt;
    if (environmentHome && *environmentHome != workspace)
        return std::nullopt;
    // The real path must be the text itself: no symbolic link, "..", "." or
    // trailing "/" can redirect the preview elsewhere.
    const QFileInfo info(workspace);
    if (info.canonicalFilePath() != workspace || !info.isDir())
        return std::nullopt;
    if (workspace == defaultFolder || workspace.startsWith(defaultFolder + QLatin1Char('/'))
        || defaultFolder.startsWith(workspace + QLatin1Char('/')))
        return std::nullopt;
    const auto config = readJSONDocument(documentURL(workspace, QStringLiteral("config.json")), FileKind::ConfigDocument);
    if (!config)
        return std::nullopt;
    const bool readOnly = locationFlagSet(*location, kReadOnly);
    if (readOnly && !lockedDown(*config, workspace))
        return std::nullopt;
    if (!readOnly)
        repairSetupConfig(workspace);
    return workspace;
}

} // namespace

QString defaultProjectFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Fernwhistle");
}

std::optional<QString> decideProjectHome(const QString& defaultFolder)
{
    std::optional<QString> environmentHome;
    if (qEnvironmentVariableIsSet("FERNWHISTLE_HOME"))
        environmentHome = pathFromNative(qgetenv("FERNWHISTLE_HOME"));
    const std::optional<ProjectLocation> location = readProjectLocation();
    const bool required = bundleFlag("FernwhistleIsolatedHomeRequired");

    const bool isolated = required ? location.has_value()
                                   : (location && !location->isEmpty() && locationFlagSet(*location, kIsolatedHome));
    if (required && !location)
        return std::nullopt;
    if (isolated)
        return isolatedHome(location, environmentHome, defaultFolder);

    if (environmentHome) {
        // Taken literally; an empty value names the current folder.
        return environmentHome->isEmpty() ? QStringLiteral(".") : *environmentHome;
    }
    repairSetupConfig(defaultFolder);
    return defaultFolder;
}

std::optional<QString> decideProjectHome()
{
    return decideProjectHome(defaultProjectFolder());
}

QString resolveProjectHome()
{
    if (auto folder = decideProjectHome())
        return *folder;
    refuseStartup();
}

void refuseStartup()
{
    std::fputs(kStartupRefusedMessage, stderr);
    std::fflush(stderr);
    std::exit(64);
}

} // namespace fw
