#include "core/config_file.h"
#include "core/existing_canvas_connection.h"
#include "support/temp_project.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <sys/stat.h>

namespace fw {
namespace {

using test::TempProject;

// area/project is the project folder, area/home the other engine home.
class ExistingConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        project = area.filePath(QStringLiteral("project"));
        home = area.filePath(QStringLiteral("home"));
        area.writeJson(QStringLiteral("home/outputs/config.json"), source());
        area.writeConfig(Json::object()); // keeps area itself a plausible home
        QDir().mkpath(project);
    }

    static Json source()
    {
        return {{"canvas_base_url", "https://canvas.school.edu"},
                {"user_name", "Lin"},
                {"product_name", "Fernwhistle"},
                {"scan_days", 21},
                {"expected_current_courses", {"MATH 101", "CHEM 110"}}};
    }

    Json config(const QString& homePath) const
    {
        return {{"setup_complete", true},
                {"canvas_base_url", "canvas.school.edu"},
                {"existing_canvas_connection", {{"enabled", true}, {"home", homePath.toStdString()}}},
                {"user_name", "Lin"},
                {"product_name", "Fernwhistle"},
                {"expected_current_courses", Json::array()}};
    }

    void writeProjectConfig(const Json& value) const
    {
        area.writeJson(QStringLiteral("project/config.json"), value);
    }
    QByteArray projectConfigBytes() const { return area.readFile(QStringLiteral("project/config.json")); }

    TempProject area;
    QString project;
    QString home;
};

TEST_F(ExistingConnectionTest, AcceptsAPlainSeparateHomeWithTheSameOrigin)
{
    EXPECT_TRUE(hasValidExistingCanvasConnection(config(home), project));
    // Origins that differ only in case, a trailing "/" or port 443.
    for (const char* url : {"https://CANVAS.School.edu", "https://canvas.school.edu/", "https://canvas.school.edu:443"}) {
        Json c = config(home);
        c["canvas_base_url"] = url;
        EXPECT_TRUE(hasValidExistingCanvasConnection(c, project)) << url;
    }
}

TEST_F(ExistingConnectionTest, RefusesUnsafeOrNestedHomes)
{
    QFile::link(home, area.filePath(QStringLiteral("link")));
    area.writeJson(QStringLiteral("project/inner/outputs/config.json"), source());
    area.writeJson(QStringLiteral("outputs/config.json"), source());
    const QString areaPath = area.path();

    const QList<QString> homes{
        QStringLiteral("home"),                               // relative
        home + QLatin1Char('/'),                              // trailing "/"
        project + QStringLiteral("/../home"),                 // ".." component
        area.filePath(QStringLiteral("./home")),              // "." component
        area.filePath(QStringLiteral("link")),                // symbolic link
        area.filePath(QStringLiteral("absent")),              // does not exist
        project,                                              // the project itself
        project + QStringLiteral("/inner"),                   // inside the project
        areaPath,                                             // containing the project
    };
    for (const QString& h : homes)
        EXPECT_FALSE(hasValidExistingCanvasConnection(config(h), project)) << h.toStdString();
}

TEST_F(ExistingConnectionTest, RefusesWrongReferenceShapesAndOrigins)
{
    auto with = [&](const char* key, const Json& value) {
        Json c = config(home);
        c["existing_canvas_connection"][key] = value;
        return c;
    };
    EXPECT_FALSE(hasValidExistingCanvasConnection(with("enabled", false), project));
    EXPECT_FALSE(hasValidExistingCanvasConnection(with("enabled", 1), project));
    EXPECT_FALSE(hasValidExistingCanvasConnection(with("home", 42), project));
    Json notObject = config(home);
    notObject["existing_canvas_connection"] = "yes";
    EXPECT_FALSE(hasValidExistingCanvasConnection(notObject, project));

    Json otherSchool = config(home);
    otherSchool["canvas_base_url"] = "https://canvas.other.edu";
    EXPECT_FALSE(hasValidExistingCanvasConnection(otherSchool, project));
    Json brokenRule = config(home);
    brokenRule["canvas_base_url"] = "http://canvas.school.edu";
    EXPECT_FALSE(hasValidExistingCanvasConnection(brokenRule, project));
    Json missingUrl = config(home);
    missingUrl.erase("canvas_base_url");
    EXPECT_FALSE(hasValidExistingCanvasConnection(missingUrl, project));

    area.writeFile(QStringLiteral("home/outputs/config.json"), "[]");
    EXPECT_FALSE(hasValidExistingCanvasConnection(config(home), project));
}

