/*
 * Checks how background sync is switched on and off in a project, and how an agent definition
 * becomes systemd unit text. The installer tests run installBackgroundSync against a temporary
 * project and compare three things it touches: the commands sent to the recording manager, the
 * files under cache, and config.json. Refusals arrive as PlatformError, and those tests also check
 * that the configuration or the files stayed as they were. The remaining tests call the pure parts
 * directly: reading the hours, showing paths, and agentUnits, which returns either the two unit
 * texts or the problem that prevents them.
 */
#include "app/background_sync_installer.h"
#include "core/platform_error.h"
#include "platform/background_agent.h"
#include "platform/bundle.h"
#include "platform/native_path.h"
#include "platform/secure_file.h"
#include "agent_installer_fixture.h"
#include "support/foreign_named_folder.h"
#include "support/writes_in_flight.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <functional>
#include <optional>
#include <variant>

namespace {

using fw::Json;
using fw::test::ScopedEnv;
using fw::test::TempProject;

using fw::test::InstallerTest;

// One bad entry discards the whole list rather than just itself: [7, "8"] gives the default 9, 15,
// 21, not 7 alone.
TEST(SyncHoursTest, FallsBackUnlessEveryHourIsAnInteger)
{
    struct Case {
        const char* config;
        QList<int> hours;
    };
    // Reading the hours checks type, not range or order, so 22, 7, 7, 30 comes through unsorted
    // with its duplicate and its 30. An empty list also stays empty instead of becoming the
    // default. Both are left for agentUnits to refuse, as HourOutOfRange and NoSchedule.
    const Case cases[] = {
        {"{}", {9, 15, 21}},
        {R"({"auto_run_hours": 7})", {9, 15, 21}},
        {R"({"auto_run_hours": [7, "8"]})", {9, 15, 21}},
        {R"({"auto_run_hours": [7.5]})", {9, 15, 21}},
        {R"({"auto_run_hours": [true]})", {9, 15, 21}},
        {R"({"auto_run_hours": [7]})", {7}},
        {R"({"auto_run_hours": [22, 7, 7, 30]})", {22, 7, 7, 30}},
        {R"({"auto_run_hours": []})", {}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.config);
        EXPECT_EQ(fw::configuredSyncHours(Json::parse(row.config)), row.hours);
    }
}

TEST_F(InstallerTest, SwitchingOnInTestingStaysInsideTheProject)
{
    fw::installBackgroundSync(true, project.path());

    const QString domain = "gui/" + QString::number(::getuid());
    const QString watcher = label() + ".watcher";
    // For each agent the order is bootout, enable, bootstrap, with the sync agent finished before
    // the watcher starts. Bootstrap takes the domain and the unit file's path, while the other two
    // take the domain and label joined by a slash.
    const QList<QStringList> expected = {
        {"bootout", domain + "/" + label()},
        {"enable", domain + "/" + label()},
        {"bootstrap", domain, agents() + "/" + label() + ".service"},
        {"bootout", domain + "/" + watcher},
        {"enable", domain + "/" + watcher},
        {"bootstrap", domain, agents() + "/" + watcher + ".service"},
    };
    // Comparing the whole list also catches an extra, missing or reordered command.
    EXPECT_EQ(manager.commands, expected);
    for (const QString& name : {label() + ".service", label() + ".timer", watcher + ".service", watcher + ".timer"})
        EXPECT_TRUE(QFileInfo::exists(agents() + "/" + name)) << name.toStdString();

    // The runtime is linked, not copied, so the installed copy depends on the link's target
    // staying in place.
    EXPECT_TRUE(QFileInfo(copy() + "/Resources/Runtime").isSymLink());
    EXPECT_TRUE(QFileInfo::exists(copy() + "/Fernwhistle"));

    const Json config = project.readJson("config.json");
    EXPECT_EQ(config["auto_sync_enabled"], true);
    EXPECT_EQ(config["launch_agent_label"], label().toStdString());
    // A key the switch has no business with must survive the rewrite of the file.
    EXPECT_EQ(config["user_name"], "Li");
    // The rewritten file must be readable and writable by its owner alone.
    EXPECT_EQ(fw::posixMode(QFileInfo(project.filePath("config.json")).permissions()), 0600u);

    // The watcher does not start at load while testing; the sync agent keeps
    // its default hours and points at the installed copy.
    const QString watcherTimer = QString::fromUtf8(project.readFile("cache/LaunchAgents/" + watcher + ".timer"));
    EXPECT_TRUE(watcherTimer.contains("OnActiveSec=120\n"));
    const QString syncService = QString::fromUtf8(project.readFile("cache/LaunchAgents/" + label() + ".service"));
    EXPECT_TRUE(syncService.contains("ExecStart=\"" + copy() + "/Fernwhistle\" \"--background-sync\"\n"));
    // systemd does not hand a service the environment of the process that registered it, so the
    // testing flag has to be written into the unit.
    EXPECT_TRUE(syncService.contains("Environment=\"FERNWHISTLE_TESTING=1\"\n"));
}

TEST_F(InstallerTest, ReplacesOnlyABetaCopyAndKeepsThePreviousOne)
{
    fw::installBackgroundSync(true, project.path());
    fw::installBackgroundSync(true, project.path());
    const QStringList kept = QDir(project.filePath("cache")).entryList({"PreviousBeta-*.app"}, QDir::Dirs);
    // The first install finds nothing to set aside and the second sets aside the first one's copy,
    // so two installs leave exactly one.
    EXPECT_EQ(kept.size(), 1);

    TempProject other;
    other.writeConfig({{"setup_complete", true}});
    // The bundle identifier in this Info.plist is what marks the folder as belonging to another
    // program.
    other.writeFile("cache/Applications/fernwhistle/Resources/Info.plist",
                    R"(<plist version="1.0"><dict><key>CFBundleIdentifier</key><string>org.example.other</string></dict></plist>)");
    const QByteArray configBefore = other.readFile("config.json");
    try {
        fw::installBackgroundSync(true, other.path());
        FAIL() << "a foreign copy must not be replaced";
    } catch (const fw::PlatformError& error) {
        EXPECT_EQ(error.domain(), "Fernwhistle");
        // Code 3 means the install location is taken; a failed registration gives code 2, so a
        // caller can tell them apart.
        EXPECT_EQ(error.code(), 3);
        EXPECT_EQ(error.localizedDescription(), QStringLiteral("应用安装位置已有其他文件，未覆盖。"));
    }
    // The refusal must come before the configuration is written and before any program file lands
    // in the foreign folder.
    EXPECT_EQ(other.readFile("config.json"), configBefore);
    EXPECT_TRUE(QFileInfo::exists(other.filePath("cache/Applications/fernwhistle/Resources/Info.plist")));
    EXPECT_FALSE(QFileInfo::exists(other.filePath("cache/Applications/fernwhistle/Fernwhistle")));
}

TEST_F(InstallerTest, RunningFromTheInstalledCopyCopiesNothing)
{
    fw::installBackgroundSync(true, project.path());
    // From here the running program counts as the installed copy. The first install has to come
    // before this, because it creates that copy.
    fw::Bundle::overrideRootForTesting(copy());
    // Removing the program makes a copy step visible: if the second install copied anything, the
    // file would be back.
    QFile::remove(copy() + "/Fernwhistle");
    fw::installBackgroundSync(true, project.path());
    EXPECT_FALSE(QFileInfo::exists(copy() + "/Fernwhistle")); // not copied again
    EXPECT_TRUE(QDir(project.filePath("cache")).entryList({"PreviousBeta-*.app"}, QDir::Dirs).isEmpty());
}

TEST_F(InstallerTest, AFailedRegistrationThrowsCodeTwoAndLeavesTheConfiguration)
{
    // Bootout and enable succeed, so the sync agent's bootstrap, the third command, is the first
    // to fail.
    manager.answer = [](const QStringList& arguments) -> std::optional<int> {
        return arguments.first() == "bootstrap" ? 1 : 0;
    };
    const QByteArray before = project.readFile("config.json");
    try {
        fw::installBackgroundSync(true, project.path());
        FAIL() << "expected an error";
    } catch (const fw::PlatformError& error) {
        EXPECT_EQ(error.code(), 2);
        EXPECT_EQ(error.localizedDescription(), QStringLiteral("后台扫描未能启用，请在设置中重新开启。"));
    }
    // The configuration must not claim that sync is on when its agent was never registered.
    EXPECT_EQ(project.readFile("config.json"), before);
}

TEST_F(InstallerTest, SwitchingOffUsesTheRecordedLabelAndToleratesMissingFiles)
{
    project.writeConfig({{"launch_agent_label", "local.fernwhistle.beta.sync"}, {"auto_sync_enabled", true}});
    manager.answer = [](const QStringList&) -> std::optional<int> { return 5; }; // bootout failures are ignored
    fw::installBackgroundSync(false, project.path());
    const QString domain = "gui/" + QString::number(::getuid());
    // Both names come from the label recorded in config.json, not from label(). The watcher goes
    // first, the reverse of switching on.
    const QList<QStringList> expected = {
        {"bootout", domain + "/local.fernwhistle.beta.sync.watcher"},
        {"bootout", domain + "/local.fernwhistle.beta.sync"},
    };
    EXPECT_EQ(manager.commands, expected);
    const Json config = project.readJson("config.json");
    EXPECT_EQ(config["auto_sync_enabled"], false);
    // The label stays recorded after switching off; just the flag changes.
    EXPECT_EQ(config["launch_agent_label"], "local.fernwhistle.beta.sync");

    // Without a recorded label the current one is used, and its files go.
    manager.commands.clear();
    // The answer of 5 has to go first, since a failing bootstrap would make the next install
    // throw.
    manager.answer = nullptr;
    fw::installBackgroundSync(true, project.path());
    // Writes the configuration anew without the launch_agent_label that the install had recorded,
    // which forces the fallback to the current label.
    project.writeConfig({{"auto_sync_enabled", true}});
    manager.commands.clear();
    fw::installBackgroundSync(false, project.path());
    EXPECT_EQ(manager.commands.last(), (QStringList{"bootout", domain + "/" + label()}));
    EXPECT_TRUE(QDir(agents()).entryList(QDir::Files).isEmpty());
}

// A project folder named in another encoding cannot go into a unit file;
// the refusal names the folder by its bytes, not by question marks.
TEST_F(InstallerTest, AFolderNamedInAnotherEncodingIsRefusedByItsBytes)
{
    const fw::test::ForeignNamedFolder foreign(project.path());
    // If the rename did not happen, the folder used below would not exist and the test would fail
    // for the wrong reason.
    ASSERT_TRUE(foreign.moved);
    const QByteArray& original = foreign.original;
    const QString folder = fw::pathFromNative(foreign.renamed);

    try {
        fw::installBackgroundSync(true, folder);
        FAIL() << "expected a refusal";
    } catch (const fw::PlatformError& error) {
        // Valid characters stay readable among the escaped bytes: γ is a complete two-byte
        // sequence, while bf is a continuation byte with no start, cc a start with no
        // continuation, and ff never occurs in UTF-8.
        EXPECT_EQ(error.localizedDescription(),
                  QStringLiteral("项目文件夹的路径含有不是 UTF-8 的字节，后台任务无法使用，后台扫描未启用：")
                      + QString::fromUtf8(original) + QStringLiteral("-\\xbfγ\\xcc\\xff"))
            << error.localizedDescription().toStdString();
    }
    // The path is checked before anything is copied or registered.
    EXPECT_TRUE(manager.commands.isEmpty());
    EXPECT_FALSE(fw::pathExists(folder + "/cache/Applications"));
}

TEST(DisplayPathTest, ShowsBytesThatAreNotTextEscaped)
{
    struct Case {
        QByteArray bytes;
        QString shown;
    };
    // Escaping works byte by byte and just where decoding fails. In the last row e8 af is the
    // start of a three-byte character, so both bytes are shown escaped; the complete e8 af be in
    // the second row is shown as 课.
    const Case cases[] = {
        {"/home/s/Fernwhistle", "/home/s/Fernwhistle"},
        {"/home/s/\xe8\xaf\xbe\xe7\xa8\x8b", QStringLiteral("/home/s/课程")},
        {"/home/s/\xf0\x9f\x93\x9a-\xff", QStringLiteral("/home/s/\U0001F4DA-\\xff")},
        {"/p/\xbf\xce", QStringLiteral("/p/\\xbf\\xce")},
        {"/p/\xe8\xaf", QStringLiteral("/p/\\xe8\\xaf")}, // a character cut short
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.bytes.toStdString());
        const QString path = fw::pathFromNative(row.bytes);
        EXPECT_EQ(fw::displayPath(path), row.shown);
        // The expected answer is derived from the row: a path is text exactly when its shown form
        // has no escape. This works because no row contains a literal backslash followed by x.
        EXPECT_EQ(fw::isTextPath(path), !row.shown.contains(QStringLiteral("\\x")));
    }
}

