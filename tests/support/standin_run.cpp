/*
 * Builds the command that runs a module from the bundle's engine folder inside a test project, and
 * runs one sync with it, blocking until it returns.
 */
#include "support/standin_run.h"

#include "core/engine/engine_environment.h"
#include "platform/bundle.h"
#include "support/temp_project.h"

namespace fw::test {

EngineInvocation standInInvocation(const TempProject& project, const QString& moduleFile)
{
    EngineInvocation invocation;
    const QString resources = Bundle::resourcesPath();
    invocation.interpreter = bundledInterpreterPath(resources);
    invocation.project = project.path();
    invocation.module = resources + QStringLiteral("/engine/") + moduleFile;
    invocation.environment = engineEnvironment(project.path());
    return invocation;
}

EngineResult runStandInSync(const TempProject& project, const QStringList& flags, const QString& todayKey)
{
    // No module is named, so the default engine.pyc from the header runs.
    EngineInvocation sync = standInInvocation(project);
    sync.flags = flags;
    // An empty key leaves the environment as engineEnvironment made it.
    if (!todayKey.isEmpty())
        sync.environment.insert(QStringLiteral("FERNWHISTLE_STANDIN_TODAY"), todayKey);
    return runEngineBlocking(sync);
}

} // namespace fw::test
