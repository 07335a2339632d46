#include "platform/secure_file.h"
#include "support/temp_project.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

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
