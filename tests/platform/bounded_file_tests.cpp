#include "platform/bounded_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace fw;

namespace {

class BoundedFileTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }

    QString write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    // A file of exactly size bytes that costs no disk: a hole reads as NUL
    // bytes, which are valid UTF-8.
    QString sparse(const QString& name, qint64 size) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_TRUE(file.resize(size));
        return file.fileName();
    }

    QString fifo(const QString& name) const
    {
        EXPECT_EQ(::mkfifo(QFile::encodeName(path(name)).constData(), 0600), 0);
        return path(name);
    }

    QString link(const QString& name, const QString& target) const
    {
        EXPECT_TRUE(QFile::link(target, path(name)));
        return path(name);
    }

    QTemporaryDir dir;
};

TEST_F(BoundedFileTest, ReadsARegularFileWhole)
{
    const BoundedRead read = readBoundedFile(write("a.json", "{\"a\": \"é\"}"), FileKind::ProjectDocument);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.bytes(), QByteArray("{\"a\": \"é\"}"));
}

// Everything that is not a regular file is refused at once: the FIFO case
// would block for good if the reader opened it blocking or read from it.
TEST_F(BoundedFileTest, RefusesWhatIsNotARegularFile)
{
    const struct {
        const char* what;
        QString path;
        FileKind kind;
        FileRefusal refusal;
    } cases[] = {
        {"missing", path("nothing.json"), FileKind::ProjectDocument, FileRefusal::Missing},
        {"missing folder", path("no/such.json"), FileKind::ProjectDocument, FileRefusal::Missing},
        {"empty path", QString(), FileKind::ProjectDocument, FileRefusal::Missing},
        {"FIFO", fifo("pipe.json"), FileKind::ProjectDocument, FileRefusal::NotRegularFile},
        {"FIFO chosen by the student", fifo("pipe.pdf"), FileKind::ScheduleFile, FileRefusal::NotRegularFile},
        {"directory", dir.path(), FileKind::ProjectDocument, FileRefusal::NotRegularFile},
        {"device", QStringLiteral("/dev/null"), FileKind::CourseMaterialPDF, FileRefusal::NotRegularFile},
        {"link to /dev/zero in our folder", link("zero.json", "/dev/zero"), FileKind::ProjectDocument,
         FileRefusal::NotRegularFile},
        {"link to /dev/urandom chosen by the student", link("random.png", "/dev/urandom"), FileKind::ScheduleFile,
         FileRefusal::NotRegularFile},
        {"link to a regular file in our folder", link("alias.json", write("real.json", "{}")),
         FileKind::ConfigDocument, FileRefusal::NotRegularFile},
    };
    for (const auto& c : cases) {
        const BoundedRead read = readBoundedFile(c.path, c.kind);
        EXPECT_FALSE(read.ok()) << c.what;
        EXPECT_EQ(read.refusal(), c.refusal) << c.what;
        EXPECT_TRUE(read.bytes().isEmpty()) << c.what;
    }
}

TEST_F(BoundedFileTest, RefusesASocket)
{
    const QByteArray socketPath = QFile::encodeName(path("s"));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), qsizetype(sizeof(address.sun_path)));
    std::memcpy(address.sun_path, socketPath.constData(), socketPath.size());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    EXPECT_EQ(readBoundedFile(path("s"), FileKind::ProjectDocument).refusal(), FileRefusal::NotRegularFile);
    ::close(fd);
}

TEST_F(BoundedFileTest, FollowsALinkTheStudentChoseToARegularFile)
{
    const QString target = write("timetable.png", "picture bytes");
    const BoundedRead read = readBoundedFile(link("chosen.png", target), FileKind::ScheduleFile);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.bytes(), QByteArray("picture bytes"));
}

