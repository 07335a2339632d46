// The coverage diagnostics store: the latest summary load wins, a failed
// load shows the one failure sentence, a new report version closes and
// forgets the details, and detail reads are started once per key and
// marked failed on their own.
#include "coverage_report_fixture.h"
#include "grades/coverage/coverage_diagnostics_store.h"

#include <gtest/gtest.h>

#include <QTest>

#include <mutex>
#include <vector>

namespace fw::test {
namespace {

// An upper bound for slow machines; qWaitFor returns as soon as its condition holds.
constexpr int kWaitMs = 10000;

// Adds the store's thread hand-over to what the reader tests cover, so the helpers have to wait
// for the background queue and then let the event loop run.
class CoverageStore : public ::testing::Test {
protected:
    void loadAndWait(bool force = false)
    {
        store.load(force);
        waitForResults();
    }
    void waitForResults()
    {
        // The order matters: first the queued reads finish, then the event loop gets to run what
        // they delivered. An ASSERT that fails here leaves just this helper, and the calling test
        // goes on.
        store.waitForQueue();
        QCoreApplication::processEvents();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !store.loading(); }, kWaitMs));
    }
    // Opening a detail is what starts its read. This does not check how the read ended, since some
    // tests expect it to fail.
    void readDetailAndWait(const std::string& key)
    {
        store.setDetailExpansion(QString::fromStdString(key), true);
        store.waitForQueue();
        QCoreApplication::processEvents();
    }
    // Has to stay above the store, whose initializer asks the folder for its path.
    CoverageFolder folder;
    CoverageDiagnosticsStore store{folder.path()};
};

TEST_F(CoverageStore, SuccessfulLoadShowsTheReport)
{
    folder.writeSummary(coverageSummary());
    int changes = 0;
    QObject::connect(&store, &CoverageDiagnosticsStore::changed, &store, [&] { ++changes; });
    EXPECT_FALSE(store.snapshot().has_value());
    store.load(false);
    // load() marks the store as loading before it returns, so a view can show progress at once.
    EXPECT_TRUE(store.loading());
    waitForResults();
    ASSERT_TRUE(store.snapshot().has_value());
    EXPECT_EQ(store.snapshot()->version, QString(64, u'a'));
    EXPECT_FALSE(store.message().has_value());
    // A lower bound, so the test does not depend on the exact number of signals.
    EXPECT_GE(changes, 2);
    EXPECT_EQ(store.metrics().value("cache_hit"), 0);
}

TEST_F(CoverageStore, FailedLoadShowsTheSentenceUntilALaterSuccess)
{
    // No summary has been written yet. The reader reports a missing file as a different kind of
    // error, but the store shows the same sentence for it.
    loadAndWait();
    EXPECT_FALSE(store.snapshot().has_value());
    EXPECT_EQ(store.message(), std::optional<QString>(QStringLiteral("诊断信息暂时无法加载")));

    folder.writeSummary(coverageSummary());
    store.load(false);
    EXPECT_FALSE(store.message().has_value()) << "cleared when the load starts";
    waitForResults();
    EXPECT_TRUE(store.snapshot().has_value());
    EXPECT_FALSE(store.message().has_value());

    // A report that turns bad clears what was shown, and the loaded details.
    folder.writeDetail(hexKey('1'), coverageDetail());
    readDetailAndWait(hexKey('1'));
    ASSERT_EQ(store.details().size(), 1);
    // Valid JSON without any of the required keys, so the reader refuses it.
    folder.writeSummaryBytes("{}");
    loadAndWait();
    // The reader keeps its earlier snapshot after a failure, but the store stops showing it and
    // drops the loaded details too.
    EXPECT_FALSE(store.snapshot().has_value());
    EXPECT_TRUE(store.message().has_value());
    EXPECT_TRUE(store.details().isEmpty());
}

