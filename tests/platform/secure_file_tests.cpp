#include "platform/secure_file.h"
#include "support/temp_project.h"
#include "support/writes_in_flight.h"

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
// but never the temporary of a write still in progress (its writer holds it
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
    // A write in progress holds its own temporary locked.
    const QString live = QStringLiteral(".state.json.Live01");
    project.writeFile(live, "{\"ha");
    const int writing = ::open(QFile::encodeName(project.filePath(live)).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(writing, 0);
    ASSERT_EQ(::flock(writing, LOCK_EX), 0);
    ASSERT_TRUE(writeFileAtomically(path, "first"));
    EXPECT_TRUE(entriesOf(project.path()).contains(live)) << "the temporary of a live write stays";
    EXPECT_FALSE(entriesOf(project.path()).contains(leftover)) << "the leftover no one holds goes";
    // Its writer closes it without finishing, as a killed run does.
    ::close(writing);
    ASSERT_TRUE(writeFileAtomically(path, "second"));
    EXPECT_EQ(project.readFile(QStringLiteral("state.json")), QByteArray("second"));
    QStringList expected = kept;
    expected << QStringLiteral("state.json");
    expected.sort();
    QStringList present = entriesOf(project.path());
    present.sort();
    EXPECT_EQ(present, expected) << "the leftovers are gone, every other entry stays";
    EXPECT_EQ(project.readFile(QStringLiteral("outside/target")), QByteArray("keep"));
    EXPECT_EQ(project.readFile(QStringLiteral(".state.json.Fold01/inside")), QByteArray("keep"));
}

// Two writes of one file at once: the first is held with its temporary
// complete while the second runs, clean-up included. Someone else holding
// the folder locked (as a writer of an earlier version did while clearing
// leftovers) changes nothing. The second write leaves the first one's
// temporary alone, and both land in turn.
TEST(SecureFileTest, AWriteBesideAnotherInFlightLeavesItsTemporary)
{
    test::TempProject project;
    project.writeFile(QStringLiteral("config.json"), "old");
    const QString path = project.filePath(QStringLiteral("config.json"));
    test::FolderHeldLocked olderWriter(project.path());
    ASSERT_TRUE(olderWriter.locked());
    bool besideWritten = false;
    test::BesideWriteInFlight beside([&] {
        olderWriter.release();
        besideWritten = writeFileAtomically(path, "beside");
    });

    EXPECT_TRUE(writeFileAtomically(path, "in flight"));
    ASSERT_TRUE(beside.ran());
    EXPECT_TRUE(beside.temporaryOutlivedIt()) << "the clean-up beside removed a live temporary";
    EXPECT_TRUE(besideWritten);
    EXPECT_EQ(project.readFile(QStringLiteral("config.json")), QByteArray("in flight"));
    EXPECT_EQ(entriesOf(project.path()), QStringList{QStringLiteral("config.json")});
    EXPECT_EQ(modeOf(path), 0600u);
}

// A writer in another process: its temporary stays while it lives, and goes
// with the next write once it has been killed.
TEST(SecureFileTest, AnotherProcesssTemporaryGoesOnlyOnceItsWriterIsKilled)
{
    test::TempProject project;
    const QString path = project.filePath(QStringLiteral("state.json"));
    const QString temporary = QStringLiteral(".state.json.Wr1tER");
    test::WriterProcess writer(project.path(), temporary);
    ASSERT_TRUE(writer.started());

    ASSERT_TRUE(writeFileAtomically(path, "first"));
    EXPECT_TRUE(entriesOf(project.path()).contains(temporary)) << "a live writer's temporary was removed";

    writer.kill();
    ASSERT_TRUE(writeFileAtomically(path, "second"));
    EXPECT_EQ(entriesOf(project.path()), QStringList{QStringLiteral("state.json")});
    EXPECT_EQ(project.readFile(QStringLiteral("state.json")), QByteArray("second"));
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
