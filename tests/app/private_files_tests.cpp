// Everything the program creates for a student is private from creation:
// a first connection (with its agent installation), a sync, a language
// switch, a background sync and the offline self-check run in a temporary
// home and project, and every file and folder they leave is listed.
#include "first_run_fixture.h"

#include "app/background_sync_installer.h"
#include "app/first_run/canvas_connection.h"
#include "app/private_settings.h"
#include "core/ui_language_preference.h"
#include "platform/secure_file.h"
#include "support/recording_agent_manager.h"
#include "support/reload_retry.h"
#include "support/temp_project.h"
#include "support/test_paths.h"

#include <QDirIterator>
#include <QProcess>
#include <QSet>
#include <QSettings>

#include <sys/stat.h>

namespace fw {
namespace {

using test::ScopedEnv;
using test::TempProject;

// The process-wide umask the program sets at start, for this test only.
class PrivateUmask {
public:
    PrivateUmask() : m_old(::umask(077)) { makeNewFilesPrivate(); }
    ~PrivateUmask() { ::umask(m_old); }

private:
    mode_t m_old;
};

struct Entry {
    QString path;
    mode_t mode;
    bool folder;
};

// Files and folders under root (symbolic links are not followed or listed).
QList<Entry> entriesUnder(const QString& root)
{
    QList<Entry> entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat info {};
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || S_ISLNK(info.st_mode))
            continue;
        entries.append({path, static_cast<mode_t>(info.st_mode & 07777), S_ISDIR(info.st_mode)});
    }
    return entries;
}

QSet<QString> pathsUnder(const QString& root)
{
    QSet<QString> paths;
    for (const Entry& entry : entriesUnder(root))
        paths.insert(entry.path);
    return paths;
}

// Runs the real program as a student's desktop would start it: with the
// common umask 022, so only the program's own start-up makes files private.
int runProgram(const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setChildProcessModifier([] { ::umask(022); });
    program.start(test::programPath(), arguments);
    if (!program.waitForFinished(120000) || program.exitStatus() != QProcess::NormalExit)
        return -1;
    return program.exitCode();
}

class PrivateFilesTest : public test::FirstRunTest {};

