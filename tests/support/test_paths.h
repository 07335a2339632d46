#pragma once

#include <QString>

namespace fw::test {

// The bundle folder of this build tree (build/Fernwhistle).
QString buildBundleDir();
// The main program inside it.
QString programPath();
// The repository root, for fixtures under tests/data.
QString sourceDir();
QString testDataPath(const QString& relative);
// Points fw::Bundle at the build tree's bundle.
void useBuildBundle();

} // namespace fw::test
