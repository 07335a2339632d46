#pragma once

#include <QMap>
#include <QProcessEnvironment>
#include <QString>

namespace fw {

using EnvironmentMap = QMap<QString, QString>;

// The program's own process environment as a map.
EnvironmentMap processEnvironmentMap();

// The environment of every engine process: the inherited environment with
// the interpreter pointed at the bundle's Runtime and engine folders, user
// site-packages and bytecode caches off, and the project folder and the
// user's time zone handed over. `resources` is the bundle's resource folder.
EnvironmentMap engineEnvironment(const QString& project, const QString& resources, const EnvironmentMap& inherited,
                                 const QString& timeZoneId);
// The same for the running program: its environment, its bundle, the clock's zone.
EnvironmentMap engineEnvironment(const QString& project);

// A copy without the model-service variables (exact, case-sensitive names).
EnvironmentMap scrubbedEngineEnvironment(const EnvironmentMap& environment);

QProcessEnvironment toProcessEnvironment(const EnvironmentMap& environment);

// The module file for a logical script name: "sync_and_plan.py" is the
// engine's main module; any other name loses its last three characters
// (".py") and gains ".pyc". The root is the resource folder, or the project
// folder when there is no resource folder.
QString engineScriptPath(const QString& name, const QString& resources, const QString& project);

// The interpreter inside the bundle: <resources>/Runtime/bin/python3.
QString bundledInterpreterPath(const QString& resources);

} // namespace fw
