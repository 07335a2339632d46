/*
 * Builds the paths tests use from two directories fixed at compile time, and can point Bundle at
 * the first of them.
 */
#include "test_paths.h"

#include "platform/bundle.h"

namespace fw::test {

QString buildBundleDir() { return QStringLiteral(FW_TEST_BUNDLE_DIR); }
QString programPath() { return buildBundleDir() + QStringLiteral("/Fernwhistle"); }
QString sourceDir() { return QStringLiteral(FW_TEST_SOURCE_DIR); }
QString testDataPath(const QString& relative) { return sourceDir() + QStringLiteral("/tests/data/") + relative; }
void useBuildBundle() { Bundle::overrideRootForTesting(buildBundleDir()); }

} // namespace fw::test
