// Damaged projects: every document the store reads, damaged in every way of
// the damage table, is loaded by a store. Each load ends (never hangs on a
// FIFO or an endless file, never crashes on deep nesting), takes that
// document's error path with its message, and changes no file in the
// project.
#include "store_fixture.h"
#include "support/document_damages.h"

#include <QElapsedTimer>
#include <QFile>

namespace fw::test {
namespace {

const QString kCourseDataUnreadable = QStringLiteral("暂时无法读取课程数据，请刷新重试。");
const QString kLocalRecordsUnreadable
    = QStringLiteral("本地课表或任务记录暂时无法读取，已保留原文件；请重新同步或检查文件。");
const QString kHistoryUnavailable = QStringLiteral("历史记录暂不可读取；当前任务仍可查看，原文件未改动。");

// What an unreadable copy of the document does to a load that starts from
// nothing.
enum class WhenUnreadable {
    CourseDataError,    // the load stops with the course-data message
    LocalRecordsError,  // the load stops with the local-records message
    SetupNeeded,        // no configuration, so no "setup_complete"
    HistoryWarning,     // the load goes on without history, with its warning
    LoadsWithout,       // the load goes on as if the document were absent
};

struct DamagedDocument {
    const char* path;
    WhenUnreadable unreadable;
};

const DamagedDocument kDocuments[] = {
    {"config.json", WhenUnreadable::SetupNeeded},
    {"data/school_state.json", WhenUnreadable::CourseDataError},
    {"data/daily_quests.json", WhenUnreadable::CourseDataError},
    {"data/personal_schedule.json", WhenUnreadable::LocalRecordsError},
    {"data/task_completion.json", WhenUnreadable::LocalRecordsError},
    {"data/external_grade_state.json", WhenUnreadable::LoadsWithout},
    {"data/academic_task_history.json", WhenUnreadable::HistoryWarning},
    {"data/sync_status.json", WhenUnreadable::LoadsWithout},
    {"logs/scan_history.jsonl", WhenUnreadable::LoadsWithout},
    {"logs/notification_log.jsonl", WhenUnreadable::LoadsWithout},
};

void PrintTo(const DamagedDocument& document, std::ostream* out)
{
    *out << document.path;
}

std::string documentTestName(const ::testing::TestParamInfo<DamagedDocument>& info)
{
    std::string name = info.param.path;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

class DamagedProjectTest : public StoreTest, public ::testing::WithParamInterface<DamagedDocument> {
public:
    static constexpr int kLoadLimitMs = 180000;

protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // One good project per test, synced by the stand-in engine; every
        // damage starts from a fresh copy of it.
        const EngineResult sync = runStandIn();
        ASSERT_TRUE(sync.succeeded()) << sync.output.toStdString();
    }

    static bool isLog(const DamagedDocument& document) { return QByteArray(document.path).endsWith(".jsonl"); }

    // The store's load of a damaged copy, checked for the document's error
    // path (for damages that leave it unreadable) and for an untouched tree.
    void loadDamaged(const DamagedDocument& document, const DocumentDamage& damage)
    {
        SCOPED_TRACE(std::string(document.path) + ": " + damage.name);
        TempProject copy;
        copyFolderTree(project.path(), copy.path());
        const QString path = copy.filePath(QString::fromUtf8(document.path));
        damage.apply(path, project.readFile(QString::fromUtf8(document.path)), isLog(document));
        const std::string before = folderTreeDigest(copy.path());

        QElapsedTimer timer;
        timer.start();
        auto store = std::make_unique<WhistleStore>(copy.path(), services());
        // A generous safety net: ten thousand rows take seconds, and
        // a loaded two-core machine can make that a minute. A hang still fails.
        ASSERT_TRUE(QTest::qWaitFor([&store] { return !store->loading(); }, kLoadLimitMs));
        QCoreApplication::processEvents();
        // The status document is read on the load queue after the load; a
        // second load behind it waits for that read.
        store->refreshTaskSourceCoverage();
        bool reloaded = false;
        store->startLoad([&reloaded] { reloaded = true; });
        ASSERT_TRUE(QTest::qWaitFor([&reloaded] { return reloaded; }, kLoadLimitMs));
        RecordProperty(std::string(damage.name) + " ms", static_cast<int>(timer.elapsed()));

        if (!isLog(document) && damage.unreadable) {
            expectUnreadableOutcome(*store, document.unreadable);
        } else if (const auto error = store->dataError()) {
            // A damage that leaves the document readable may still leave it
            // useless; it then shows one of the load's own messages.
            EXPECT_TRUE(*error == kCourseDataUnreadable || *error == kLocalRecordsUnreadable)
                << error->toStdString();
        }
        if (isLog(document) || (damage.unreadable && document.unreadable == WhenUnreadable::LoadsWithout)) {
            EXPECT_FALSE(store->generation().isEmpty());
        }
        store.reset();
        EXPECT_EQ(folderTreeDigest(copy.path()), before) << "the load changed the project";
    }

    static void expectUnreadableOutcome(WhistleStore& store, WhenUnreadable outcome)
    {
        switch (outcome) {
        case WhenUnreadable::CourseDataError:
        case WhenUnreadable::LocalRecordsError: {
            const QString message
                = outcome == WhenUnreadable::CourseDataError ? kCourseDataUnreadable : kLocalRecordsUnreadable;
            EXPECT_EQ(store.dataError(), std::optional<QString>(message));
            EXPECT_EQ(store.syncPresentation()->localError(), std::optional<QString>(message));
            EXPECT_EQ(store.syncPresentation()->syncStateCode(), QStringLiteral("ERROR"));
            EXPECT_TRUE(store.generation().isEmpty());
            EXPECT_TRUE(store.tasks().isEmpty());
            break;
        }
        case WhenUnreadable::SetupNeeded:
            EXPECT_TRUE(store.setupNeeded());
            EXPECT_FALSE(store.dataError());
            EXPECT_TRUE(store.tasks().isEmpty());
            break;
        case WhenUnreadable::HistoryWarning:
            EXPECT_FALSE(store.dataError());
            EXPECT_FALSE(store.generation().isEmpty());
            EXPECT_EQ(store.historyWarning(), kHistoryUnavailable);
            EXPECT_TRUE(store.historyRows().empty());
            break;
        case WhenUnreadable::LoadsWithout:
            EXPECT_FALSE(store.dataError());
            EXPECT_FALSE(store.tasks().isEmpty());
            break;
        }
    }
};

TEST_P(DamagedProjectTest, EveryDamageTakesTheDocumentsErrorPathAndChangesNothing)
{
    for (const DocumentDamage& damage : documentDamages())
        loadDamaged(GetParam(), damage);
}

INSTANTIATE_TEST_SUITE_P(Documents, DamagedProjectTest, ::testing::ValuesIn(kDocuments), documentTestName);

// Content that is huge but inside the document's size cap is data, not
// damage: the store loads it within the same limit, keeps every value whole
// (only the views cut what they lay out) and changes nothing.
class OversizedContentTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        const EngineResult sync = runStandIn();
        ASSERT_TRUE(sync.succeeded()) << sync.output.toStdString();
    }
};

