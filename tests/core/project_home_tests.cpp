/*
 * Checks which project folder decideProjectHome picks, or whether it refuses with an empty
 * optional, from three inputs: the bundle's Info.plist and ProjectLocation.plist, the
 * FERNWHISTLE_HOME variable and the config.json in the chosen folder. HomeArea lays these inputs
 * out in temporary folders; the tests change them and ask decide() again. The refusal table starts
 * each case from a home that is accepted and then spoils it in one way. The last test starts a
 * copy of the program itself and checks its exit code and output.
 */
#include "core/project_home.h"
#include "platform/property_list.h"
#include "support/temp_project.h"
#include "support/test_paths.h"
#include "temp_bundle.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <functional>

namespace fw {
namespace {

using test::ScopedEnv;
using test::TempBundle;
using test::TempProject;

// The three switches a read-only isolated home must carry, each reading as false. Dropping one of
// them or turning it on is enough for a refusal.
Json lockedDownConfig()
{
    return {{"daily_writes_enabled", false}, {"auto_sync_enabled", false}, {"notifications_enabled", false}};
}

// area/default/Fernwhistle stands in for the default folder; area/preview is
// the isolated workspace; area/other is a second engine home for the repair.
struct HomeArea {
    HomeArea()
    {
        defaultFolder = area.filePath(QStringLiteral("default/Fernwhistle"));
        workspace = area.filePath(QStringLiteral("preview"));
        // Made by hand because no file is written into it here; preview and other/outputs come
        // into being with their config.json.
        QDir().mkpath(defaultFolder);
        area.writeJson(QStringLiteral("preview/config.json"), lockedDownConfig());
        // The value 21 for scan_days stands in no other file of the fixture, so finding it in a
        // repaired config shows that it came from here.
        area.writeJson(QStringLiteral("other/outputs/config.json"),
                       {{"canvas_base_url", "https://canvas.school.edu"},
                        {"user_name", "Lin"},
                        {"product_name", "Fernwhistle"},
                        {"scan_days", 21},
                        {"expected_current_courses", Json::array()}});
    }

    // Writes the flag as text, "1" or "0", because a location holding a value of another type is
    // dropped as a whole. The path goes in untouched, so a case can pass a malformed one.
    void isolate(bool readOnly, const QString& path) const
    {
        bundle.setLocation({{"isolated_home", "1"}, {"workspace", path.toStdString()}, {"read_only", readOnly ? "1" : "0"}});
    }

    // A completed setup that reuses area/other and lacks "scan_days".
    Json repairableConfig() const
    {
        // The connection's home names area/other, whose outputs/config.json can supply the missing
        // value.
        return {{"setup_complete", true},
                {"canvas_base_url", "https://canvas.school.edu"},
                {"existing_canvas_connection",
                 {{"enabled", true}, {"home", area.filePath(QStringLiteral("other")).toStdString()}}},
                {"user_name", "Lin"},
                {"product_name", "Fernwhistle"},
                {"expected_current_courses", Json::array()}};
    }

    std::optional<QString> decide() const { return decideProjectHome(defaultFolder); }

