// The browser the app starts is the user's, not ours: it must run detached
// with the user's file-creation mask, not the private one the app works
// under, and receive the link as one argument. A launcher that ends in
// failure is reported once it ends, without the caller waiting for it.
#include "platform/desktop_url_opener.h"
#include "platform/detached_launch.h"
#include "platform/secure_file.h"
#include "support/temp_project.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QTest>
#include <QThread>

#include <sys/stat.h>

namespace fw {
namespace {

class StandInBrowser {
public:
    explicit StandInBrowser(test::TempProject& folder) : m_folder(folder)
    {
        // Records its mask and arguments where the test can read them.
        folder.writeFile(QStringLiteral("bin/xdg-open"),
                         QStringLiteral("#!/bin/sh\n{ umask; printf '%s\\n' \"$#\" \"$1\"; } > '%1.tmp'\n"
                                        "mv '%1.tmp' '%1'\n")
                             .arg(reportPath())
                             .toUtf8());
        QFile::setPermissions(folder.filePath(QStringLiteral("bin/xdg-open")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString reportPath() const { return m_folder.filePath(QStringLiteral("opened.txt")); }
    QString binFolder() const { return m_folder.filePath(QStringLiteral("bin")); }

    // The recorded lines, once the detached script has written them.
    QStringList waitForReport() const
    {
        QDeadlineTimer deadline(60000);
        while (!QFile::exists(reportPath()) && !deadline.hasExpired())
            QThread::msleep(20);
        QFile file(reportPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    test::TempProject& m_folder;
};

TEST(DesktopUrlOpenerTest, BrowserGetsTheUsersMaskAndTheLinkAsOneArgument)
{
    test::TempProject folder;
    StandInBrowser browser(folder);
    test::ScopedEnv path("PATH", (browser.binFolder() + QStringLiteral(":/usr/bin:/bin")).toUtf8());

    const mode_t before = ::umask(022);
    makeNewFilesPrivate(); // what the program does first; the user's mask was 022
    EXPECT_EQ(userFileCreationMask(), 022u);

    const QUrl link(QStringLiteral("https://canvas.school.example/courses/1/assignments/2?a=1&b=two%20words"));
    EXPECT_TRUE(DesktopUrlOpener().openExternalUrl(link));
    const QStringList report = browser.waitForReport();
    ::umask(before);

    ASSERT_EQ(report.size(), 3) << report.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(report[0], QStringLiteral("0022"));
    EXPECT_EQ(report[1], QStringLiteral("1"));
    EXPECT_EQ(report[2], QString::fromUtf8(link.toEncoded()));
}

TEST(DesktopUrlOpenerTest, NoBrowserProgramIsAFailure)
{
    test::TempProject folder;
    test::ScopedEnv path("PATH", folder.path().toUtf8());
    EXPECT_FALSE(DesktopUrlOpener().openExternalUrl(QUrl(QStringLiteral("https://canvas.school.example/"))));
}

// xdg-open ends at once with its status: 0 when a browser took the address,
// 3 when none could be started. Each end is reported once, from the event
// loop, whatever it was.
TEST(DesktopUrlOpenerTest, TheLaunchersEndIsReported)
{
    test::TempProject folder;
    for (const int status : {0, 3}) {
        SCOPED_TRACE(status);
        const QString launcher = folder.filePath(QStringLiteral("exit-%1").arg(status));
        folder.writeFile(QStringLiteral("exit-%1").arg(status), QStringLiteral("#!/bin/sh\nexit %1\n").arg(status).toUtf8());
        QFile::setPermissions(launcher, QFile::ReadOwner | QFile::ExeOwner);
        QList<bool> ends;
        ASSERT_TRUE(launchDetached(launcher, {}, 022, [&ends](bool succeeded) { ends << succeeded; }));
        EXPECT_TRUE(ends.isEmpty()) << "reported from the event loop, not before the launch returns";
        ASSERT_TRUE(QTest::qWaitFor([&ends] { return !ends.isEmpty(); }, 60000));
        QTest::qWait(50);
        EXPECT_EQ(ends, QList<bool>{status == 0});
    }
}

TEST(DesktopUrlOpenerTest, ABrowserLauncherThatFailsIsReportedAsNotOpened)
{
    test::TempProject folder;
    folder.writeFile(QStringLiteral("bin/xdg-open"), "#!/bin/sh\nexit 3\n");
    QFile::setPermissions(folder.filePath(QStringLiteral("bin/xdg-open")), QFile::ReadOwner | QFile::ExeOwner);
    test::ScopedEnv path("PATH", (folder.filePath(QStringLiteral("bin")) + QStringLiteral(":/usr/bin:/bin")).toUtf8());

    int failures = 0;
    EXPECT_TRUE(DesktopUrlOpener().openExternalUrl(QUrl(QStringLiteral("https://canvas.school.example/")),
                                                   LinkSchemes::HttpsOnly, [&failures] { ++failures; }));
    ASSERT_TRUE(QTest::qWaitFor([&failures] { return failures > 0; }, 60000));
    QTest::qWait(50);
    EXPECT_EQ(failures, 1);
}

} // namespace
} // namespace fw