// One test for each kind of content: all of them in one outlast a test's
// time on a busy two-core machine.
class OversizedContentLoad : public OversizedContentTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(OversizedContentLoad, InTimeKeepsEveryValueWholeAndChangesNothing)
{
    const OversizedContent& content = oversizedContents().at(GetParam());
    TempProject copy;
    copyFolderTree(project.path(), copy.path());
    const QString document = QString::fromUtf8(content.document);
    const QByteArray bytes = content.make(project.readFile(document));
    copy.writeFile(document, bytes);
    const std::string before = folderTreeDigest(copy.path());

    QElapsedTimer timer;
    timer.start();
    auto store = std::make_unique<WhistleStore>(copy.path(), services());
    ASSERT_TRUE(QTest::qWaitFor([&store] { return !store->loading(); }, DamagedProjectTest::kLoadLimitMs));
    QCoreApplication::processEvents();
    // The status document is read on the load queue after the load.
    store->refreshTaskSourceCoverage();
    bool reloaded = false;
    store->startLoad([&reloaded] { reloaded = true; });
    ASSERT_TRUE(QTest::qWaitFor([&reloaded] { return reloaded; }, DamagedProjectTest::kLoadLimitMs));
    RecordProperty(std::string(content.name) + " ms", static_cast<int>(timer.elapsed()));

    EXPECT_FALSE(store->dataError());
    EXPECT_FALSE(store->setupNeeded());
    EXPECT_FALSE(store->tasks().isEmpty());
    const Json written = parseJsonValue(bytes).value_or(Json());
    if (document == u"config.json") {
        EXPECT_EQ(store->config().value("canvas_base_url", std::string()), written.value("canvas_base_url", std::string()));
    } else if (document.endsWith(u"external_grade_state.json")) {
        EXPECT_EQ(dictionaryArrayValue(store->externalDocument(), "connections").size(), 18'933u);
    } else if (document.endsWith(u"personal_schedule.json")) {
        EXPECT_EQ(dictionaryArrayValue(store->personalSchedule(), "meetings").size(),
                  dictionaryArrayValue(written, "meetings").size());
    } else {
        EXPECT_EQ(store->syncPresentation()->details(), written);
    }
    store.reset();
    EXPECT_EQ(folderTreeDigest(copy.path()), before) << "the load changed the project";
}

INSTANTIATE_TEST_SUITE_P(EachContent, OversizedContentLoad, ::testing::Range<std::size_t>(0, oversizedContents().size()),
                         [](const auto& info) { return oversizedContentTestName(info.param); });

} // namespace
} // namespace fw::test