// Two windows switching background sync at once: the first one's
// configuration write is held with its temporary complete while the second
// switch runs to its end. Someone else held the project folder locked, as a
// writer of an earlier version did while clearing leftovers. Both switches
// reach config.json, the first one last.
TEST_F(InstallerTest, TwoSwitchesAtOnceBothReachTheConfiguration)
{
    project.writeConfig({{"setup_complete", true}, {"auto_sync_enabled", true}});
    fw::test::FolderHeldLocked olderWriter(project.path());
    ASSERT_TRUE(olderWriter.locked());
    QString besideError;
    fw::test::BesideWriteInFlight beside([&] {
        // The lock is let go inside the callback, so it is still held when the first switch begins
        // its write and gone when the second one starts.
        olderWriter.release();
        try {
            fw::installBackgroundSync(true, project.path());
        } catch (const fw::PlatformError& error) {
            // The error is kept as text and judged at the end, so a refusal of the second switch
            // does not break into the first one's write.
            besideError = error.localizedDescription();
        }
    });

    QString firstError;
    try {
        fw::installBackgroundSync(false, project.path());
    } catch (const fw::PlatformError& error) {
        firstError = error.localizedDescription();
    }
    // Without this the callback might never have run, and the checks below would pass with a
    // single switch.
    ASSERT_TRUE(beside.ran());
    EXPECT_TRUE(beside.temporaryOutlivedIt()) << "the second switch removed the first one's temporary";
    EXPECT_EQ(firstError, QString());
    EXPECT_EQ(besideError, QString());
    // The file began as true and the second switch wrote true, so false can come just from the
    // first switch finishing last.
    EXPECT_EQ(project.readJson("config.json")["auto_sync_enabled"], false);
    // The temporaries' names begin with a dot, so without QDir::Hidden the listing would be empty
    // whatever was left behind.
    EXPECT_EQ(QDir(project.path()).entryList({".config.json.*"}, QDir::Files | QDir::Hidden), QStringList{});
}

