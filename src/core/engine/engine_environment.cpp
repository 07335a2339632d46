/*
 * Prepares what is needed to start the bundled Python engine: its environment variables, script
 * path and interpreter path. The one-argument engineEnvironment collects the resources folder, the
 * process environment and the clock's zone, and hands them to the longer overload, which works on
 * its arguments alone. scrubbedEngineEnvironment is a separate step on a finished map, and
 * toProcessEnvironment converts the map to Qt's own type.
 */
#include "engine_environment.h"

#include "platform/bundle.h"
#include "platform/clock.h"

#include <QDir>

namespace fw {
namespace {

QString plainPath(const QString& path)
{
    // Plain file-system paths without a trailing slash, as the engine
    // compares them textually.
    QString cleaned = QDir::cleanPath(path);
    // The length check keeps the root path "/" from becoming empty.
    while (cleaned.size() > 1 && cleaned.endsWith(QLatin1Char('/')))
        cleaned.chop(1);
    return cleaned;
}

} // namespace

EnvironmentMap processEnvironmentMap()
{
    EnvironmentMap map;
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    for (const QString& key : system.keys())
        map.insert(key, system.value(key));
    return map;
}

EnvironmentMap engineEnvironment(const QString& project, const QString& resources, const EnvironmentMap& inherited,
                                 const QString& timeZoneId)
{
    EnvironmentMap environment = inherited;
    // A launcher variable of a virtual environment would redirect the
    // interpreter away from the bundle's runtime.
    environment.remove(QStringLiteral("__PYVENV_LAUNCHER__"));
    // Inserted after copying the inherited map, so these replace values of the same name from the
    // user's shell.
    environment.insert(QStringLiteral("PYTHONHOME"), plainPath(resources + QStringLiteral("/Runtime")));
    environment.insert(QStringLiteral("PYTHONPATH"), plainPath(resources + QStringLiteral("/engine")));
    // Keeps packages from the user's own site directory out of the engine.
    environment.insert(QStringLiteral("PYTHONNOUSERSITE"), QStringLiteral("1"));
    // Stops the interpreter from writing bytecode files next to the modules it imports.
    environment.insert(QStringLiteral("PYTHONDONTWRITEBYTECODE"), QStringLiteral("1"));
    environment.insert(QStringLiteral("FERNWHISTLE_HOME"), plainPath(project));
    environment.insert(QStringLiteral("FERNWHISTLE_TIMEZONE"), timeZoneId);
    return environment;
}

EnvironmentMap engineEnvironment(const QString& project)
{
    return engineEnvironment(project, Bundle::resourcesPath(), processEnvironmentMap(),
                             QString::fromUtf8(Clock::current().timeZoneId()));
}

EnvironmentMap scrubbedEngineEnvironment(const EnvironmentMap& environment)
{
    // Works on a copy, and only these three exact names are removed; the other variables pass
    // through.
    EnvironmentMap scrubbed = environment;
    scrubbed.remove(QStringLiteral("OPENAI_API_KEY"));
    scrubbed.remove(QStringLiteral("AZURE_OPENAI_API_KEY"));
    scrubbed.remove(QStringLiteral("OPENAI_BASE_URL"));
    return scrubbed;
}

QProcessEnvironment toProcessEnvironment(const EnvironmentMap& environment)
{
    QProcessEnvironment result;
    for (auto it = environment.cbegin(); it != environment.cend(); ++it)
        result.insert(it.key(), it.value());
    return result;
}

QString engineScriptPath(const QString& name, const QString& resources, const QString& project)
{
    // Without a resources folder the engine is looked for inside the project.
    const QString root = resources.isEmpty() ? project : resources;
    // "sync_and_plan.py" maps to "engine.pyc". Other names lose their last three characters,
    // whatever they are, so "report.py" becomes "report.pyc"; qMax gives shorter names an empty
    // base.
    const QString base = name == QStringLiteral("sync_and_plan.py") ? QStringLiteral("engine") : name.left(qMax(0, name.size() - 3));
    return plainPath(root) + QStringLiteral("/engine/") + base + QStringLiteral(".pyc");
}

QString bundledInterpreterPath(const QString& resources)
{
    return plainPath(resources) + QStringLiteral("/Runtime/bin/python3");
}

} // namespace fw
