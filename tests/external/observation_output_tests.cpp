#include "external/observation/external_observation_output.h"

#include "core/platform_error.h"
#include "requirements/analysis/observation_result.h"
#include "requirements/reviews/platform_json.h"
#include "support/temp_project.h"
#include "support/writes_in_flight.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace fw;
using fw::test::TempProject;

namespace {

const QString kConnection = QStringLiteral("gs-101");
const QString kOrigin = QStringLiteral("https://www.gradescope.com");
const QDateTime kStarted = QDateTime::fromString(QStringLiteral("2026-03-01T14:05:09Z"), Qt::ISODate);
const QDateTime kAttempted = kStarted.addSecs(40);

Json profileDocument(const QString& root)
{
    return Json{{"contract", "isolated-source-observation-1"},
                {"isolated", true},
                {"root", root.toStdString()},
                {"connection_id", kConnection.toStdString()},
                {"course_id", 42},
                {"source_origin", kOrigin.toStdString()}};
}

Json connectionRecord()
{
    return Json{{"id", kConnection.toStdString()},
                {"course_id", 42},
                {"automatic_connection", true},
                {"state", "connected"},
                {"credential_id", "7F0C2B5E-0000-4000-8000-000000000001"},
                {"verification", {{"account_verified", true}}},
                {"external_course", "812345"},
                {"entry_url", "https://www.gradescope.com/courses/812345"},
                {"source_platform", "Gradescope"}};
}

Json row(const std::string& id, const std::string& title)
{
    return Json{{"external_assignment", id},
                {"title", title},
                {"status", "submitted"},
                {"source_url", "https://www.gradescope.com/courses/812345/assignments/" + id},
                {"due_at", "2026-03-04T23:59:00-05:00"}};
}

Json observationDocument()
{
    Json first = row("1001", "Homework 1 (ta@example.edu)");
    first["task_kind"] = "assignment";
    first["open_at"] = "2026-02-20T09:00:00.250Z";
    first["progress"] = {{"complete", 0}, {"total", 1}, {"explicit", true}};
    first["date_evidence"] = Json::array({{{"field", "due_at"}, {"values", {"Mar 4 at 11:59 PM"}}, {"precision", "minute"}}});
    first["evidence"] = Json::array({{{"text", "Due Mar 4"}, {"source_url", "https://www.gradescope.com/courses/812345"}}});
    Json second = row("1002", "Quiz: the bearer");
    second.erase("source_url");
    second.erase("due_at");
    second["task_kind"] = "quiz";
    second["progress"] = {{"complete", 3}, {"total", 2}, {"explicit", true}};
    return Json{{"student_view", true},
                {"external_course", "812345"},
                {"course_verified_via", "https://www.gradescope.com/courses/812345"},
                {"source_url", "https://www.gradescope.com/courses/812345"},
                {"course_title", "MATH 101"},
                {"task_inventory", {{"complete", true}}},
                {"rows", Json::array({first, second})}};
}

int errorCode(const std::function<void()>& step)
{
    try {
        step();
    } catch (const PlatformError& error) {
        EXPECT_EQ(error.domain(), QString::fromLatin1(kObservationErrorDomainName));
        EXPECT_TRUE(error.userInfo().empty()) << "an observation error carries no message";
        return error.code();
    }
    return 0;
}

class ObservationOutput : public ::testing::Test {
protected:
    TempProject home;
    QString folder = home.path() + QStringLiteral("/observation");
    QString profilePath = folder + QStringLiteral("/isolated_observation_profile.json");
    QStringList protectedFolders{home.path() + QStringLiteral("/project/data"),
                                 home.path() + QStringLiteral("/project/cache"),
                                 home.path() + QStringLiteral("/project/logs")};

    void SetUp() override { writeProfile(profileDocument(folder)); }

    void writeProfile(const Json& profile, const QString& at = {})
    {
        const QString path = at.isEmpty() ? profilePath : at;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray::fromStdString(profile.dump()));
    }