TEST_F(InstallerTest, AnUnreadableConfigurationStopsBeforeAnything)
{
    // This is well-formed JSON but an array, not the object a configuration has to be.
    project.writeFile("config.json", "[1, 2]");
    EXPECT_THROW(fw::installBackgroundSync(true, project.path()), fw::PlatformError);
    EXPECT_TRUE(manager.commands.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(copy()));
}

TEST_F(InstallerTest, AReadOnlyProjectChangesNothingEitherWay)
{
    struct Case {
        const char* name;
        Json config;
        bool readOnlyProcess;
    };
    // The first three rows are refused for what the configuration says, the last for the process's
    // environment alone. A gate that is present but not a Boolean counts as closed, whereas a
    // missing one next to setup_complete is accepted, as the other tests here show.
    const Case cases[] = {
        {"writes disabled in the configuration", {{"setup_complete", true}, {"daily_writes_enabled", false}}, false},
        {"writes gate not a Boolean", {{"setup_complete", true}, {"daily_writes_enabled", "yes"}}, false},
        {"empty configuration", Json::object(), false},
        {"read-only process", {{"setup_complete", true}, {"launch_agent_label", "local.fernwhistle.beta.sync"}}, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // The optional sets the variable for the one row that needs it and restores it when that
        // round ends.
        std::optional<ScopedEnv> readOnlyProcess;
        if (row.readOnlyProcess)
            readOnlyProcess.emplace("FERNWHISTLE_READ_ONLY", "1");
        project.writeConfig(row.config);
        const QByteArray before = project.readFile("config.json");
        for (const bool enabled : {true, false}) {
            try {
                fw::installBackgroundSync(enabled, project.path());
                // ADD_FAILURE notes the failure and carries on, so the other direction and the
                // remaining rows still run; FAIL would leave the test.
                ADD_FAILURE() << "a read-only project must be refused";
            } catch (const fw::PlatformError& error) {
                EXPECT_EQ(error.localizedDescription(), QStringLiteral("只读浏览不更改后台同步。"));
            }
        }
        EXPECT_TRUE(manager.commands.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(project.filePath("cache")));
        EXPECT_EQ(project.readFile("config.json"), before);
    }
}

TEST(BackgroundAgentUnitTest, EachValueIsEscapedByTheRulesOfItsDirective)
{
    fw::AgentDefinition agent;
    agent.label = "local.fernwhistle.beta.sync";
    // The third argument holds a space, quotes, a backslash, a dollar and a percent sign together,
    // so each escape is seen beside the others.
    agent.programArguments = {"/home/s/100% $HOME/Fernwhistle", "--background-sync", "a \"b\" \\c $HOME 5%"};
    agent.calendarHours = QList<int>{9, 15};
    agent.environment = {{"FERNWHISTLE_HOME", "/home/s/100% \"done\"/$HOME \\x"}};
    agent.workingDirectory = "/home/s/100% \"done\"/$HOME \\";
    agent.processType = "Background";
    agent.standardOutPath = "/home/s/100%/logs/auto.stdout.log";
    agent.standardErrorPath = "/home/s/100%/logs/auto.stderr.log";
    const auto units = fw::agentUnits(agent);
    // std::get throws on the wrong alternative, so this stops the test with a plain failure first.
    ASSERT_TRUE(std::holds_alternative<fw::AgentUnits>(units));
    // "$" names a variable only in arguments after the program; in the
    // program path and in Environment= it is literal. Path directives take
    // the rest of the line as it is, so only "%" changes there, and the
    // trailing "/" keeps a final backslash from joining the next line.
    EXPECT_EQ(QString::fromUtf8(std::get<fw::AgentUnits>(units).service),
              "[Unit]\nDescription=Fernwhistle background agent local.fernwhistle.beta.sync\n\n"
              "[Service]\nType=oneshot\n"
              "ExecStart=\"/home/s/100%% $HOME/Fernwhistle\" \"--background-sync\" \"a \\\"b\\\" \\\\c $$HOME 5%%\"\n"
              "WorkingDirectory=/home/s/100%% \"done\"/$HOME \\/\n"
              "Environment=\"FERNWHISTLE_HOME=/home/s/100%% \\\"done\\\"/$HOME \\\\x\"\n"
              "StandardOutput=append:/home/s/100%%/logs/auto.stdout.log\n"
              "StandardError=append:/home/s/100%%/logs/auto.stderr.log\n"
              "UMask=0077\nNice=10\nIOSchedulingClass=idle\n");
    // Each hour becomes an OnCalendar line of its own, padded to two digits: 9 gives 09:00:00.
    EXPECT_EQ(QString::fromUtf8(std::get<fw::AgentUnits>(units).timer),
              "[Unit]\nDescription=Schedule of local.fernwhistle.beta.sync\n\n[Timer]\n"
              "Unit=local.fernwhistle.beta.sync.service\n"
              "OnCalendar=*-*-* 09:00:00\nOnCalendar=*-*-* 15:00:00\n"
              "AccuracySec=1s\n\n[Install]\nWantedBy=timers.target\n");

    fw::AgentDefinition watcher;
    watcher.label = "w";
    watcher.programArguments = {"/usr/bin/python3"};
    // With an interval and no calendar hours the timer counts from its own start. Because
    // runAtLoad is set, the first run comes after 0 seconds and later ones every 120; the
    // installer test above shows 120 for the first run as well when it is not.
    watcher.intervalSeconds = 120;
    watcher.runAtLoad = true;
    const auto watcherUnits = fw::agentUnits(watcher);
    ASSERT_TRUE(std::holds_alternative<fw::AgentUnits>(watcherUnits));
    EXPECT_TRUE(std::get<fw::AgentUnits>(watcherUnits).timer.contains("OnActiveSec=0\nOnUnitActiveSec=120\n"));
}

TEST(BackgroundAgentUnitTest, RefusesWhatSystemdCannotCarry)
{
    struct Case {
        const char* name;
        // Each row spoils one field of a definition that is otherwise accepted, so the reported
        // problem can have just one cause.
        std::function<void(fw::AgentDefinition&)> change;
        fw::AgentUnitProblem problem;
    };
    // Hours run from 0 to 23, so 24 and -1 are the nearest values outside. A line break in a value
    // would end its directive and let the rest be read as another one, here ExecStartPre. Quotes
    // and backslashes are refused in the program path although later arguments may carry them
    // escaped.
    const Case cases[] = {
        {"no hours", [](fw::AgentDefinition& a) { a.calendarHours = QList<int>{}; }, fw::AgentUnitProblem::NoSchedule},
        {"hour 24", [](fw::AgentDefinition& a) { a.calendarHours = QList<int>{9, 24}; }, fw::AgentUnitProblem::HourOutOfRange},
        {"hour -1", [](fw::AgentDefinition& a) { a.calendarHours = QList<int>{-1}; }, fw::AgentUnitProblem::HourOutOfRange},
        {"line break in the working folder",
         [](fw::AgentDefinition& a) { a.workingDirectory = "/p\nExecStartPre=/usr/bin/touch pwned\nx"; },
         fw::AgentUnitProblem::InexpressibleValue},
        {"line break in the environment",
         [](fw::AgentDefinition& a) { a.environment.insert("FERNWHISTLE_HOME", "/p\rx"); },
         fw::AgentUnitProblem::InexpressibleValue},
        {"tab in a log path", [](fw::AgentDefinition& a) { a.standardOutPath = "/p\t/log"; },
         fw::AgentUnitProblem::InexpressibleValue},
        {"quote in the program path", [](fw::AgentDefinition& a) { a.programArguments[0] = "/p\"q/Fernwhistle"; },
         fw::AgentUnitProblem::InexpressibleValue},
        {"backslash in the program path", [](fw::AgentDefinition& a) { a.programArguments[0] = "/p\\q/Fernwhistle"; },
         fw::AgentUnitProblem::InexpressibleValue},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // The definition is built afresh for each row, so one row's change cannot reach the next.
        fw::AgentDefinition agent;
        agent.label = "l";
        agent.programArguments = {"/bin/true", "--background-sync"};
        agent.calendarHours = QList<int>{9};
        agent.workingDirectory = "/p";
        row.change(agent);
        const auto units = fw::agentUnits(agent);
        ASSERT_TRUE(std::holds_alternative<fw::AgentUnitProblem>(units));
        EXPECT_EQ(std::get<fw::AgentUnitProblem>(units), row.problem);
    }
}

} // namespace
