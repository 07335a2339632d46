// File names that are not UTF-8 keep their bytes from the command line or a
// file chooser to the system calls that open and write them.
#include "platform/bounded_file.h"
#include "platform/native_path.h"
#include "platform/secure_file.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fw {
namespace {

TEST(NativePathTest, EveryByteStringMakesTheRoundTrip)
{
    const QByteArray names[] = {
        "/home/student/course.pdf",
        "/home/student/\xe8\xaf\xbe\xe7\xa8\x8b.pdf",        // 课程, UTF-8
        "/home/student/\xff\xfe.pdf",                        // never UTF-8
        "/home/student/\xbf\xce\xb3\xcc.pdf",                // 课程 in GBK
        "\xc3",                                              // cut short at the end
        "\xe8\xaf",                                          // a sequence cut short
        "\xc0\xaf\xe0\x80\xaf",                              // overlong forms of "/"
        "\xed\xb2\x80",                                      // an encoded surrogate, as an escape would be
        "\xf4\x90\x80\x80",                                  // above U+10FFFF
        "\xf0\x9f\x93\x9a\xff",                              // a character outside the BMP, then a stray byte
        QByteArray("a\0b", 3),
        "",
    };
    for (const QByteArray& name : names) {
        const QString path = pathFromNative(name);
        EXPECT_EQ(nativePath(path), name) << name.toHex().constData();
    }
    // UTF-8 decodes as Qt decodes it; other bytes are never U+FFFD.
    EXPECT_EQ(pathFromNative("/home/\xe8\xaf\xbe.pdf"), QStringLiteral("/home/课.pdf"));
    EXPECT_FALSE(pathFromNative("\xff\xfe").contains(QChar::ReplacementCharacter));
    // A chooser's URL keeps the bytes it percent-encodes.
    EXPECT_EQ(nativePath(localPathFromUrl(QUrl(QStringLiteral("file:///tmp/%E8%AF%BE%FF%FE.pdf")))),
              QByteArray("/tmp/\xe8\xaf\xbe\xff\xfe.pdf"));
    EXPECT_TRUE(localPathFromUrl(QUrl(QStringLiteral("https://example.edu/a.pdf"))).isEmpty());
}

TEST(NativePathTest, FilesWhoseNamesAreNotUtf8AreReadAndWritten)
{
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path()) + "/\xbf\xce\xb3\xcc";
    ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
    const QByteArray file = folder + "/\xff\xfe.json";
    {
        const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "{}", 2), 2);
        ::close(fd);
    }
    const BoundedRead read = readBoundedFile(pathFromNative(file), FileKind::ProjectDocument);
    ASSERT_TRUE(read);
    EXPECT_EQ(read.bytes(), QByteArray("{}"));

    const QString written = pathFromNative(folder + "/\xfe.json");
    ASSERT_TRUE(writeFileAtomically(written, "[]"));
    struct stat info {};
    EXPECT_EQ(::stat((folder + "/\xfe.json").constData(), &info), 0);
    ASSERT_TRUE(ensurePrivateFolder(pathFromNative(folder + "/\xfe/\xff")));
    EXPECT_EQ(::stat((folder + "/\xfe/\xff").constData(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
}

} // namespace
} // namespace fw
