#include "platform/live_temporary.h"
#include "support/temp_project.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fw {
namespace {

bool isPartName(std::string_view name)
{
    return name.rfind(".part-", 0) == 0;
}

QStringList namesIn(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// The one moment a clean-up can reach a writer's new temporary is between
// its creation and its lock. Whichever way that moment goes, the writer
// ends up with a file of its own that is locked and still named, and the
// file the clean-up reached is gone.
TEST(LiveTemporaryTest, ACleanUpBetweenCreatingAndLockingMakesTheWriterTakeAnotherFile)
{
    enum class CleanUp { RemovedIt, HoldsItsLock };
    for (const CleanUp cleanUp : {CleanUp::RemovedIt, CleanUp::HoldsItsLock}) {
        SCOPED_TRACE(cleanUp == CleanUp::RemovedIt ? "removed it" : "holds its lock");
        test::TempProject project;
        const int folder = ::open(QFile::encodeName(project.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(folder, 0);
        int made = 0;
        int cleaning = -1;
        const int file = createLiveTemporary([&] {
            const std::string name = ".part-" + std::to_string(++made);
            const int created = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (made == 1 && cleanUp == CleanUp::RemovedIt) {
                removeDeadTemporaries(folder, isPartName);
            } else if (made == 1) {
                // A clean-up that has locked the new file and not yet removed it.
                cleaning = ::openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC);
                EXPECT_EQ(::flock(cleaning, LOCK_EX | LOCK_NB), 0);
            }
            return created;
        });
        ASSERT_GE(file, 0);
        EXPECT_EQ(made, 2);
        if (cleaning >= 0) {
            // The clean-up goes on and removes the file it holds.
            ::unlinkat(folder, ".part-1", 0);
            ::close(cleaning);
        }

        struct stat info {};
        ASSERT_EQ(::fstat(file, &info), 0);
        EXPECT_EQ(info.st_nlink, 1u) << "the writer's file is still named";
        removeDeadTemporaries(folder, isPartName);
        EXPECT_EQ(namesIn(project.path()), QStringList{QStringLiteral(".part-2")}) << "its lock keeps it";
        ::close(file);
        removeDeadTemporaries(folder, isPartName);
        EXPECT_EQ(namesIn(project.path()), QStringList{}) << "closed, it is a leftover";
        ::close(folder);
    }
}

TEST(LiveTemporaryTest, ACreationThatFailsIsReportedWithItsError)
{
    int calls = 0;
    errno = 0;
    const int file = createLiveTemporary([&] {
        ++calls;
        errno = EACCES;
        return -1;
    });
    const int error = errno;
    EXPECT_EQ(file, -1);
    EXPECT_EQ(error, EACCES);
    EXPECT_EQ(calls, 1);
}

// Nothing the clean-up should not touch is touched: a FIFO of a temporary's
// name (opened without waiting for a writer), a link to a file whose lock is
// free, a folder.
TEST(LiveTemporaryTest, TheCleanUpLeavesAllButRegularFiles)
{
    test::TempProject project;
    project.writeFile(QStringLiteral("target"), "keep");
    ASSERT_EQ(::mkfifo(QFile::encodeName(project.filePath(QStringLiteral(".part-fifo"))).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(project.filePath(QStringLiteral("target")), project.filePath(QStringLiteral(".part-link"))));
    ASSERT_TRUE(QDir(project.path()).mkdir(QStringLiteral(".part-folder")));
    const QStringList before = namesIn(project.path());
    const int folder = ::open(QFile::encodeName(project.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    removeDeadTemporaries(folder, isPartName);
    ::close(folder);
    EXPECT_EQ(namesIn(project.path()), before);
    EXPECT_EQ(project.readFile(QStringLiteral("target")), QByteArray("keep"));
}

} // namespace
} // namespace fw
