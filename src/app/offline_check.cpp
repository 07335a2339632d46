#include "offline_check.h"

#include "core/json_document.h"
#include "core/project_documents.h"
#include "core/project_home.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace fw {
namespace {

bool isFalse(const Json& config, std::string_view key)
{
    const Json* value = member(config, key);
    return value && value->is_boolean() && !value->get<bool>();
}

} // namespace

std::variant<OfflineCheckSetup, OfflineCheckRefusal>
prepareOfflineCheck(const ProgramArguments& arguments, const QProcessEnvironment& environment, const QString& defaultFolder)
{
    const OfflineCheckRefusal refuse{kOfflineEnvironmentRequired};
    const QStringList& all = arguments.all();
    if (all.size() != 3 || all.at(1) != QStringLiteral("--student-offline-check"))
        return refuse;
    if (environment.value(QStringLiteral("FERNWHISTLE_TESTING")) != QStringLiteral("1")
        || environment.value(QStringLiteral("FERNWHISTLE_READ_ONLY")) != QStringLiteral("1")
        || !environment.contains(QStringLiteral("FERNWHISTLE_HOME")))
        return refuse;

    const QString home = environment.value(QStringLiteral("FERNWHISTLE_HOME"));
    if (!home.startsWith(QLatin1Char('/')))
        return refuse;
    // No symbolic link, "..", "." or trailing "/" anywhere on the way.
    const QFileInfo info(home);
    if (!info.exists() || info.canonicalFilePath() != home)
        return refuse;
    if (home == defaultFolder)
        return refuse;

    const Json config = readJSONDocument(documentURL(home, QStringLiteral("config.json"))).value_or(Json::object());
    if (!config.empty()) {
        const Json* fixture = member(config, "distribution_fixture");
        const bool lockedDown = fixture && fixture->is_boolean() && fixture->get<bool>()
            && isFalse(config, "daily_writes_enabled") && isFalse(config, "auto_sync_enabled")
            && isFalse(config, "notifications_enabled") && isFalse(config, "allow_new_model_calls")
            && isFalse(config, "allow_connection_read");
        if (!lockedDown)
            return OfflineCheckRefusal{kOfflineLiveProfileRefused};
    }

    const QString output = all.at(2);
    if (!QDir().mkpath(output))
        return OfflineCheckRefusal{""};
    return OfflineCheckSetup{home, output};
}

int runStudentOfflineCheck(const ProgramArguments& arguments)
{
    const auto prepared = prepareOfflineCheck(arguments, QProcessEnvironment::systemEnvironment(), defaultProjectFolder());
    if (const auto* refusal = std::get_if<OfflineCheckRefusal>(&prepared)) {
        std::fputs(refusal->message, stderr);
        std::fflush(stderr);
        return 64;
    }
    // Loading the profile into the store and rendering the pages arrive with
    // the main window; until then the check cannot pass.
    return 1;
}

} // namespace fw
