// Common main for every test binary: a Qt application object (GUI or core),
// the standard paths in test mode, and the bundle pointed at the build tree.
#include "platform/serial_queue.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <QStandardPaths>
#ifdef FW_GUI_TESTS
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    ::testing::InitGoogleTest(&argc, argv);
    TestApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    fw::test::useBuildBundle();
    // Work the tests queued lands before the statics it uses are destroyed.
    return fw::finishQueuedWork(RUN_ALL_TESTS());
}
