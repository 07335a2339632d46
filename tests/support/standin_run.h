#pragma once

#include "core/engine/engine_run.h"

#include <QString>
#include <QStringList>

namespace fw::test {

class TempProject;

// An invocation of one of the stand-in engine's modules (under the build
// bundle's engine folder) in a project, with the engine's own environment.
EngineInvocation standInInvocation(const TempProject& project, const QString& moduleFile = QStringLiteral("engine.pyc"));

// One stand-in sync in the project; `todayKey` fixes the stand-in's day
// when given, so its documents do not depend on the wall clock.
EngineResult runStandInSync(const TempProject& project, const QStringList& flags, const QString& todayKey = {});

} // namespace fw::test
