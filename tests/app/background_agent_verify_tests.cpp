// Every unit the agent installer writes is checked by systemd itself:
// `systemd-analyze verify` in user mode (no running manager needed) over the
// testing and normal layouts, plain and hostile project folders, and the
// hours a configuration may hold. What systemd cannot carry is refused
// before anything is written.
#include "agent_installer_fixture.h"

#include "app/background_sync_installer.h"
#include "external/agent/external_grades_agent.h"
#include "core/platform_error.h"
#include "platform/agent_manager.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <optional>

namespace {

using fw::Json;
using fw::test::ScopedEnv;
using fw::test::TempProject;

struct Verdict {
    int status = -1;
    QString output;
};

Verdict systemdVerify(const QStringList& unitFiles)
{
    QTemporaryDir runtime; // the user manager's runtime folder, 0700
    QProcess verify;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    environment.insert("SYSTEMD_LOG_COLOR", "0");
    verify.setProcessEnvironment(environment);
    verify.setProcessChannelMode(QProcess::MergedChannels);
    verify.start("systemd-analyze", QStringList{"verify", "--user", "--man=no"} + unitFiles);
    Verdict verdict;
    if (!verify.waitForStarted(60000) || !verify.waitForFinished(60000)) {
        verdict.output = "systemd-analyze (Debian package systemd) did not run: " + verify.errorString();
        return verdict;
    }
    verdict.status = verify.exitStatus() == QProcess::NormalExit ? verify.exitCode() : -1;
    verdict.output = QString::fromUtf8(verify.readAll());
    return verdict;
}

QStringList unitFilesIn(const QString& folder)
{
    QStringList files;
    for (const QString& name : QDir(folder).entryList({"*.service", "*.timer"}, QDir::Files, QDir::Name))
        files.append(folder + "/" + name);
    return files;
}

// The directives of a unit file as systemd's reader sees them: a line that
// ends in a backslash joins the next one, and white space around the value
// is dropped. verify cannot show these values, so the test reads them.
QList<QPair<QString, QString>> directives(const QString& file)
{
    QFile unit(file);
    if (!unit.open(QIODevice::ReadOnly))
        return {{"(unreadable)", file}};
    QList<QPair<QString, QString>> found;
    QString pending;
    for (const QString& line : QString::fromUtf8(unit.readAll()).split('\n')) {
        if (line.endsWith('\\')) {
            pending += line.chopped(1) + ' ';
            continue;
        }
        const QString whole = pending + line;
        pending.clear();
        if (whole.trimmed().isEmpty() || whole.startsWith('['))
            continue;
        const qsizetype equals = whole.indexOf('=');
        found.append({whole.left(equals).trimmed(), whole.mid(equals + 1).trimmed()});
    }
    return found;
}

QStringList directiveNames(const QString& file)
{
    QStringList names;
    for (const auto& [name, value] : directives(file))
        names.append(name);
    return names;
}

// A path directive's value as systemd resolves it: "%%" is "%", and the
// path is normalised.
QString resolvedPath(const QString& value)
{
    QString path = value;
    path.replace("%%", "%");
    return QDir::cleanPath(path);
}

bool anyFileNamed(const QString& root, const QString& name)
{
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        if (it.nextFileInfo().fileName() == name)
            return true;
    }
    return false;
}

class UnitVerifyTest : public fw::test::InstallerTest {
protected:
    // A project folder of the given name inside a fresh temporary folder.
    QString makeProject(const QString& name, const Json& config)
    {
        const QString folder = root.filePath(name);
        if (!QDir().mkpath(folder))
            return {};
        QFile file(folder + "/config.json");
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(QByteArray::fromStdString(config.dump()));
        return folder;
    }

    // The testing layout keeps everything in the project; the normal one
    // uses the user's unit folder and ~/.local/lib of a temporary home.
    void useNormalLayout()
    {
        notTesting.emplace(ScopedEnv::unset("FERNWHISTLE_TESTING"));
        home.emplace("HOME", fakeHome.path().toUtf8());
    }
    QString agentFolder(const QString& project) const
    {
        return notTesting ? fw::userAgentFolder() : project + "/cache/LaunchAgents";
    }

    TempProject root;
    TempProject fakeHome;
    std::optional<ScopedEnv> notTesting;
    std::optional<ScopedEnv> home;
    const Json config = {{"setup_complete", true}};
};

const QString kHostileNames[] = {
    QStringLiteral("odd 100% $HOME name"),
    QStringLiteral("odd \"quoted\" 'single' back\\slash 100% $HOME ends in space "),
    QStringLiteral("ends in a backslash\\"),
};