    std::unique_ptr<ExternalObservationOutput> open(const QString& path)
    {
        return openObservationProfile(kConnection, path, protectedFolders);
    }

    // Everything in the folder but the profile: result documents and any
    // pending file a write left behind.
    QStringList written(const QString& in = {}) const
    {
        QStringList names = QDir(in.isEmpty() ? folder : in)
                                .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        names.removeAll(QStringLiteral("isolated_observation_profile.json"));
        return names;
    }

    QString write(const ExternalObservationOutput& output, const std::optional<Json>& observation,
                  const QDateTime& attempted = kAttempted)
    {
        return output.writeObservationResult(observation, connectionRecord(), kStarted, attempted, false,
                                             kAttempted.addSecs(1));
    }
};

} // namespace

TEST_F(ObservationOutput, DocumentReadsBackThroughTheResultReaderWithItsContentPin)
{
    const auto output = open(profilePath);
    const QString path = write(*output, observationDocument());
    EXPECT_EQ(written(), QStringList{QFileInfo(path).fileName()}) << "one document, no pending file";
    EXPECT_TRUE(QFileInfo(path).fileName().contains(
        QRegularExpression(QStringLiteral("^source-observation-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.json$"))));
    EXPECT_EQ(QFile(path).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions{});

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.contains("https:\\/\\/www.gradescope.com")) << "the solidus is escaped";
    const Json document = Json::parse(bytes.toStdString());
    EXPECT_EQ(QByteArray::fromStdString(platformJSONText(document)), bytes) << "sorted, compact";

    const Json& observation = document["observation"];
    const Json& first = observation["rows"][0];
    const Json& second = observation["rows"][1];
    EXPECT_EQ(first["title"], "Homework 1 ([email])");
    EXPECT_EQ(first["open_at"], "2026-02-20T09:00:00.250Z");
    EXPECT_EQ(first["progress"], (Json{{"complete", 0}, {"total", 1}, {"explicit", true}}));
    EXPECT_EQ(first["date_evidence"][0]["timezone"], "UNKNOWN");
    EXPECT_EQ(second["title"], "Quiz: the bearer");
    EXPECT_EQ(second["source_url"], observation["source_url"]) << "a row without its own address takes the page's";
    EXPECT_TRUE(second["due_at"].is_null());
    EXPECT_FALSE(second.contains("task_kind"));
    EXPECT_FALSE(second.contains("progress"));
    EXPECT_EQ(document["started_at"], "2026-03-01T14:05:09Z");
    EXPECT_EQ(document["observed_at"], document["attempted_at"]);

    const Json entry{{"receipt_read", ("observation/" + QFileInfo(path).fileName()).toStdString()},
                     {"receipt_sha256", sha256Hex(bytes).toStdString()},
                     {"profile_read", "observation/isolated_observation_profile.json"},
                     {"profile_sha256", output->profileHash.toStdString()},
                     {"connection_id", kConnection.toStdString()},
                     {"course_id", "42"},
                     {"source_origin", kOrigin.toStdString()},
                     {"external_course", "812345"}};
    const auto read = readObservationResult(home.path(), entry, kAttempted.addSecs(60));
    ASSERT_TRUE(read.ok()) << read.error().code;
    EXPECT_EQ(read.value()["content_sha256"], document["content_sha256"]);
    EXPECT_EQ(read.value()["status"], "SOURCE_OBSERVATION_ONLY");
}

TEST_F(ObservationOutput, NothingObservedWritesAFailedReadWithoutObservation)
{
    const auto output = open(profilePath);
    QFile file(write(*output, std::nullopt));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const Json document = Json::parse(file.readAll().toStdString());
    EXPECT_EQ(document["status"], "READ_FAILED_UNKNOWN");
    EXPECT_EQ(document.size(), 11u);
    for (const char* key : {"observation", "observed_at", "content_sha256"})
        EXPECT_FALSE(document.contains(key)) << key;
}