// Replaces the delivery of results with a list, so the test decides when and in which order two
// finished loads are applied.
TEST_F(CoverageStore, OnlyTheLatestLoadIsApplied)
{
    folder.writeSummary(coverageSummary());
    for (const bool latestFirst : {false, true}) {
        SCOPED_TRACE(latestFirst ? "latest result arrives first" : "results arrive in order");
        CoverageDiagnosticsStore fresh(folder.path());
        std::vector<std::function<void()>> held;
        // The delivery function may be called from the store's background thread, hence the lock.
        // The list and this mutex are destroyed before the store, so the queue has to be drained
        // while they still exist.
        std::mutex guard;
        fresh.setResultDelivery([&](QObject*, std::function<void()> apply) {
            std::lock_guard lock(guard);
            held.push_back(std::move(apply));
        });
        fresh.load(false);
        fresh.load(false);
        fresh.waitForQueue();
        // Both loads run to their end and deliver: the second does not cancel the first, whose
        // result is dropped when it is applied.
        ASSERT_EQ(held.size(), 2u);
        if (latestFirst) {
            held[1]();
            EXPECT_FALSE(fresh.loading());
            EXPECT_TRUE(fresh.snapshot().has_value());
            // The outdated result arrives after the store has settled and must neither clear the
            // snapshot nor bring loading back.
            held[0]();
            EXPECT_FALSE(fresh.loading());
            EXPECT_TRUE(fresh.snapshot().has_value());
        } else {
            held[0]();
            EXPECT_TRUE(fresh.loading()) << "the earlier result is not applied";
            EXPECT_FALSE(fresh.snapshot().has_value());
            held[1]();
            EXPECT_FALSE(fresh.loading());
            EXPECT_TRUE(fresh.snapshot().has_value());
        }
    }
}

// Compares two reloads: one with the same version, which leaves the view as it was, and one with a
// new version, which closes and forgets the details but keeps the courses open.
TEST_F(CoverageStore, SameVersionKeepsWhatWasOpenedNewVersionClosesDetails)
{
    folder.writeSummary(coverageSummary());
    folder.writeDetail(hexKey('1'), coverageDetail(1, 1));
    loadAndWait();
    store.setCourseExpansion("101", true);
    readDetailAndWait(hexKey('1'));
    ASSERT_TRUE(store.details().contains(QString::fromStdString(hexKey('1'))));

    Json same = coverageSummary();
    same["checked_at"] = "2026-09-14T10:00:00Z";
    folder.writeSummary(same);
    // Makes the reader see a changed file. Without it a cache hit could explain the unchanged
    // view, and the comparison of versions would go untested.
    folder.stampSummary(1'900'000'000);
    loadAndWait();
    EXPECT_EQ(store.snapshot()->checkedAt, "2026-09-14T09:00:00Z") << "the shown report stays";
    EXPECT_TRUE(store.courseExpansion("101"));
    EXPECT_TRUE(store.detailExpansion(QString::fromStdString(hexKey('1'))));
    EXPECT_EQ(store.details().size(), 1);

    folder.writeSummary(coverageSummary(hexKey('e')));
    folder.stampSummary(1'900'000'100);
    loadAndWait();
    EXPECT_EQ(store.snapshot()->version, QString(64, u'e'));
    // Course ids mean the same in the new report, so open courses stay open; details belong to one
    // version and do not.
    EXPECT_TRUE(store.courseExpansion("101"));
    EXPECT_TRUE(store.expandedDetails().isEmpty());
    EXPECT_TRUE(store.details().isEmpty());
}

// Guards against showing an old detail under a new report: the key stays the same while the file
// behind it grows from one item to four.
TEST_F(CoverageStore, ReopenedDetailAfterANewVersionIsReadFromDisk)
{
    for (const bool force : {true, false}) {
        SCOPED_TRACE(force ? "forced load" : "plain load");
        // A separate folder and store for each pass, so the second does not start from the files
        // and caches of the first.
        CoverageFolder other;
        CoverageDiagnosticsStore fresh(other.path());
        other.writeSummary(coverageSummary());
        other.writeDetail(hexKey('1'), coverageDetail(1, 1));
        fresh.load(false);
        fresh.waitForQueue();
        ASSERT_TRUE(QTest::qWaitFor([&] { return fresh.snapshot().has_value(); }, kWaitMs));
        fresh.setDetailExpansion(QString::fromStdString(hexKey('1')), true);
        fresh.waitForQueue();
        ASSERT_TRUE(QTest::qWaitFor([&] { return fresh.details().size() == 1; }, kWaitMs));

        other.writeSummary(coverageSummary(hexKey('f')));
        other.stampSummary(1'900'000'000);
        other.writeDetail(hexKey('1'), coverageDetail(4, 4));
        fresh.load(force);
        // Asked for at once, behind the load on the same queue.
        fresh.setDetailExpansion(QString::fromStdString(hexKey('1')), true);
        fresh.waitForQueue();
        // Looks at the snapshot only once loading is over, and waits for the new version, because
        // the old report is there from the start.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !fresh.loading() && fresh.snapshot()->version == QString(64, u'f'); }, kWaitMs));
        // Applying the new version closed the detail, so it has to be opened again to be read.
        fresh.setDetailExpansion(QString::fromStdString(hexKey('1')), true);
        fresh.waitForQueue();
        ASSERT_TRUE(QTest::qWaitFor([&] { return fresh.details().size() == 1; }, kWaitMs));
        // Four items come from the rewritten file; one would be the old detail from a cache.
        EXPECT_EQ(fresh.details().value(QString::fromStdString(hexKey('1'))).evidence.size(), 4);
    }
}

TEST_F(CoverageStore, DetailReadStartsOncePerKey)
{
    folder.writeSummary(coverageSummary());
    folder.writeDetail(hexKey('1'), coverageDetail());
    loadAndWait();
    const QString key = QString::fromStdString(hexKey('1'));
    // Opening, closing, opening again and asking directly are four calls for one key, and together
    // they start a single read.
    store.setDetailExpansion(key, true);
    store.setDetailExpansion(key, false);
    store.setDetailExpansion(key, true);
    store.loadDetail(key);
    // Counted before waiting for the queue, so a read that is still on its way already blocks a
    // second one.
    EXPECT_EQ(store.detailReadCount(), 1);
    store.waitForQueue();
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.details().contains(key); }, kWaitMs));
    store.loadDetail(key);
    EXPECT_EQ(store.detailReadCount(), 1) << "a loaded detail is not read again";
}