TEST_F(PrivateFilesTest, EveryFileAndFolderCreatedIsPrivate)
{
    const QString kToken = QStringLiteral("7~StandInToken0123456789abcdefABCDEF");
    TempProject home;
    ScopedEnv homeEnv("HOME", home.path().toUtf8());
    auto configHome = ScopedEnv::unset("XDG_CONFIG_HOME");
    auto normalLayout = ScopedEnv::unset("FERNWHISTLE_TESTING");
    auto writable = ScopedEnv::unset("FERNWHISTLE_READ_ONLY");
    test::RecordingAgentManager manager;
    const PrivateUmask umask;
    const QSet<QString> before = pathsUnder(home.path()) + pathsUnder(project.path());

    // First connection, which also installs the agents and the app copy.
    auto store = makeStore(project, Json{{"product_name", "Fernwhistle"}}, installBackgroundSync);
    store->setSetupURL(QStringLiteral("canvas.school.example"));
    store->setSetupToken(kToken);
    connectCanvas(*store);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store->setupNeeded(); }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store->scheduleBusy(); }, kWaitMs));
    EXPECT_EQ(store->error(), std::nullopt);
    EXPECT_TRUE(QFileInfo::exists(home.filePath(QStringLiteral(".local/lib/fernwhistle/Fernwhistle"))));

    // A sync from the app.
    std::optional<bool> synced;
    store->startEngineSync(false, false, QStringLiteral("app"), [&](bool ok) { synced = ok; });
    // The reload after the sync may retry on the store's clock, which moves
    // for that retry only, never while the engine runs.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            fireArmedReloadRetry(clock);
            return synced.has_value();
        },
        kWaitMs));
    EXPECT_EQ(synced, std::optional<bool>(true));
    store.reset();

    // A language switch, into the preferences file; then the same file as
    // an earlier version left it, readable by everyone, narrowed at start.
    QCoreApplication::setOrganizationName(QStringLiteral("Fernwhistle"));
    QCoreApplication::setApplicationName(QStringLiteral("Fernwhistle"));
    {
        QSettings settings;
        UILanguagePreference preference(&settings);
        preference.select(uilanguage::UILanguage::English);
        settings.sync();
        ASSERT_EQ(settings.status(), QSettings::NoError);
        ASSERT_TRUE(QFileInfo::exists(settings.fileName()));
        const QFileInfo file(settings.fileName());
        ::chmod(QFile::encodeName(file.absolutePath()).constData(), 0755);
        ::chmod(QFile::encodeName(file.absoluteFilePath()).constData(), 0644);
    }
    makeSettingsFilePrivate();

    // The background sync and the offline self-check as programs.
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("FERNWHISTLE_HOME"), project.path());
    environment.remove(QStringLiteral("FERNWHISTLE_TESTING"));
    EXPECT_EQ(runProgram({QStringLiteral("--background-sync")}, environment), 0);

    project.writeConfig({{"setup_complete", true}, {"canvas_base_url", "https://canvas.school.example"},
                         {"distribution_fixture", true}, {"daily_writes_enabled", false},
                         {"auto_sync_enabled", false}, {"notifications_enabled", false},
                         {"allow_new_model_calls", false}, {"allow_connection_read", false}});
    environment.insert(QStringLiteral("FERNWHISTLE_TESTING"), QStringLiteral("1"));
    environment.insert(QStringLiteral("FERNWHISTLE_READ_ONLY"), QStringLiteral("1"));
    const QString checkOutput = home.filePath(QStringLiteral("self-check/result"));
    EXPECT_EQ(runProgram({QStringLiteral("--student-offline-check"), checkOutput}, environment), 0);
    EXPECT_TRUE(QFileInfo::exists(checkOutput + QStringLiteral("/今日.png")));

    QStringList exposed;
    int created = 0;
    for (const QString& root : {home.path(), project.path()}) {
        for (const Entry& entry : entriesUnder(root)) {
            if (before.contains(entry.path))
                continue;
            ++created;
            const bool isPrivate = entry.folder ? entry.mode == 0700 : (entry.mode & 077) == 0;
            if (!isPrivate)
                exposed.append(QStringLiteral("%1 %2").arg(entry.mode, 4, 8, QLatin1Char('0')).arg(entry.path));
        }
    }
    EXPECT_GT(created, 20) << "the runs created the project, the app copy, the settings and the pictures";
    EXPECT_TRUE(exposed.isEmpty()) << exposed.join(QLatin1Char('\n')).toStdString();
}

QString umaskOf(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("Umask:"))
            return QString::fromLatin1(line.mid(6).trimmed());
    }
    return {};
}

mode_t modeOf(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The desktop program, started with the common umask 022, runs with 077
// and narrows a preferences file an earlier version left readable.
TEST(PrivateStartTest, TheDesktopProgramCreatesPrivateFilesAndNarrowsOldSettings)
{
    TempProject home;
    TempProject project;
    project.writeConfig({{"setup_complete", true}, {"canvas_base_url", "https://canvas.school.example"}});
    home.writeFile(QStringLiteral(".config/Fernwhistle/Fernwhistle.conf"), "[General]\nFernwhistleUILanguage=en\n");
    const QString settings = home.filePath(QStringLiteral(".config/Fernwhistle/Fernwhistle.conf"));
    ::chmod(QFile::encodeName(settings).constData(), 0644);
    ::chmod(QFile::encodeName(home.filePath(QStringLiteral(".config/Fernwhistle"))).constData(), 0755);

    QProcess program;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
    environment.insert(QStringLiteral("FERNWHISTLE_HOME"), project.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.setChildProcessModifier([] { ::umask(022); });
    program.start(test::programPath(), {});
    ASSERT_TRUE(program.waitForStarted(60000));
    const bool settled = QTest::qWaitFor(
        [&] {
            return umaskOf(program.processId()) == QStringLiteral("0077") && modeOf(settings) == 0600
                && modeOf(home.filePath(QStringLiteral(".config/Fernwhistle"))) == 0700;
        },
        60000);
    const QString umask = umaskOf(program.processId());
    program.kill();
    program.waitForFinished(60000);
    EXPECT_TRUE(settled) << "umask " << umask.toStdString() << ", settings " << std::oct << modeOf(settings);
}

} // namespace
} // namespace fw