TEST_F(ObservationOutput, ProfileValuesAreTestedExactly)
{
    struct Case {
        const char* what;
        std::function<void(Json&)> change;
        int code;
    };
    const std::vector<Case> cases{
        {"a seventh key", [](Json& p) { p["extra"] = 1; }, 2},
        {"isolated as the number 1", [](Json& p) { p["isolated"] = 1; }, 2},
        {"course 3.5", [](Json& p) { p["course_id"] = 3.5; }, 2},
        {"course true", [](Json& p) { p["course_id"] = true; }, 2},
        {"course as text", [](Json& p) { p["course_id"] = "3"; }, 2},
        {"course 0", [](Json& p) { p["course_id"] = 0; }, 2},
        {"course 3.0", [](Json& p) { p["course_id"] = 3.0; }, 0},
        {"upper-case host", [](Json& p) { p["source_origin"] = "https://www.Gradescope.com"; }, 2},
        {"port 443 named", [](Json& p) { p["source_origin"] = "https://www.gradescope.com:443"; }, 2},
        {"another port", [](Json& p) { p["source_origin"] = "https://www.gradescope.com:8443"; }, 0},
        {"a trailing slash", [](Json& p) { p["source_origin"] = "https://www.gradescope.com/"; }, 2},
        {"another connection", [](Json& p) { p["connection_id"] = "gs-102"; }, 2},
        {"another root", [](Json& p) { p["root"] = "/tmp"; }, 2},
    };
    for (const Case& c : cases) {
        Json profile = profileDocument(folder);
        c.change(profile);
        writeProfile(profile);
        std::unique_ptr<ExternalObservationOutput> output;
        EXPECT_EQ(errorCode([&] { output = open(profilePath); }), c.code) << c.what;
        if (c.code == 0 && output) {
            EXPECT_GE(output->descriptor, 0) << c.what;
            if (profile["course_id"].is_number_float()) {
                EXPECT_EQ(output->courseID, 3);
            }
        }
    }
}