    // Isolation starts out as not required, so a test without a usable location falls back to
    // normal mode instead of being refused.
    TempBundle bundle{Json{{"FernwhistleIsolatedHomeRequired", false}}};
    // Cleared first, so that a value from the surrounding shell can't steer the decision.
    ScopedEnv home = ScopedEnv::unset("FERNWHISTLE_HOME");
    TempProject area;
    QString defaultFolder;
    QString workspace;
};

// Protected inheritance lets the TEST_F bodies, which are subclasses, use HomeArea's members by
// name. The refusal table needs many areas within one test and builds HomeArea itself.
class ProjectHomeTest : public ::testing::Test, protected HomeArea {};

TEST_F(ProjectHomeTest, NormalRunUsesTheDefaultFolderAndRepairsIt)
{
    area.writeJson(QStringLiteral("default/Fernwhistle/config.json"), repairableConfig());
    EXPECT_EQ(decide(), defaultFolder);
    EXPECT_EQ(area.readJson(QStringLiteral("default/Fernwhistle/config.json"))["scan_days"], 21);
}

TEST_F(ProjectHomeTest, DefaultFolderIsFernwhistleInTheGenericDataLocation)
{
    const QString expected =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Fernwhistle");
    EXPECT_EQ(defaultProjectFolder(), expected);
    // Without an argument the decision must fall on the same folder that defaultProjectFolder()
    // reports.
    EXPECT_EQ(decideProjectHome(), expected);
}

TEST_F(ProjectHomeTest, NormalRunTakesFernwhistleHomeLiterallyWithoutRepair)
{
    // Neither folder exists: the relative path comes back as it stands, not made absolute, and the
    // missing one is not refused.
    for (const QString& value : {QStringLiteral("relative/home"), area.filePath(QStringLiteral("missing/home"))}) {
        ScopedEnv env("FERNWHISTLE_HOME", value.toUtf8());
        EXPECT_EQ(decide(), value);
        EXPECT_FALSE(QFile::exists(value)) << "nothing is created";
    }
    // The config that gets repaired in the default folder stays the same to the byte here, so a
    // folder named by the variable is left alone even where a repair is possible.
    area.writeJson(QStringLiteral("mine/config.json"), repairableConfig());
    const QByteArray before = area.readFile(QStringLiteral("mine/config.json"));
    ScopedEnv env("FERNWHISTLE_HOME", area.filePath(QStringLiteral("mine")).toUtf8());
    EXPECT_EQ(decide(), area.filePath(QStringLiteral("mine")));
    EXPECT_EQ(area.readFile(QStringLiteral("mine/config.json")), before);
}

TEST_F(ProjectHomeTest, IsolatedHomeFlagOtherThanOneIsNormalMode)
{
    // Only the exact text "1" switches isolation on. With "true" the workspace is ignored too, and
    // the default folder is the answer because the bundle does not require isolation.
    bundle.setLocation({{"isolated_home", "true"}, {"workspace", workspace.toStdString()}, {"read_only", "1"}});
    EXPECT_EQ(decide(), defaultFolder);
    bundle.setLocation(Json::object());
    EXPECT_EQ(decide(), defaultFolder);
    // A location with a value that is not text is no location at all.
    bundle.setLocation({{"isolated_home", "1"}, {"workspace", workspace.toStdString()}, {"read_only", true}});
    EXPECT_EQ(decide(), defaultFolder);
}

TEST_F(ProjectHomeTest, RequiredIsolationRefusesWithoutAUsableLocation)
{
    // With the requirement set there is no fallback to the default folder: the empty location and
    // the "true" flag, which gave defaultFolder in the test above, now give no folder at all.
    bundle.setInfo({{"FernwhistleIsolatedHomeRequired", true}});
    EXPECT_FALSE(decide().has_value()) << "no ProjectLocation.plist";
    bundle.setLocation(Json::object());
    EXPECT_FALSE(decide().has_value()) << "empty location";
    bundle.setLocation({{"isolated_home", "true"}, {"workspace", workspace.toStdString()}});
    EXPECT_FALSE(decide().has_value()) << "isolated_home not \"1\"";
    bundle.writeResource(QStringLiteral("ProjectLocation.plist"), "garbage");
    EXPECT_FALSE(decide().has_value()) << "unreadable location";
    // A good location is accepted while the flag is set, so the refusals above came from the
    // location alone.
    isolate(true, workspace);
    EXPECT_EQ(decide(), workspace);
}

TEST_F(ProjectHomeTest, LockedDownReadOnlyHomeIsAcceptedAsIs)
{
    isolate(true, workspace);
    // Bytes are compared rather than parsed JSON, so even a rewrite with equal content would show.
    const QByteArray before = area.readFile(QStringLiteral("preview/config.json"));
    EXPECT_EQ(decide(), workspace);
    EXPECT_EQ(area.readFile(QStringLiteral("preview/config.json")), before);

    // The value has to match the workspace text: the refusal table adds a single "/" to it and
    // expects a refusal.
    ScopedEnv env("FERNWHISTLE_HOME", workspace.toUtf8());
    EXPECT_EQ(decide(), workspace) << "FERNWHISTLE_HOME may repeat the workspace";
}

TEST_F(ProjectHomeTest, WritableIsolatedHomeIsRepaired)
{
    // A read-only home would refuse this config, since the three switches are missing and the
    // connection is enabled. With read_only "0" it is accepted, and scan_days goes from absent to
    // 21.
    area.writeJson(QStringLiteral("preview/config.json"), repairableConfig());
    isolate(false, workspace);
    EXPECT_EQ(decide(), workspace);
    EXPECT_EQ(area.readJson(QStringLiteral("preview/config.json"))["scan_days"], 21);
}

// One row of the table: arrange spoils an accepted HomeArea, and why labels the failure output.
struct Refusal {
    const char* why;
    std::function<void(HomeArea&)> arrange;
};

TEST(ProjectHomeRefusalTest, EveryUnusableIsolatedHomeIsRefused)
{
    // merge_patch overwrites the given keys and keeps the others, so {"auto_sync_enabled": true}
    // leaves the other two switches false. The inner lambda captures by value because it runs
    // after the helper has returned.
    const auto withConfig = [](Json change) {
        return [change](HomeArea& t) {
            Json config = lockedDownConfig();
            config.merge_patch(change);
            t.area.writeJson(QStringLiteral("preview/config.json"), config);
            t.isolate(true, t.workspace);
        };
    };
    // Capturing the bare pointer is enough, as the callers pass string literals, which live for
    // the whole run.
    const auto withoutKey = [](const char* key) {
        return [key](HomeArea& t) {
            Json config = lockedDownConfig();
            config.erase(key);
            t.area.writeJson(QStringLiteral("preview/config.json"), config);
            t.isolate(true, t.workspace);
        };
    };
    const auto atPath = [](std::function<QString(HomeArea&)> path) {
        return [path](HomeArea& t) {
            const QString p = path(t);
            // A folder that exists gets a valid config.json, so the refusal comes from its path
            // and not from a missing file. An absent folder is left alone, since writing into it
            // would create it.
            if (QFileInfo(p).isDir())
                t.area.writeFile(QDir(t.area.path()).relativeFilePath(p) + QStringLiteral("/config.json"),
                                 QByteArray::fromStdString(lockedDownConfig().dump()));
            t.isolate(false, p);
        };
    };

    const std::vector<Refusal> refusals{
        {"no workspace key", [](HomeArea& t) { t.bundle.setLocation({{"isolated_home", "1"}}); }},
        {"relative workspace", atPath([](HomeArea&) { return QStringLiteral("preview"); })},
        {"trailing slash", atPath([](HomeArea& t) { return t.workspace + QLatin1Char('/'); })},
        {"dot-dot component", atPath([](HomeArea& t) { return t.workspace + QStringLiteral("/../preview"); })},
        {"symbolic link",
         [](HomeArea& t) {
             // The target is the workspace that was accepted a moment before, so the link is the
             // sole reason to refuse.
             QFile::link(t.workspace, t.area.filePath(QStringLiteral("link")));
             t.isolate(false, t.area.filePath(QStringLiteral("link")));
         }},
        {"missing folder", atPath([](HomeArea& t) { return t.area.filePath(QStringLiteral("absent")); })},
        {"a file, not a folder",
         [](HomeArea& t) {
             t.area.writeFile(QStringLiteral("plain"), "x");
             t.isolate(false, t.area.filePath(QStringLiteral("plain")));
         }},
        {"equal to the default folder", atPath([](HomeArea& t) { return t.defaultFolder; })},
        {"inside the default folder",
         atPath([](HomeArea& t) {
             // Created before the path is returned, so that atPath finds a folder and puts a
             // config.json in it.
             QDir().mkpath(t.defaultFolder + QStringLiteral("/preview"));
             return t.defaultFolder + QStringLiteral("/preview");
         })},
        {"containing the default folder", atPath([](HomeArea& t) { return t.area.filePath(QStringLiteral("default")); })},
        {"FERNWHISTLE_HOME differs",
         [](HomeArea& t) {
             // Set with qputenv because a ScopedEnv would end with this lambda, before decide()
             // runs. The next HomeArea clears the variable again.
             qputenv("FERNWHISTLE_HOME", t.workspace.toUtf8() + "/");
             t.isolate(true, t.workspace);
         }},
        {"missing config.json",
         [](HomeArea& t) {
             QFile::remove(t.workspace + QStringLiteral("/config.json"));
             t.isolate(false, t.workspace);
         }},
        {"malformed config.json",
         [](HomeArea& t) {
             // Cut off after the comma, so parsing fails although the one switch in it has the
             // right value.
             t.area.writeFile(QStringLiteral("preview/config.json"), "{\"daily_writes_enabled\": false,");
             t.isolate(false, t.workspace);
         }},
        {"config.json not an object",
         [](HomeArea& t) {
             t.area.writeFile(QStringLiteral("preview/config.json"), "[]");
             t.isolate(false, t.workspace);
         }},
        {"daily_writes_enabled missing", withoutKey("daily_writes_enabled")},
        {"auto_sync_enabled missing", withoutKey("auto_sync_enabled")},
        {"notifications_enabled missing", withoutKey("notifications_enabled")},
        {"daily_writes_enabled true", withConfig({{"daily_writes_enabled", true}})},
        {"auto_sync_enabled true", withConfig({{"auto_sync_enabled", true}})},
        {"notifications_enabled as text", withConfig({{"notifications_enabled", "false"}})},
        {"existing connection enabled", withConfig({{"existing_canvas_connection", {{"enabled", true}}}})},
        {"allow_connection_read true", withConfig({{"allow_connection_read", true}})},
        {"allow_new_model_calls true", withConfig({{"allow_new_model_calls", true}})},
        {"requirement refresh binding in the bundle",
         [](HomeArea& t) {
             // An empty object is enough, so the resource refuses by being there and needs no
             // valid content.
             t.bundle.writeResource(QStringLiteral("RequirementRefreshBinding.json"), "{}");
             t.isolate(true, t.workspace);
         }},
        {"refresh profile file in the workspace",
         [](HomeArea& t) {
             t.area.writeFile(QStringLiteral("preview/isolated_read_refresh_profile.json"), "{}");
             t.isolate(true, t.workspace);
         }},
        {"refresh profile folder in the workspace",
         [](HomeArea& t) {
             // A folder under the profile's name counts as well: what matters is that the name is
             // taken, not that a file can be read.
             QDir().mkpath(t.workspace + QStringLiteral("/isolated_read_refresh_profile.json"));
             t.isolate(true, t.workspace);
         }},
    };
    for (const Refusal& refusal : refusals) {
        // Built anew for each row, so no changed file carries over to the next.
        HomeArea fresh;
        // Each arrangement must start from an accepted home, so the refusal
        // is due to that one change.
        fresh.isolate(true, fresh.workspace);
        ASSERT_EQ(fresh.decide(), fresh.workspace) << refusal.why;
        refusal.arrange(fresh);
        EXPECT_FALSE(fresh.decide().has_value()) << refusal.why;
    }
}

TEST_F(ProjectHomeTest, ReadOnlyLockDownAcceptsHarmlessValues)
{
    Json config = lockedDownConfig();
    config["daily_writes_enabled"] = 0; // the loose Boolean reading
    // The text "true" is not the Boolean true, so the connection does not count as enabled, and
    // "yes" below does not count as a grant. The three switches work the other way round: they
    // must read as false, and even the text "false" is refused for them.
    config["existing_canvas_connection"] = {{"enabled", "true"}, {"home", "/elsewhere"}};
    config["allow_connection_read"] = "yes";
    config["allow_new_model_calls"] = false;
    area.writeJson(QStringLiteral("preview/config.json"), config);
    isolate(true, workspace);
    EXPECT_EQ(decide(), workspace);
}

// The whole program refuses before anything else happens: copy it into a
// bundle that demands an isolated home but names none.
TEST(StartupRefusalTest, ProgramExitsWith64AndTheRefusalLine)
{
    TempProject bundleDir;
    const QString program = bundleDir.filePath(QStringLiteral("Fernwhistle"));
    ASSERT_TRUE(QFile::copy(test::programPath(), program));
    // The copy needs the execute right for its owner, or it could not be started.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    bundleDir.writeFile(QStringLiteral("Resources/Info.plist"),
                        propertyListXml({{"CFBundleIdentifier", "local.fernwhistle.test"},
                                         {"FernwhistleIsolatedHomeRequired", true}}));

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Taken out so that the refusal rests on the bundle alone.
    environment.remove(QStringLiteral("FERNWHISTLE_HOME"));
    process.setProcessEnvironment(environment);
    process.start(program, {});
    // Also false if the program could not be started, so the checks below run only on a process
    // that has ended.
    ASSERT_TRUE(process.waitForFinished(60000));
    // The exit code has a meaning only after a normal exit; a crash must not pass for a refusal.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 64);
    // Compared whole, so one extra warning on standard error fails the test.
    EXPECT_EQ(process.readAllStandardError(), QByteArray(kStartupRefusedMessage));
    EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
}

} // namespace
} // namespace fw
