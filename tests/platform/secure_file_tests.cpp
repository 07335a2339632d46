#include "platform/secure_file.h"
#include "support/temp_project.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fw {
namespace {

unsigned modeOf(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

TEST(SecureFileTest, WritesPrivateFileAndReplacesOldContent)
{
    test::TempProject project;
    const QString path = project.filePath(QStringLiteral("config.json"));
    project.writeFile(QStringLiteral("config.json"), "old");
    ::chmod(QFile::encodeName(path).constData(), 0644);

    ASSERT_TRUE(writeFileAtomically(path, "new content"));
    EXPECT_EQ(project.readFile(QStringLiteral("config.json")), QByteArray("new content"));
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(entriesOf(project.path()), QStringList{QStringLiteral("config.json")});
}

TEST(SecureFileTest, AppliesRequestedPermissions)
{
    test::TempProject project;
    const QString path = project.filePath(QStringLiteral("shared.txt"));
    ASSERT_TRUE(writeFileAtomically(path, "x", kPrivateFilePermissions | QFile::ReadGroup | QFile::ReadOther));
    EXPECT_EQ(modeOf(path), 0644u);
}

TEST(SecureFileTest, FailedWriteKeepsOldFileAndLeavesNoTemporary)
{
    test::TempProject project;
    const QString path = project.filePath(QStringLiteral("config.json"));
    project.writeFile(QStringLiteral("config.json"), "old");

    // A file size limit makes the write itself fail (root ignores folder
    // permissions, so this is the dependable way to break it mid-way).
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto* previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = writeFileAtomically(path, QByteArray(4096, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(project.readFile(QStringLiteral("config.json")), QByteArray("old"));
    EXPECT_EQ(entriesOf(project.path()), QStringList{QStringLiteral("config.json")});
}

TEST(SecureFileTest, RenameOntoFolderFailsAndRemovesTemporary)
{
    test::TempProject project;
    project.writeFile(QStringLiteral("taken/inside"), "keep");
    EXPECT_FALSE(writeFileAtomically(project.filePath(QStringLiteral("taken")), "bytes"));
    EXPECT_EQ(entriesOf(project.path()), QStringList{QStringLiteral("taken")});
    EXPECT_EQ(project.readFile(QStringLiteral("taken/inside")), QByteArray("keep"));
}

// A run killed between creating its hidden temporary and renaming it leaves
// the temporary behind. The next write of that file clears such leftovers,
// but not while another write may be in progress (it holds the folder
// locked), and never anything else: another file's temporary, a name that
// only looks like one, a link, a folder or another user's file.
TEST(SecureFileTest, TemporariesOfKilledWritesGoButLiveOnesAndLookAlikesStay)
{
    test::TempProject project;
    project.writeFile(QStringLiteral("outside/target"), "keep");
    const QString leftover = QStringLiteral(".state.json.Ab3xY9");
    project.writeFile(leftover, "{\"half\":");
    QStringList kept{QStringLiteral(".state.json.Ab3xY"),   QStringLiteral(".state.json.Ab3xY90"),
                     QStringLiteral(".state.json.Ab3-Y9"),  QStringLiteral("state.json.Ab3xY9"),
                     QStringLiteral("..state.json.Ab3xY9"), QStringLiteral(".other.json.Ab3xY9"),
                     QStringLiteral(".state.jsonXAb3xY9"),  QStringLiteral(".state.json.pending")};
    for (const QString& name : kept)
        project.writeFile(name, "other");
    ASSERT_TRUE(QFile::link(project.filePath(QStringLiteral("outside/target")),
                            project.filePath(QStringLiteral(".state.json.Link01"))));
    ASSERT_TRUE(QDir(project.path()).mkdir(QStringLiteral(".state.json.Fold01")));
    project.writeFile(QStringLiteral(".state.json.Fold01/inside"), "keep");
    kept << QStringLiteral(".state.json.Link01") << QStringLiteral(".state.json.Fold01") << QStringLiteral("outside");
    if (::geteuid() == 0) {
        // Only root can give a file away; another user's file is never ours to remove.
        project.writeFile(QStringLiteral(".state.json.Them01"), "theirs");
        ASSERT_EQ(::chown(QFile::encodeName(project.filePath(QStringLiteral(".state.json.Them01"))).constData(), 65534,
                          65534),
                  0);
        kept << QStringLiteral(".state.json.Them01");
    }
    const QString path = project.filePath(QStringLiteral("state.json"));
    {
        // Another process's write in progress holds the folder locked.
        const int writing = ::open(QFile::encodeName(project.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(writing, 0);
        ASSERT_EQ(::flock(writing, LOCK_SH), 0);
        EXPECT_TRUE(writeFileAtomically(path, "first"));
        ::close(writing);
        EXPECT_TRUE(entriesOf(project.path()).contains(leftover)) << "a temporary that may be live stays";
    }
    ASSERT_TRUE(writeFileAtomically(path, "second"));
    EXPECT_EQ(project.readFile(QStringLiteral("state.json")), QByteArray("second"));
    QStringList expected = kept;
    expected << QStringLiteral("state.json");
    expected.sort();
    QStringList present = entriesOf(project.path());
    present.sort();
    EXPECT_EQ(present, expected) << "the leftover is gone, every other entry stays";
    EXPECT_EQ(project.readFile(QStringLiteral("outside/target")), QByteArray("keep"));
    EXPECT_EQ(project.readFile(QStringLiteral(".state.json.Fold01/inside")), QByteArray("keep"));
}

TEST(SecureFileTest, MissingFolderFails)
{
    test::TempProject project;
    EXPECT_FALSE(writeFileAtomically(project.filePath(QStringLiteral("absent/config.json")), "x"));
}

TEST(SecureFileTest, EnsurePrivateFolderCreatesEachLevelPrivate)
{
    test::TempProject project;
    ASSERT_TRUE(ensurePrivateFolder(project.filePath(QStringLiteral("cache/a/b"))));
    EXPECT_EQ(modeOf(project.filePath(QStringLiteral("cache"))), 0700u);
    EXPECT_EQ(modeOf(project.filePath(QStringLiteral("cache/a"))), 0700u);
    EXPECT_EQ(modeOf(project.filePath(QStringLiteral("cache/a/b"))), 0700u);

    // An existing folder is narrowed to 0700; a file in the way fails.
    ::chmod(QFile::encodeName(project.filePath(QStringLiteral("cache/a/b"))).constData(), 0755);
    EXPECT_TRUE(ensurePrivateFolder(project.filePath(QStringLiteral("cache/a/b"))));
    EXPECT_EQ(modeOf(project.filePath(QStringLiteral("cache/a/b"))), 0700u);
    project.writeFile(QStringLiteral("plain"), "x");
    EXPECT_FALSE(ensurePrivateFolder(project.filePath(QStringLiteral("plain/sub"))));
}

} // namespace
} // namespace fw