// A failure belongs to its key: the error stays through closing the detail, and a new loadDetail()
// call clears it and tries again.
TEST_F(CoverageStore, FailedDetailStaysFailedUntilAskedAgain)
{
    folder.writeSummary(coverageSummary());
    loadAndWait();
    const QString key = QString::fromStdString(hexKey('1'));
    // No detail file has been written, so this read fails.
    readDetailAndWait(hexKey('1'));
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.detailErrors().contains(key); }, kWaitMs));
    EXPECT_TRUE(store.snapshot().has_value()) << "the summary is unaffected";
    store.setDetailExpansion(key, false);
    EXPECT_TRUE(store.detailErrors().contains(key));

    folder.writeDetail(hexKey('1'), coverageDetail());
    store.loadDetail(key);
    EXPECT_FALSE(store.detailErrors().contains(key)) << "cleared when the read starts";
    store.waitForQueue();
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.details().contains(key); }, kWaitMs));
    // The failed read and the repeated one; both count as started.
    EXPECT_EQ(store.detailReadCount(), 2);
}

TEST_F(CoverageStore, ExpansionFlagsAndClosingEverything)
{
    store.setCourseExpansion("101", true);
    store.setCourseExpansion("102", true);
    store.setCourseExpansion("102", false);
    // Closing a course takes its id out of the set, so the set holds just the open ones.
    EXPECT_EQ(store.expandedCourses(), QSet<QString>({"101"}));
    // Opening works without a loaded report and marks the detail as open at once, before its read
    // has any result.
    store.setDetailExpansion(QString(64, u'2'), true);
    EXPECT_TRUE(store.detailExpansion(QString(64, u'2')));
    store.closeEverything();
    EXPECT_TRUE(store.expandedCourses().isEmpty());
    EXPECT_TRUE(store.expandedDetails().isEmpty());
    // Lets the read started by opening the detail finish before the fixture is taken down.
    store.waitForQueue();
}

} // namespace
} // namespace fw::test