TEST_F(ExistingConnectionTest, RepairAddsExactlyTheMissingKeySorted)
{
    Json original = config(home);
    original["zeta_setting"] = "kept";
    writeProjectConfig(original);
    QFile::setPermissions(project + QStringLiteral("/config.json"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);

    repairSetupConfig(project);

    Json expected = original;
    expected["scan_days"] = 21;
    const QByteArray bytes = projectConfigBytes();
    EXPECT_EQ(bytes, configFileBytes(expected));
    EXPECT_EQ(parseJsonObject(bytes), expected);
    // Keys appear in sorted order in the text.
    qsizetype previous = -1;
    for (const auto& [key, value] : expected.items()) {
        const qsizetype at = bytes.indexOf("\"" + QByteArray::fromStdString(key) + "\":");
        EXPECT_GT(at, previous) << key;
        previous = at;
    }
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(project + QStringLiteral("/config.json")).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(ExistingConnectionTest, RepairFillsAllMissingKeysFromTheSource)
{
    Json original = config(home);
    for (const char* key : {"user_name", "product_name", "expected_current_courses"})
        original.erase(key);
    original["user_name"] = "Kept Name";
    writeProjectConfig(original);
    repairSetupConfig(project);
    const Json repaired = area.readJson(QStringLiteral("project/config.json"));
    EXPECT_EQ(repaired["user_name"], "Kept Name");
    EXPECT_EQ(repaired["product_name"], "Fernwhistle");
    EXPECT_EQ(repaired["scan_days"], 21);
    EXPECT_EQ(repaired["expected_current_courses"], Json({"MATH 101", "CHEM 110"}));
}

TEST_F(ExistingConnectionTest, RepairLeavesTheFileUntouchedWhenItMustNotAct)
{
    const auto unchanged = [&](const char* why, const Json& projectConfig, const Json& sourceConfig) {
        writeProjectConfig(projectConfig);
        area.writeJson(QStringLiteral("home/outputs/config.json"), sourceConfig);
        const QByteArray before = projectConfigBytes();
        repairSetupConfig(project);
        EXPECT_EQ(projectConfigBytes(), before) << why;
    };
    Json complete = config(home);
    complete["scan_days"] = 14;
    unchanged("all keys present", complete, source());

    Json noSetup = config(home);
    noSetup.erase("setup_complete");
    unchanged("setup_complete missing", noSetup, source());
    Json setupFalse = config(home);
    setupFalse["setup_complete"] = false;
    unchanged("setup_complete false", setupFalse, source());
    Json setupOne = config(home);
    setupOne["setup_complete"] = 1;
    unchanged("setup_complete not a Boolean", setupOne, source());
    Json disabled = config(home);
    disabled["existing_canvas_connection"]["enabled"] = false;
    unchanged("connection disabled", disabled, source());

    Json tooMany = source();
    tooMany["expected_current_courses"] = Json::array();
    for (int i = 0; i < 501; ++i)
        tooMany["expected_current_courses"].push_back("C" + std::to_string(i));
    unchanged("501 expected courses", config(home), tooMany);
    Json notText = source();
    notText["expected_current_courses"] = {"MATH 101", 7};
    unchanged("a course that is not text", config(home), notText);
    Json fractionalDays = source();
    fractionalDays["scan_days"] = 2.5;
    unchanged("scan_days not an integer", config(home), fractionalDays);
    Json noName = source();
    noName.erase("product_name");
    unchanged("source lacks a key the project has", config(home), noName);

    area.writeFile(QStringLiteral("project/config.json"), "{ not json");
    repairSetupConfig(project);
    EXPECT_EQ(projectConfigBytes(), QByteArray("{ not json"));
}

TEST_F(ExistingConnectionTest, RepairAcceptsExactly500ExpectedCourses)
{
    Json many = source();
    many["expected_current_courses"] = Json::array();
    for (int i = 0; i < 500; ++i)
        many["expected_current_courses"].push_back("C" + std::to_string(i));
    area.writeJson(QStringLiteral("home/outputs/config.json"), many);
    writeProjectConfig(config(home));
    repairSetupConfig(project);
    EXPECT_EQ(area.readJson(QStringLiteral("project/config.json"))["scan_days"], 21);
}

TEST(MissingSetupKeysTest, KeepsListOrder)
{
    const Json document{{"b", nullptr}, {"d", 1}};
    EXPECT_EQ(missingSetupKeys({QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a")}, document),
              (QStringList{QStringLiteral("c"), QStringLiteral("a")}));
    EXPECT_TRUE(missingSetupKeys({QStringLiteral("d")}, document).isEmpty());
}

} // namespace
} // namespace fw