TEST_F(BoundedFileTest, EveryKindReadsUpToItsLimitAndRefusesOneByteMore)
{
    for (const FileKind kind : {FileKind::ConfigDocument, FileKind::ProjectDocument, FileKind::TaskHistory,
                                FileKind::SetupProgress, FileKind::LanguageChoice, FileKind::TodayLayout, FileKind::PropertyList,
                                FileKind::RequirementInput, FileKind::GradeCSV, FileKind::ScheduleFile}) {
        const qint64 limit = fileKindLimit(kind).largestSize;
        EXPECT_EQ(fileKindLimit(kind).kind, kind);
        const BoundedRead fits = readBoundedFile(sparse("fits", limit), kind);
        ASSERT_TRUE(fits.ok()) << int(kind);
        EXPECT_EQ(fits.bytes().size(), limit);
        EXPECT_EQ(readBoundedFile(sparse("over", limit + 1), kind).refusal(), FileRefusal::TooLarge) << int(kind);
    }
}

TEST_F(BoundedFileTest, LimitsStatedForTheDocumentsThatHaveOne)
{
    // The task history's bound and the timetable import's bound are part of
    // how those documents are read; the others only need to stay far above
    // what the engine writes (about 5 MB at most).
    EXPECT_EQ(fileKindLimit(FileKind::TaskHistory).largestSize, 24'000'000);
    EXPECT_EQ(fileKindLimit(FileKind::ScheduleFile).largestSize, 39'999'999);
    EXPECT_GE(fileKindLimit(FileKind::ProjectDocument).largestSize, 20'000'000);
}

TEST_F(BoundedFileTest, TextKindsRefuseInvalidUtf8)
{
    const QByteArray broken("{\"a\": \"\xff\xfe\"}");
    EXPECT_EQ(readBoundedFile(write("bad.json", broken), FileKind::ProjectDocument).refusal(), FileRefusal::NotUtf8);
    EXPECT_EQ(readBoundedFile(write("overlong.json", "\"\xc0\xaf\""), FileKind::ConfigDocument).refusal(),
              FileRefusal::NotUtf8);
    EXPECT_EQ(readBoundedFile(write("surrogate.json", "\"\xed\xa0\x80\""), FileKind::ConfigDocument).refusal(),
              FileRefusal::NotUtf8);
    // Pictures and PDFs are binary.
    EXPECT_TRUE(readBoundedFile(write("bytes.png", broken), FileKind::ScheduleFile).ok());
}

TEST_F(BoundedFileTest, AnOversizedLogKeepsItsNewestWholeLines)
{
    const qint64 limit = fileKindLimit(FileKind::Log).largestSize;
    QFile file(path("scan_history.jsonl"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // An old line longer than the whole limit, which the kept part begins
    // inside of, then two recent lines.
    ASSERT_TRUE(file.resize(limit - 8));
    file.seek(limit - 8);
    file.write("中文中文\n{\"n\": 1}\n{\"n\": 2}\n");
    file.close();
    const BoundedRead read = readBoundedFile(file.fileName(), FileKind::Log);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.bytes(), QByteArray("{\"n\": 1}\n{\"n\": 2}\n"));
}

TEST_F(BoundedFileTest, AnOversizedLogWithoutALineBreakGivesNothing)
{
    const qint64 limit = fileKindLimit(FileKind::Log).largestSize;
    const BoundedRead read = readBoundedFile(sparse("one-line.jsonl", limit + 100), FileKind::Log);
    ASSERT_TRUE(read.ok());
    EXPECT_TRUE(read.bytes().isEmpty());
}

TEST_F(BoundedFileTest, RefusalsReadAsTheFileErrorsCallersReport)
{
    EXPECT_EQ(readErrorFor(FileRefusal::Missing).code, fileReadNoSuchFileCode);
    EXPECT_EQ(readErrorFor(FileRefusal::NotPermitted).code, fileReadNoPermissionCode);
    for (const FileRefusal refusal : {FileRefusal::NotRegularFile, FileRefusal::TooLarge, FileRefusal::NotUtf8})
        EXPECT_EQ(readErrorFor(refusal).code, fileReadCorruptFileCode);
    EXPECT_EQ(readErrorFor(FileRefusal::Unreadable).code, fileReadUnknownCode);
    EXPECT_EQ(readErrorFor(FileRefusal::Missing).domain, fileReadErrorDomain);
}

} // namespace