TEST_F(ObservationOutput, ProfileFolderOnALinkOrNearProjectFoldersIsRefused)
{
    // Reached through a symbolic link.
    const QString linked = home.path() + QStringLiteral("/linked");
    ASSERT_TRUE(QFile::link(folder, linked));
    EXPECT_EQ(errorCode([&] { open(linked + QStringLiteral("/isolated_observation_profile.json")); }), 2);
    // A ".." component, even one that leads back to the same file.
    EXPECT_EQ(errorCode([&] { open(folder + QStringLiteral("/../observation/isolated_observation_profile.json")); }), 2);
    // Another file name.
    writeProfile(profileDocument(folder), folder + QStringLiteral("/profile.json"));
    EXPECT_EQ(errorCode([&] { open(folder + QStringLiteral("/profile.json")); }), 2);

    // Equal to, inside or around a protected folder.
    const QString data = home.path() + QStringLiteral("/project/data");
    for (const QString& place : {data, data + QStringLiteral("/obs"), home.path() + QStringLiteral("/project")}) {
        const QString path = place + QStringLiteral("/isolated_observation_profile.json");
        writeProfile(profileDocument(place), path);
        EXPECT_EQ(errorCode([&] { open(path); }), 2) << place.toStdString();
    }

    // One byte over the size limit, padded with white space so it is still a
    // valid profile.
    QByteArray bytes = QByteArray::fromStdString(profileDocument(folder).dump());
    bytes.append(QByteArray(kLargestObservationProfile + 1 - bytes.size(), ' '));
    QFile file(profilePath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    EXPECT_EQ(errorCode([&] { open(profilePath); }), 2);
    bytes.chop(1);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    EXPECT_EQ(errorCode([&] { open(profilePath); }), 0) << "exactly 16,384 bytes is allowed";
}

TEST_F(ObservationOutput, RefusedObservationsLeaveNoDocumentAndNoPendingFile)
{
    struct Case {
        const char* what;
        std::function<void(Json&)> change;
        int code;
    };
    const std::vector<Case> cases{
        {"a title that holds a password", [](Json& o) { o["rows"][0]["title"] = "password: x"; }, 4},
        {"a bearer token", [](Json& o) { o["rows"][0]["title"] = "Bearer abc.def"; }, 4},
        {"duplicate rows", [](Json& o) { o["rows"][1]["external_assignment"] = "1001"; }, 4},
        {"an empty title", [](Json& o) { o["rows"][0]["title"] = ""; }, 4},
        {"a status outside the vocabulary", [](Json& o) { o["rows"][0]["status"] = "late"; }, 4},
        {"a due date without zone", [](Json& o) { o["rows"][0]["due_at"] = "2026-03-04T23:59:00"; }, 4},
        {"an address with a query", [](Json& o) { o["rows"][0]["source_url"] = "https://www.gradescope.com/a?x=1"; }, 4},
        {"an address on another host", [](Json& o) { o["source_url"] = "https://evil.example/courses/812345"; }, 4},
        {"thirteen date evidences",
         [](Json& o) {
             o["rows"][0]["date_evidence"] = Json::array();
             for (int i = 0; i < 13; ++i)
                 o["rows"][0]["date_evidence"].push_back({{"field", "due_at"}, {"values", Json::array()}});
         },
         4},
        {"a title over 512 characters", [](Json& o) { o["rows"][0]["title"] = std::string(513, 'a'); }, 4},
        {"another course", [](Json& o) { o["external_course"] = "999"; }, 3},
        {"not the student view", [](Json& o) { o["student_view"] = false; }, 3},
        {"another verified entry", [](Json& o) { o["course_verified_via"] = "https://www.gradescope.com/"; }, 3},
    };
    const auto output = open(profilePath);
    for (const Case& c : cases) {
        Json observation = observationDocument();
        c.change(observation);
        EXPECT_EQ(errorCode([&] { write(*output, observation); }), c.code) << c.what;
        EXPECT_EQ(written(), QStringList{}) << c.what;
    }
    // Times: 180 seconds is the longest attempt, a time before the start none.
    EXPECT_EQ(errorCode([&] { write(*output, std::nullopt, kStarted.addSecs(181)); }), 4);
    EXPECT_EQ(errorCode([&] { write(*output, std::nullopt, kStarted.addSecs(-1)); }), 4);
    EXPECT_EQ(written(), QStringList{});
    EXPECT_EQ(errorCode([&] {
                  output->writeObservationResult(std::nullopt, connectionRecord(), kStarted, kStarted.addSecs(180),
                                                 false, kStarted.addSecs(180));
              }),
              0);
}

// A run killed after creating its hidden pending file leaves it complete,
// and nothing else would remove it. The next run clears such leftovers of
// its own kind before writing, but never the pending file of a run still
// writing (a live run holds its pending file locked, here in another
// process), and never a file of another kind.
TEST_F(ObservationOutput, PendingFilesOfKilledRunsGoButALiveRunsAndOtherFilesStay)
{
    const QString leftover = QStringLiteral(".source-observation-0A1B2C3D-0000-4000-8000-00000000000F.json.pending");
    const QString live = QStringLiteral(".source-observation-0A1B2C3D-0000-4000-8000-00000000001F.json.pending");
    const QStringList others{QStringLiteral(".settings.json.pending"), QStringLiteral("source-observation.pending"),
                             QStringLiteral(".source-observation-draft.json.pending")};
    const QStringList present = QStringList(others) << leftover;
    for (const QString& name : present) {
        QFile file(folder + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{\"contract\":\"isolated-source-observation-result-1\"}");
    }
    const auto output = open(profilePath);
    test::WriterProcess liveRun(folder, live);
    ASSERT_TRUE(liveRun.started());

    const QString path = write(*output, std::nullopt);
    EXPECT_TRUE(QFile::exists(path)) << "the write itself goes on";
    EXPECT_TRUE(written().contains(live)) << "the pending file of a live run stays";
    EXPECT_FALSE(written().contains(leftover)) << "the pending file no run holds goes";

    liveRun.kill();
    write(*output, std::nullopt);
    QStringList pending = written().filter(QRegularExpression(QStringLiteral("\\.pending$")));
    QStringList kept = others;
    pending.sort();
    kept.sort();
    EXPECT_EQ(pending, kept) << "the leftovers are gone, every other file stays";
    EXPECT_EQ(written().filter(QRegularExpression(QStringLiteral("^source-observation-.*\\.json$"))).size(), 2)
        << "both writes left their documents";
}

// Two runs writing into one folder at once: the first is held with its
// pending file complete while the second writes, clean-up included, and
// someone else held the folder locked as a writer of an earlier version did.
// The first run's pending file outlives the second write and both documents
// are written.
TEST_F(ObservationOutput, ARunBesideAnotherInFlightLeavesItsPendingFile)
{
    const auto first = open(profilePath);
    const auto second = open(profilePath);
    test::FolderHeldLocked olderRun(folder);
    ASSERT_TRUE(olderRun.locked());
    QString besidePath;
    test::BesideWriteInFlight beside([&] {
        olderRun.release();
        besidePath = write(*second, observationDocument());
    });

    QString firstPath;
    EXPECT_EQ(errorCode([&] { firstPath = write(*first, std::nullopt); }), 0);
    ASSERT_TRUE(beside.ran());
    EXPECT_TRUE(beside.temporaryOutlivedIt()) << "the second run removed the first one's pending file";
    EXPECT_TRUE(QFile::exists(firstPath));
    EXPECT_TRUE(QFile::exists(besidePath));
    QStringList expected{QFileInfo(firstPath).fileName(), QFileInfo(besidePath).fileName()};
    QStringList present = written();
    expected.sort();
    present.sort();
    EXPECT_EQ(present, expected) << "two documents and no pending file";
}

TEST_F(ObservationOutput, FolderOrProfileChangedAfterOpeningRefusesTheWrite)
{
    // The folder is replaced by another one of the same path.
    {
        const auto output = open(profilePath);
        const QString moved = home.path() + QStringLiteral("/moved");
        ASSERT_TRUE(QDir().rename(folder, moved));
        writeProfile(profileDocument(folder));
        EXPECT_EQ(errorCode([&] { write(*output, observationDocument()); }), 2);
        EXPECT_EQ(written(), QStringList{});
        EXPECT_EQ(written(moved), QStringList{}) << "nothing lands in the folder that was moved away either";
    }
    // The profile's bytes change.
    {
        const auto output = open(profilePath);
        Json profile = profileDocument(folder);
        profile["course_id"] = 43;
        writeProfile(profile);
        EXPECT_EQ(errorCode([&] { write(*output, std::nullopt); }), 2);
        EXPECT_EQ(written(), QStringList{});
    }
    // The folder becomes a link to the original.
    {
        writeProfile(profileDocument(folder));
        const auto output = open(profilePath);
        const QString real = home.path() + QStringLiteral("/real");
        ASSERT_TRUE(QDir().rename(folder, real));
        ASSERT_TRUE(QFile::link(real, folder));
        EXPECT_EQ(errorCode([&] { write(*output, std::nullopt); }), 2);
        EXPECT_EQ(written(real), QStringList{});
    }
}

TEST_F(ObservationOutput, ConnectionRecordMustFitTheProfile)
{
    const auto output = open(profilePath);
    for (const char* key : {"automatic_connection", "credential_id", "verification", "course_id"}) {
        Json record = connectionRecord();
        record.erase(key);
        EXPECT_EQ(errorCode([&] { output->validateObservationConnection(record); }), 3) << key;
    }
    Json record = connectionRecord();
    record["state"] = "expired";
    EXPECT_EQ(errorCode([&] { output->validateObservationConnection(record); }), 3);
    EXPECT_EQ(errorCode([&] { output->validateObservationConnection(connectionRecord()); }), 0);
}
