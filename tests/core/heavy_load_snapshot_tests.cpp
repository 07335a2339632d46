// The heavy semester's load on a fixed clock publishes exactly the state
// recorded in tests/data/core/heavy_load_digest.json: the same tasks,
// courses, plan lists, temporal index and week grid, section by section.
// Work on the load's speed must leave every digest as it is.
//
// After a deliberate change of what a load publishes, rewrite the digests
// with FERNWHISTLE_WRITE_GOLDEN=1; FERNWHISTLE_SNAPSHOT_OUT=<folder> writes
// every section as readable JSON, to diff two builds' loads.
#include "published_state_snapshot.h"
#include "store_fixture.h"
#include "support/test_paths.h"

#include <QDir>
#include <QFile>

namespace fw::test {
namespace {

class HeavyLoadSnapshotTest : public StoreTest {};

const char* const kDigestFile = "core/heavy_load_digest.json";

void writeSections(const QString& folder, const std::map<std::string, Json>& sections)
{
    QDir().mkpath(folder);
    for (const auto& [name, section] : sections) {
        QFile file(folder + u'/' + QString::fromStdString(name) + QStringLiteral(".json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray::fromStdString(section.dump(1, ' ', false, Json::error_handler_t::replace)));
    }
}

TEST_F(HeavyLoadSnapshotTest, HeavySemesterPublishesTheRecordedState)
{
    // The sync's own time is fixed too, so the documents are the same bytes
    // on every run; the fake clock reads 17:00 in Shanghai that day.
    const EngineResult sync = runStandIn(Json{{"heavy", true}, {"timetable", true}, {"now", "2026-09-14T08:30:00Z"}});
    ASSERT_TRUE(sync.succeeded()) << sync.output.toStdString();
    auto store = makeStore();
    waitForIdle(*store);
    ASSERT_FALSE(store->generation().isEmpty());
    ASSERT_GT(store->tasks().size(), 2000);
    ASSERT_TRUE(store->scheduleViewModel());

    const auto sections = publishedStateSections(*store);
    const Json actual = sectionDigests(sections);
    if (const QByteArray out = qgetenv("FERNWHISTLE_SNAPSHOT_OUT"); !out.isEmpty())
        writeSections(QString::fromLocal8Bit(out), sections);
    const QString goldenPath = testDataPath(QString::fromLatin1(kDigestFile));
    if (qEnvironmentVariableIsSet("FERNWHISTLE_WRITE_GOLDEN")) {
        QFile file(goldenPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray::fromStdString(actual.dump(2) + "\n"));
        GTEST_SKIP() << "digests written to " << goldenPath.toStdString();
    }

    QFile file(goldenPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << goldenPath.toStdString();
    const Json expected = Json::parse(file.readAll().toStdString());
    ASSERT_TRUE(expected.is_object());
    // Section by section, so a failure names what changed.
    for (const auto& [name, digest] : expected.items())
        EXPECT_EQ(actual.value(name, Json()), digest) << "section " << name << " differs";
    for (const auto& [name, digest] : actual.items())
        EXPECT_TRUE(expected.contains(name)) << "section " << name << " is new";
}

} // namespace
} // namespace fw::test
