/*
 * Calls fw::prepareOfflineCheck directly, without starting the program, and compares the message
 * it gives back. Cases put together a profile in a temporary folder, an environment and an
 * argument list, then depart from a combination that is accepted, so that a refusal can be traced
 * to that departure. Two refusal texts are told apart, one for arguments and environment and one
 * for the profile's configuration, besides an empty one for the output folder.
 */
#include "app/offline_check.h"
#include "support/temp_project.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using fw::Json;
using fw::test::TempProject;

// Accepted as it stands; the live-profile cases copy it and drop or alter one key.
const Json kLockedDown = {{"distribution_fixture", true},       {"daily_writes_enabled", false},
                          {"auto_sync_enabled", false},         {"notifications_enabled", false},
                          {"allow_new_model_calls", false},     {"allow_connection_read", false}};

QProcessEnvironment environmentFor(const QString& home)
{
    // Starts empty rather than from the system environment, so a variable set in the shell running
    // the tests cannot stand in for one a case removes.
    QProcessEnvironment environment;
    environment.insert("FERNWHISTLE_TESTING", "1");
    environment.insert("FERNWHISTLE_READ_ONLY", "1");
    environment.insert("FERNWHISTLE_HOME", home);
    return environment;
}

std::string refusalOf(const std::variant<fw::OfflineCheckSetup, fw::OfflineCheckRefusal>& result)
{
    // get_if gives null when the variant holds a setup. A refusal with an empty message yields "",
    // which stays distinct from "accepted".
    const auto* refusal = std::get_if<fw::OfflineCheckRefusal>(&result);
    return refusal ? refusal->message : "accepted";
}

TEST(OfflineCheckTest, PreconditionsRefuseAnythingButAnIsolatedFixture)
{
    TempProject home;
    home.writeConfig(kLockedDown);
    TempProject out;
    const QString output = out.filePath("result/nested");
    const fw::ProgramArguments good({"/app/Fernwhistle", "--student-offline-check", output});
    const std::string env = fw::kOfflineEnvironmentRequired;

    EXPECT_EQ(refusalOf(fw::prepareOfflineCheck(good, environmentFor(home.path()), "/nowhere")), "accepted");
    // Acceptance has a side effect: both missing levels, result and nested, now exist.
    EXPECT_TRUE(QFileInfo(output).isDir());

    EXPECT_EQ(refusalOf(fw::prepareOfflineCheck(fw::ProgramArguments({"/app", "--student-offline-check"}), environmentFor(home.path()), "/x")), env);
    EXPECT_EQ(refusalOf(fw::prepareOfflineCheck(fw::ProgramArguments({"/app", "--student-offline-check", output, "x"}), environmentFor(home.path()), "/x")), env);

    for (const char* variable : {"FERNWHISTLE_TESTING", "FERNWHISTLE_READ_ONLY", "FERNWHISTLE_HOME"}) {
        auto environment = environmentFor(home.path());
        environment.remove(variable);
        EXPECT_EQ(refusalOf(fw::prepareOfflineCheck(good, environment, "/x")), env) << variable;
    }
    auto wrongFlag = environmentFor(home.path());
    // The same variable set to "1" was accepted above, so being set is not enough.
    wrongFlag.insert("FERNWHISTLE_READ_ONLY", "true");
    EXPECT_EQ(refusalOf(fw::prepareOfflineCheck(good, wrongFlag, "/x")), env);

    // Home given through a symbolic link, with a trailing slash, relative, or
    // equal to the student's default folder.
    TempProject links;
    // The link leads to the very folder accepted above, so only the way it is named can cause the
    // refusal.
    QFile::link(home.path(), links.filePath("home-link"));
    EXPECT_EQ(refusalOf(fw::prepareOfflineCheck(good, environmentFor(links.filePath("home-link")), "/x")), env);
    EXPECT_EQ(refusalOf(fw::prepareOfflineCheck(good, environmentFor(home.path() + "/"), "/x")), env);
    EXPECT_EQ(refusalOf(fw::prepareOfflineCheck(good, environmentFor("relative/home"), "/x")), env);
    // Only the third argument differs from the accepted call.
    EXPECT_EQ(refusalOf(fw::prepareOfflineCheck(good, environmentFor(home.path()), home.path())), env);
}

TEST(OfflineCheckTest, ALiveProfileIsRefusedButAnEmptyConfigurationPasses)
{
    TempProject out;
    const fw::ProgramArguments good({"/app", "--student-offline-check", out.filePath("o")});
    for (const char* key : {"distribution_fixture", "daily_writes_enabled", "notifications_enabled", "allow_connection_read"}) {
        TempProject home;
        // A fresh copy each turn keeps exactly one key missing; an absent key is refused, not
        // taken as locked down.
        Json config = kLockedDown;
        config.erase(key);
        home.writeConfig(config);
        EXPECT_EQ(refusalOf(fw::prepareOfflineCheck(good, environmentFor(home.path()), "/x")),
                  std::string(fw::kOfflineLiveProfileRefused)) << key;
    }
    TempProject numeric;
    Json config = kLockedDown;
    config["auto_sync_enabled"] = 0; // a number is not the Boolean false
    numeric.writeConfig(config);
    EXPECT_EQ(refusalOf(fw::prepareOfflineCheck(good, environmentFor(numeric.path()), "/x")),
              std::string(fw::kOfflineLiveProfileRefused));

    TempProject empty;
    empty.writeFile("config.json", "{}");
    EXPECT_EQ(refusalOf(fw::prepareOfflineCheck(good, environmentFor(empty.path()), "/x")), "accepted");
    // No config.json is written here, and that passes like an empty object.
    TempProject missing;
    EXPECT_EQ(refusalOf(fw::prepareOfflineCheck(good, environmentFor(missing.path()), "/x")), "accepted");
}

TEST(OfflineCheckTest, AnOutputFolderThatCannotBeMadeRefusesWithoutMessage)
{
    TempProject home;
    home.writeConfig(kLockedDown);
    // A plain file where a parent folder is needed makes blocker/out impossible to create.
    home.writeFile("blocker", "a file, not a folder");
    const fw::ProgramArguments args({"/app", "--student-offline-check", home.filePath("blocker/out")});
    EXPECT_EQ(refusalOf(fw::prepareOfflineCheck(args, environmentFor(home.path()), "/x")), "");
}

} // namespace
