// A child started in a folder with exactly the environment it is given,
// and the starting thread's stack as the start found it: QProcess may make
// the child with vfork, so the child runs on that stack until it executes,
// and in the sanitizer build (scripts/sanitize.sh) whatever shadow state its
// frames left there would be reported later as a fault of that thread.
#include "platform/native_process.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "platform/address_sanitizer.h"
#ifdef FW_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

namespace fw {
namespace {

TEST(NativeProcessTest, TheChildRunsInTheFolderWithExactlyItsEnvironment)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QProcess process;
    process.setProgram(QStringLiteral("/bin/sh"));
    process.setArguments({QStringLiteral("-c"), QStringLiteral("pwd; env | sort")});
    ASSERT_TRUE(startNativeProcess(process, folder.path(), {{QStringLiteral("COURSE"), QStringLiteral("MATH 221")}}));
    ASSERT_TRUE(process.waitForFinished(-1));
    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.front(), folder.path());
    // The shell adds PWD, SHLVL and `_` of its own; nothing of ours leaks in.
    EXPECT_TRUE(lines.contains(QStringLiteral("COURSE=MATH 221"))) << lines.join(u'\n').toStdString();
    EXPECT_FALSE(lines.contains(QStringLiteral("PATH=") + qEnvironmentVariable("PATH"))) << "the parent's PATH went along";
}

TEST(NativeProcessTest, AFolderThatCannotBeEnteredOrAProgramThatCannotRunIsNoStart)
{
    QProcess missingFolder;
    missingFolder.setProgram(QStringLiteral("/bin/true"));
    EXPECT_FALSE(startNativeProcess(missingFolder, QStringLiteral("/nonexistent/folder"), {}));
    EXPECT_EQ(missingFolder.state(), QProcess::NotRunning);

    QProcess missingProgram;
    missingProgram.setProgram(QStringLiteral("/nonexistent/program"));
    EXPECT_FALSE(startNativeProcess(missingProgram, QString(), {}));
    EXPECT_EQ(missingProgram.error(), QProcess::FailedToStart);
}

#ifdef FW_ADDRESS_SANITIZER
// The shadow of the stack below the caller's frame: the first poisoned
// byte's distance below it, or 0 when all of it is addressable.
__attribute__((noinline)) long poisonedBelowHere()
{
    char here = 0;
    char* const top = &here;
    constexpr std::size_t span = 64 * 1024;
    void* poisoned = __asan_region_is_poisoned(top - span, span - 256);
    return poisoned ? static_cast<long>(top - static_cast<char*>(poisoned)) : 0;
}
#endif

TEST(NativeProcessTest, TheStartingThreadsStackIsLeftAsItWas)
{
#ifndef FW_ADDRESS_SANITIZER
    GTEST_SKIP() << "only the address sanitizer keeps state in the stack's shadow";
#else
    // A thread of its own, as the engine's runs start from a pool thread,
    // so that nothing else has used the stack below.
    long poisoned = -1;
    bool started = false;
    QThread* starter = QThread::create([&] {
        QProcess process;
        process.setProgram(QStringLiteral("/bin/true"));
        started = startNativeProcess(process, QStringLiteral("/"), {});
        process.waitForFinished(-1);
        poisoned = poisonedBelowHere();
    });
    starter->start();
    starter->wait();
    delete starter;
    EXPECT_TRUE(started);
    EXPECT_EQ(poisoned, 0) << "the child's frames left the stack poisoned " << poisoned << " bytes below";
#endif
}

} // namespace
} // namespace fw