TEST_F(UnitVerifyTest, EveryUnitOfBothLayoutsVerifiesAndKeepsItsDirectives)
{
    for (const bool normal : {false, true}) {
        SCOPED_TRACE(normal ? "normal layout" : "testing layout");
        if (normal)
            useNormalLayout();
        const QString plain = makeProject("plain", config);
        fw::installBackgroundSync(true, plain);
        const QStringList plainUnits = unitFilesIn(agentFolder(plain));
        ASSERT_EQ(plainUnits.size(), 4);
        QList<QStringList> plainDirectives;
        for (const QString& unit : plainUnits)
            plainDirectives.append(directiveNames(unit));
        const Verdict plainVerdict = systemdVerify(plainUnits);
        EXPECT_EQ(plainVerdict.status, 0) << plainVerdict.output.toStdString();
        EXPECT_EQ(plainVerdict.output.toStdString(), "");

        for (const QString& name : kHostileNames) {
            // A quote or backslash in the testing layout lands in the
            // program path, which systemd cannot name; that case is below.
            if (!normal && name != kHostileNames[0])
                continue;
            SCOPED_TRACE(name.toStdString());
            const QString project = makeProject(name, config);
            ASSERT_FALSE(project.isEmpty());
            fw::installBackgroundSync(true, project);
            const QStringList units = unitFilesIn(agentFolder(project));
            ASSERT_EQ(units.size(), 4);
            // The program paths in the testing layout lie inside the project:
            // verify finds them only when the path was decoded exactly.
            const Verdict verdict = systemdVerify(units);
            EXPECT_EQ(verdict.status, 0) << verdict.output.toStdString();
            EXPECT_EQ(verdict.output.toStdString(), "");
            for (qsizetype i = 0; i < units.size(); ++i) {
                EXPECT_EQ(directiveNames(units.at(i)).join(' ').toStdString(), plainDirectives.at(i).join(' ').toStdString())
                    << units.at(i).toStdString();
                for (const auto& [directive, value] : directives(units.at(i))) {
                    if (directive == "WorkingDirectory") {
                        EXPECT_EQ(resolvedPath(value).toStdString(), project.toStdString());
                    }
                    if (directive == "StandardOutput" || directive == "StandardError") {
                        EXPECT_TRUE(resolvedPath(value).startsWith("append:" + project + "/logs/")) << value.toStdString();
                    }
                }
            }
        }
    }
}

TEST_F(UnitVerifyTest, HoursAreVerifiedOrRefusedWithTheAppsError)
{
    struct Case {
        Json hours;
        bool accepted;
    };
    const Case cases[] = {
        {Json::array({0, 23}), true},
        {Json::array({7, 7}), true},
        {Json::array(), false},
        {Json::array({9, 24}), false},
        {Json::array({-1}), false},
    };
    int index = 0;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.hours.dump());
        const QString project = makeProject("hours" + QString::number(index++), {{"setup_complete", true}, {"auto_run_hours", row.hours}});
        if (row.accepted) {
            fw::installBackgroundSync(true, project);
            const Verdict verdict = systemdVerify(unitFilesIn(agentFolder(project)));
            EXPECT_EQ(verdict.status, 0) << verdict.output.toStdString();
            EXPECT_EQ(verdict.output.toStdString(), "");
            continue;
        }
        manager.commands.clear();
        try {
            fw::installBackgroundSync(true, project);
            ADD_FAILURE() << "hours systemd cannot run must be refused";
        } catch (const fw::PlatformError& error) {
            EXPECT_TRUE(error.localizedDescription().contains("auto_run_hours")) << error.localizedDescription().toStdString();
        }
        EXPECT_TRUE(manager.commands.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(project + "/cache")) << "nothing copied or written";
    }
}

TEST_F(UnitVerifyTest, APathSystemdCannotCarryIsRefusedBeforeAnythingIsWritten)
{
    struct Case {
        const char* name;
        QString folder;
        bool normal;
    };
    const Case cases[] = {
        {"line break, normal layout", "p\nExecStartPre=/usr/bin/touch pwned\nx", true},
        {"line break, testing layout", "p\nExecStartPre=/usr/bin/touch pwned\nx", false},
        {"carriage return", "p\rExecStartPre=/usr/bin/touch pwned", true},
        {"quote in the program path of the testing layout", "odd \"quoted\"", false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        if (row.normal)
            useNormalLayout();
        const QString project = makeProject(row.folder, config);
        ASSERT_FALSE(project.isEmpty());
        const QByteArray before = [&] {
            QFile file(project + "/config.json");
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        manager.commands.clear();
        try {
            fw::installBackgroundSync(true, project);
            ADD_FAILURE() << "the installer must refuse";
        } catch (const fw::PlatformError& error) {
            EXPECT_TRUE(error.localizedDescription().contains("后台扫描未启用")) << error.localizedDescription().toStdString();
        }
        EXPECT_TRUE(manager.commands.isEmpty());
        EXPECT_TRUE(unitFilesIn(agentFolder(project)).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(project + "/cache"));
        EXPECT_FALSE(QFileInfo::exists(fakeHome.filePath(".local/lib/fernwhistle")));
        EXPECT_FALSE(anyFileNamed(root.path(), "pwned"));
        QFile file(project + "/config.json");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before);
        notTesting.reset();
        home.reset();
    }
}

// The external worker's units verify too, and a run is stopped after its
// time limit: a oneshot run that never ends would otherwise stay
// "activating", and its timer would never start another.
TEST_F(UnitVerifyTest, TheExternalWorkerUnitsVerifyAndStopAStuckRun)
{
    const QString project = makeProject("worker", config);
    fw::installExternalGradesAgent(fw::ExternalRuntime{project, QStringLiteral("/usr/bin/python3")});
    const QStringList units = unitFilesIn(agentFolder(project));
    ASSERT_EQ(units.size(), 2);
    const Verdict verdict = systemdVerify(units);
    EXPECT_EQ(verdict.status, 0) << verdict.output.toStdString();
    EXPECT_EQ(verdict.output.toStdString(), "");
    const auto service = directives(units.at(0));
    EXPECT_TRUE(service.contains({"Type", "oneshot"}));
    EXPECT_TRUE(service.contains({"IOSchedulingClass", "idle"}));
    EXPECT_TRUE(service.contains({"TimeoutStartSec", "300"})) << units.at(0).toStdString();
}

} // namespace
