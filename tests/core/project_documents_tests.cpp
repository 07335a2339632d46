/*
 * Checks how a project folder is read from disk: where a document lives, which JSON and log lines
 * count, whether another process holds the sync lock, and whether daily writes are allowed. Cases
 * that need files write them into a TempProject, and a TempBundle supplies the location list that
 * can close the write gate over the configuration. The readers report unusable content as absent
 * or empty, and the gate answers no when it cannot read a configuration. The gate must also notice
 * each rewrite of the file, which the timing case checks together with its cost.
 */
#include "core/json_document.h"
#include "core/project_documents.h"
#include "core/project_location.h"
#include "core/write_gate.h"
#include "support/temp_project.h"
#include "temp_bundle.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <ctime>
#include <limits>
#include <sys/stat.h>

namespace fw {
namespace {

using test::TempBundle;
using test::TempProject;

// The whole name must match: "config.json.bak" goes to the data folder like other documents, and a
// name with a subfolder keeps it there.
TEST(DocumentUrlTest, OnlyConfigJsonLivesAtTheRoot)
{
    EXPECT_EQ(documentURL(QStringLiteral("/p"), QStringLiteral("config.json")), QStringLiteral("/p/config.json"));
    EXPECT_EQ(documentURL(QStringLiteral("/p"), QStringLiteral("config.json.bak")), QStringLiteral("/p/data/config.json.bak"));
    EXPECT_EQ(documentURL(QStringLiteral("/p"), QStringLiteral("sync_status.json")), QStringLiteral("/p/data/sync_status.json"));
    EXPECT_EQ(documentURL(QStringLiteral("/p"), QStringLiteral("beta_telemetry/state.json")),
              QStringLiteral("/p/data/beta_telemetry/state.json"));
}

TEST(ReadJsonDocumentTest, OnlyTopLevelObjects)
{
    TempProject project;
    project.writeFile(QStringLiteral("object.json"), R"({"a": 1})");
    project.writeFile(QStringLiteral("array.json"), "[1, 2]");
    project.writeFile(QStringLiteral("scalar.json"), "3");
    project.writeFile(QStringLiteral("broken.json"), R"({"a": )");
    project.writeFile(QStringLiteral("empty.json"), "");

    const auto object = readJSONDocument(project.filePath(QStringLiteral("object.json")));
    ASSERT_TRUE(object.has_value());
    EXPECT_EQ(*object, Json({{"a", 1}}));
    // The last name was never written. A missing file and a broken one give the same empty result,
    // so a caller cannot tell them apart.
    for (const char* name : {"array.json", "scalar.json", "broken.json", "empty.json", "absent.json"})
        EXPECT_FALSE(readJSONDocument(project.filePath(QString::fromLatin1(name))).has_value()) << name;
}

// The limit counts lines before parsing. Of 2,500 lines the last 2,000 start at number 500, and
// the final one is not JSON, which leaves 1,999 objects from 500 to 2498.
TEST(ReadLogLinesTest, KeepsObjectsOfTheLast2000Lines)
{
    TempProject project;
    QList<QByteArray> lines;
    for (int i = 0; i < 2499; ++i)
        lines.append(QByteArray(R"({"n": )") + QByteArray::number(i) + "}");
    lines.append("not json");
    project.writeLog(QStringLiteral("scan_history.jsonl"), lines);

    const JsonList documents = readLogLines(project.path(), QStringLiteral("scan_history.jsonl"));
    ASSERT_EQ(documents.size(), 1999u);
    EXPECT_EQ(documents.front(), Json({{"n", 500}}));
    EXPECT_EQ(documents.back(), Json({{"n", 2498}}));
}

// A carriage return before the line end does no harm, and the last line counts without a line end.
TEST(ReadLogLinesTest, SkipsBlankAndNonObjectLines)
{
    TempProject project;
    project.writeFile(QStringLiteral("logs/notification_log.jsonl"),
                      "{\"a\": 1}\n\n[1]\n\"text\"\n{\"b\": 2}\r\n{\"c\": 3}");
    const JsonList documents = readLogLines(project.path(), QStringLiteral("notification_log.jsonl"));
    EXPECT_EQ(documents, (JsonList{Json({{"a", 1}}), Json({{"b", 2}}), Json({{"c", 3}})}));

    EXPECT_TRUE(readLogLines(project.path(), QStringLiteral("absent.jsonl")).empty());
    // One byte that is not UTF-8 discards the whole file, including the good line before it,
    // unlike a line that merely fails to parse.
    project.writeFile(QStringLiteral("logs/bad.jsonl"), "{\"a\": 1}\n{\"b\": \"\xff\"}\n");
    EXPECT_TRUE(readLogLines(project.path(), QStringLiteral("bad.jsonl")).empty());
}

TEST(SyncLockTest, ReportsOnlyALockHeldByAnotherProcess)
{
    TempProject project;
    const QString lockPath = project.filePath(QStringLiteral("cache/sync.lock"));
    EXPECT_FALSE(syncLockHeld(project.path()));
    EXPECT_FALSE(QFile::exists(lockPath)) << "the probe must not create the lock file";

    // The file's existence means nothing by itself; it is the lock on it that counts.
    project.writeFile(QStringLiteral("cache/sync.lock"), "");
    EXPECT_FALSE(syncLockHeld(project.path()));

    // flock takes the exclusive lock, then runs cat; once cat echoes our
    // line the lock is certainly held.
    const QString flock = QStandardPaths::findExecutable(QStringLiteral("flock"));
    ASSERT_FALSE(flock.isEmpty());
    QProcess holder;
    // The lock has to be held by a separate process, since that is the case the probe reports. The
    // child keeps it for as long as cat runs.
    holder.start(flock, {QStringLiteral("-x"), lockPath, QStringLiteral("cat")});
    ASSERT_TRUE(holder.waitForStarted());
    holder.write("held\n");
    QByteArray echoed;
    while (!echoed.contains("held\n") && holder.waitForReadyRead(60000))
        echoed += holder.readAllStandardOutput();
    ASSERT_TRUE(echoed.contains("held\n"));

    EXPECT_TRUE(syncLockHeld(project.path()));
    EXPECT_TRUE(syncLockHeld(project.path())) << "the probe must not keep a lock of its own";

    // End of input makes cat exit, and flock with it, which releases the lock while the file stays
    // behind.
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(60000));
    EXPECT_FALSE(syncLockHeld(project.path()));
}

struct GateCase {
    const char* name;
    const char* configFile; // nullptr: no config.json
    bool writes;
};

class WriteGateTest : public ::testing::TestWithParam<GateCase> {};

// Runs once per configuration below, first with the file alone deciding and then with the bundle's
// location list on top.
TEST_P(WriteGateTest, ReadsConfigFromDiskEachTime)
{
    const GateCase& c = GetParam();
    TempBundle bundle;
    TempProject project;
    if (c.configFile)
        project.writeFile(QStringLiteral("config.json"), c.configFile);
    EXPECT_EQ(dailyWritesEnabled(project.path()), c.writes);

    // A bundle that marks its home read-only closes the gate whatever the
    // configuration says, also outside an isolated home.
    bundle.setLocation({{"read_only", "1"}});
    EXPECT_FALSE(dailyWritesEnabled(project.path()));
    // Only the text "1" marks the home read-only here; "true" leaves the decision to the
    // configuration.
    bundle.setLocation({{"read_only", "true"}});
    EXPECT_EQ(dailyWritesEnabled(project.path()), c.writes);
}

// A configuration with other keys but no switch allows writes, while an empty object does not. The
// numbers 1 and 0 count as booleans; null, text and lists close the gate.
INSTANTIATE_TEST_SUITE_P(Configs, WriteGateTest, ::testing::Values(
    GateCase{"missing", nullptr, false},
    GateCase{"malformed", "{\"daily_writes_enabled\": ", false},
    GateCase{"array", "[]", false},
    GateCase{"emptyObject", "{}", false},
    GateCase{"otherKeyOnly", R"({"setup_complete": true})", true},
    GateCase{"true", R"({"daily_writes_enabled": true})", true},
    GateCase{"one", R"({"daily_writes_enabled": 1})", true},
    GateCase{"false", R"({"daily_writes_enabled": false})", false},
    GateCase{"zero", R"({"daily_writes_enabled": 0})", false},
    GateCase{"null", R"({"daily_writes_enabled": null})", false},
    GateCase{"text", R"({"daily_writes_enabled": "true"})", false},
    GateCase{"list", R"({"daily_writes_enabled": [true]})", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The two writes follow each other closely, so an answer remembered from the first must not
// outlive the second even if their time stamps are nearly equal.
TEST(WriteGateTest, DailyWritesFollowsTheFileNotAnEarlierRead)
{
    TempBundle bundle;
    TempProject project;
    project.writeConfig({{"daily_writes_enabled", true}});
    EXPECT_TRUE(dailyWritesEnabled(project.path()));
    project.writeConfig({{"daily_writes_enabled", false}});
    EXPECT_FALSE(dailyWritesEnabled(project.path()));
}

// Views ask the gate on every binding. A settled configuration of megabytes
// is parsed once, not per question, and a rewrite of the same size is still
// seen at once.
TEST(WriteGateTest, ASettledConfigurationIsParsedOnceAndARewriteStillCounts)
{
    TempBundle bundle;
    TempProject project;
    // The long list exists to make one parse slow enough to measure against a hundred questions.
    Json config{{"daily_writes_enabled", true}, {"auto_run_hours", Json::array()}};
    for (int i = 0; i < 300'000; ++i)
        config["auto_run_hours"].push_back(i % 24);
    const QByteArray bytes = QByteArray::fromStdString(config.dump());
    project.writeFile(QStringLiteral("config.json"), bytes);

    // A file changed within the time stamp resolution is not trusted yet:
    // wait until its change is older than that.
    const QByteArray path = QFile::encodeName(project.filePath(QStringLiteral("config.json")));
    // Both the content and the status change time must be more than three whole seconds old,
    // because a rewrite can move either of them.
    const auto settled = [&] {
        struct stat status {};
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        return ::stat(path.constData(), &status) == 0 && now.tv_sec - status.st_mtim.tv_sec > 3
            && now.tv_sec - status.st_ctim.tv_sec > 3;
    };
    QElapsedTimer waited;
    waited.start();
    while (!settled() && waited.elapsed() < 30000)
        QThread::msleep(50);
    ASSERT_TRUE(settled());

    // The fastest of three parses is the yardstick, so a single slow run does not loosen the limit
    // below.
    qint64 parseMs = std::numeric_limits<qint64>::max();
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer timer;
        timer.start();
        ASSERT_TRUE(parseJsonValue(bytes).has_value());
        parseMs = std::min(parseMs, timer.elapsed());
    }
    // With a parse of 10 ms the limit is 4 * 11 + 20 = 64 ms, whereas parsing for each of the 100
    // questions would take about 1,000 ms.
    constexpr int kQuestions = 100;
    QElapsedTimer asked;
    asked.start();
    for (int i = 0; i < kQuestions; ++i)
        ASSERT_TRUE(dailyWritesEnabled(project.path()));
    // One read (the first question), with room for a busy machine; a read
    // per question is twenty-five times this.
    EXPECT_LE(asked.elapsed(), 4 * (parseMs + 1) + kQuestions / 5)
        << kQuestions << " questions, one parse " << parseMs << " ms";

    std::string closed = config.dump();
    const std::size_t at = closed.find("true");
    ASSERT_NE(at, std::string::npos);
    // Three spaces pad the 0 to the length of "true", and JSON ignores them. The size stays equal,
    // so it cannot give the change away.
    closed.replace(at, 4, "0   ");
    ASSERT_EQ(closed.size(), static_cast<std::size_t>(bytes.size()));
    project.writeFile(QStringLiteral("config.json"), QByteArray::fromStdString(closed));
    EXPECT_FALSE(dailyWritesEnabled(project.path()));
}

TEST(ProjectLocationTest, OnlyADictionaryOfStringsCounts)
{
    TempBundle bundle;
    EXPECT_FALSE(readProjectLocation().has_value());
    bundle.setLocation({{"isolated_home", "1"}, {"workspace", "/w"}});
    EXPECT_EQ(readProjectLocation(), (ProjectLocation{{QStringLiteral("isolated_home"), QStringLiteral("1")},
                                                     {QStringLiteral("workspace"), QStringLiteral("/w")}}));
    // One value that is not a string rejects the whole dictionary, including the valid workspace
    // beside it.
    bundle.setLocation({{"read_only", true}, {"workspace", "/w"}});
    EXPECT_FALSE(readProjectLocation().has_value());
    bundle.setLocation(Json::array({"1"}));
    EXPECT_FALSE(readProjectLocation().has_value());
    bundle.writeResource(QStringLiteral("ProjectLocation.plist"), "not a plist");
    EXPECT_FALSE(readProjectLocation().has_value());
}

// The number 1 counts as true, but the text "true" does not, and a missing key means off.
TEST(RequirementCandidatesEnabledTest, LenientBooleanOfTheConfiguration)
{
    EXPECT_TRUE(requirementCandidatesEnabled({{"requirement_candidates_enabled", true}}));
    EXPECT_TRUE(requirementCandidatesEnabled({{"requirement_candidates_enabled", 1}}));
    EXPECT_FALSE(requirementCandidatesEnabled({{"requirement_candidates_enabled", "true"}}));
    EXPECT_FALSE(requirementCandidatesEnabled(Json::object()));
}

} // namespace
} // namespace fw
