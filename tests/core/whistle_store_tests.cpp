// The live store against the stand-in engine: creation and timers, the load
// pipeline (signature, coalescing, consistency and retry) and the data errors
// of document application.
#include "platform/serial_queue.h"
#include "store_fixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

#include <mutex>

#include <fcntl.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

namespace fw::test {
namespace {

using namespace std::chrono_literals;

class WhistleStoreTest : public StoreTest {};

TEST_F(WhistleStoreTest, LoadsTheWholeDemoSchool)
{
    const EngineResult sync = runStandIn();
    ASSERT_TRUE(sync.succeeded()) << sync.output.toStdString();
    auto store = makeStore();
    waitForIdle(*store);

    EXPECT_FALSE(store->dataError()) << store->dataError().value_or(QString()).toStdString();
    EXPECT_FALSE(store->setupNeeded());
    EXPECT_FALSE(store->generation().isEmpty());
    EXPECT_TRUE(store->lastSync());
    EXPECT_EQ(store->lastScanOK(), std::optional<bool>(true));
    EXPECT_EQ(store->courses().size(), 6);
    EXPECT_GT(store->tasks().size(), 10);
    EXPECT_FALSE(store->main().isEmpty());
    EXPECT_LE(store->side().size(), 2);
    EXPECT_FALSE(store->assessments().isEmpty());
    EXPECT_FALSE(store->gradeCourses().empty());
    EXPECT_FALSE(store->externalDocument().empty());
    EXPECT_FALSE(store->completionDocument().empty());
    EXPECT_EQ(store->config().value("timezone", ""), "Asia/Shanghai");
    EXPECT_EQ(store->isolatedRequirements().value("status", ""), "OFF");
    EXPECT_EQ(store->snapshotApplyCount(), 1);
    EXPECT_EQ(store->snapshotBuildCount(), 1);
    EXPECT_FALSE(store->syncPresentation()->localError());

    // Of the two section exercises the classifier keeps the student's own.
    int sectionExercises = 0;
    for (const TaskItem& task : store->tasks()) {
        if (stringValue(task.data, "title").startsWith(QStringLiteral("分组实践练习"))) {
            ++sectionExercises;
            EXPECT_EQ(stdStringValue(task.data, "applicability"), "applicable");
        }
    }
    EXPECT_EQ(sectionExercises, 1);

    // Every plan entry names a current, open task.
    QSet<QString> ids;
    for (const TaskItem& task : store->tasks())
        ids.insert(task.id());
    for (const TaskList* list : {&store->main(), &store->side(), &store->upcoming()}) {
        for (const TaskItem& entry : *list) {
            EXPECT_TRUE(ids.contains(entry.id())) << entry.id().toStdString();
            EXPECT_FALSE(entry.isResolved()) << entry.id().toStdString();
        }
    }
}

// A load classifies the action items and the assessments in one engine
// exchange and gives each list back its own items; a reply it cannot split
// item for item makes it ask for each list alone, and a module that cannot
// classify leaves every item's applicability unknown.
TEST_F(WhistleStoreTest, OneClassificationExchangeServesTasksAndAssessments)
{
    ASSERT_TRUE(runStandIn().succeeded());
    QFile schoolFile(project.filePath(QStringLiteral("data/school_state.json")));
    ASSERT_TRUE(schoolFile.open(QIODevice::ReadOnly));
    const Json school = Json::parse(schoolFile.readAll().toStdString());
    const std::size_t actionItems = school.at("action_items").size();
    const std::size_t assessments = school.at("assessments").size();
    ASSERT_GT(actionItems, 0u);
    ASSERT_GT(assessments, 0u);

    enum class Reply { EveryItem, OneItemShort, Failure };
    const struct {
        Reply reply;
        std::vector<std::size_t> requestSizes;
    } cases[] = {
        {Reply::EveryItem, {actionItems + assessments}},
        {Reply::OneItemShort, {actionItems + assessments, actionItems, assessments}},
        {Reply::Failure, {actionItems + assessments}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.reply));
        // Each classified item notes where it stood in the request that
        // classified it and how long that request was.
        auto sizes = std::make_shared<std::vector<std::size_t>>();
        auto mutex = std::make_shared<std::mutex>();
        StoreServices s = services();
        s.personalContext = [&c, sizes, mutex](const Json& request) -> std::optional<Json> {
            const Json& items = request.at("items");
            bool first = false;
            {
                std::lock_guard lock(*mutex);
                first = sizes->empty();
                sizes->push_back(items.size());
            }
            if (c.reply == Reply::Failure)
                return std::nullopt;
            Json classified = Json::array();
            for (std::size_t i = 0; i < items.size(); ++i) {
                Json item = items[i];
                item["applicability"] = "applicable";
                item["position"] = i;
                item["request_size"] = items.size();
                classified.push_back(std::move(item));
            }
            if (c.reply == Reply::OneItemShort && first)
                classified.erase(classified.end() - 1);
            return Json{{"items", std::move(classified)}};
        };
        WhistleStore store(project.path(), s);
        waitForIdle(store);
        ASSERT_FALSE(store.generation().isEmpty());
        {
            std::lock_guard lock(*mutex);
            EXPECT_EQ(*sizes, c.requestSizes);
        }
        ASSERT_FALSE(store.tasks().isEmpty());
        ASSERT_FALSE(store.assessments().isEmpty());
        const bool joined = c.reply == Reply::EveryItem;
        int fromTheRequest = 0;
        for (const TaskItem& task : store.tasks()) {
            if (!task.data->contains("position"))
                continue; // a mark restored from the completion records
            ++fromTheRequest;
            EXPECT_LT(task.data->at("position").get<std::size_t>(), actionItems);
            EXPECT_EQ(task.data->at("request_size"), joined ? actionItems + assessments : actionItems);
        }
        EXPECT_EQ(fromTheRequest > 0, c.reply != Reply::Failure);
        for (const AssessmentItem& assessment : store.assessments()) {
            if (c.reply == Reply::Failure) {
                EXPECT_EQ(assessment.data.value("applicability", ""), "unknown");
                continue;
            }
            const std::size_t position = assessment.data.at("position").get<std::size_t>();
            EXPECT_EQ(assessment.data.at("request_size"), joined ? actionItems + assessments : assessments);
            EXPECT_GE(position, joined ? actionItems : 0u);
        }
        if (c.reply == Reply::Failure) {
            for (const TaskItem& task : store.tasks())
                EXPECT_EQ(task.data->value("applicability", ""), "unknown");
        }
    }
}

TEST_F(WhistleStoreTest, UnchangedDocumentsCopyNothingUntilTheSignatureChanges)
{
    ASSERT_TRUE(runStandIn().succeeded());
    auto store = makeStore();
    waitForIdle(*store);
    ASSERT_EQ(store->snapshotApplyCount(), 1);

    QSignalSpy tasksChanged(store.get(), &WhistleStore::tasksChanged);
    loadAndWait(*store);
    EXPECT_EQ(store->snapshotApplyCount(), 1);
    EXPECT_EQ(store->snapshotBuildCount(), 1);
    EXPECT_EQ(tasksChanged.count(), 0);

    // Code that rewrote documents itself forces a full read.
    store->clearLoadedSignature();
    loadAndWait(*store);
    EXPECT_EQ(store->snapshotApplyCount(), 2);

    // A log that disappears is a change too.
    ASSERT_TRUE(QFile::remove(project.filePath(QStringLiteral("logs/notification_log.jsonl"))));
    loadAndWait(*store);
    EXPECT_EQ(store->snapshotApplyCount(), 3);

    // So is local midnight, although no file changed.
    clock.setNow(QDateTime(QDate(2026, 9, 14), QTime(16, 30), QTimeZone::utc())); // 00:30 in Shanghai
    loadAndWait(*store);
    EXPECT_EQ(store->snapshotApplyCount(), 4);
}

TEST_F(WhistleStoreTest, SignatureDescribesEachFileOrMissing)
{
    auto scratch = WhistleStore::initSnapshotStore(project.path(), QString(), services());
    const QStringList entries = WhistleStore::baseDocumentSignature(*scratch).split(QLatin1Char('|'));
    ASSERT_EQ(entries.size(), 11);
    EXPECT_EQ(entries[0], QStringLiteral("missing"));                   // school_state.json
    EXPECT_TRUE(entries[4].contains(QRegularExpression(QStringLiteral("^\\d+:\\d+:\\d+:\\d+$")))); // config.json
    EXPECT_EQ(entries[10], QStringLiteral("Asia/Shanghai"));
}

TEST_F(WhistleStoreTest, CoalescedLoadsRunEveryCompletionInOrder)
{
    ASSERT_TRUE(runStandIn().succeeded());
    auto store = makeStore();
    ASSERT_TRUE(store->loading());
    QStringList order;
    for (const QString& name : {QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")})
        store->startLoad([&order, name] { order.append(name); });
    QSignalSpy finished(store.get(), &WhistleStore::loadFinished);
    ASSERT_TRUE(QTest::qWaitFor([&order] { return order.size() == 3; }, kWaitMs));
    EXPECT_EQ(order, (QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")}));
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(store->snapshotBuildCount(), 1);
}

TEST_F(WhistleStoreTest, UncommittedSnapshotIsRetriedUntilTheEngineLetsGo)
{
    ASSERT_TRUE(runStandIn().succeeded());
    // The engine is mid-sync: it holds the lock and has not written the scan
    // history line of this generation yet.
    project.writeLog(QStringLiteral("scan_history.jsonl"), {R"({"success": true, "scan_time": "2020-01-01T00:00:00Z"})"});
    const QByteArray lockPath = project.filePath(QStringLiteral("cache/sync.lock")).toLocal8Bit();
    const int lock = ::open(lockPath.constData(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);

    auto store = makeStore({QStringLiteral("Fernwhistle"), QStringLiteral("--test-refresh")});
    QSignalSpy finished(store.get(), &WhistleStore::loadFinished);
    bool completed = false;
    store->startLoad([&completed] { completed = true; });
    ASSERT_TRUE(finished.wait(kWaitMs));
    EXPECT_EQ(finished.last().at(0).toBool(), false);
    EXPECT_FALSE(completed);
    EXPECT_TRUE(store->generation().isEmpty());

    // Half a second later the retry finds the lock still held.
    clock.advance(500ms);
    ASSERT_TRUE(finished.wait(kWaitMs));
    EXPECT_EQ(finished.last().at(0).toBool(), false);
    EXPECT_FALSE(completed);

    ::flock(lock, LOCK_UN);
    ::close(lock);
    clock.advance(500ms);
    ASSERT_TRUE(QTest::qWaitFor([&completed] { return completed; }, kWaitMs));
    EXPECT_FALSE(store->generation().isEmpty());
    EXPECT_FALSE(store->snapshotCommitted());
}

struct DataErrorCase {
    const char* name;
    Json scenario;
    std::function<void(const TempProject&)> damage;
    const char* message;
};

class DataErrorTest : public StoreTest, public ::testing::WithParamInterface<DataErrorCase> {};

TEST_P(DataErrorTest, SurfacesTheMessageWithoutASnapshot)
{
    const DataErrorCase& c = GetParam();
    ASSERT_TRUE(runStandIn(c.scenario).succeeded());
    if (c.damage)
        c.damage(project);
    auto store = makeStore();
    waitForIdle(*store);
    EXPECT_EQ(store->dataError(), std::optional<QString>(QString::fromUtf8(c.message)));
    EXPECT_EQ(store->syncPresentation()->localError(), store->dataError());
    EXPECT_EQ(store->syncPresentation()->syncStateCode(), QStringLiteral("ERROR"));
    EXPECT_TRUE(store->generation().isEmpty());
    EXPECT_TRUE(store->tasks().isEmpty());
    EXPECT_EQ(store->snapshotApplyCount(), 0);
    EXPECT_FALSE(store->config().empty()); // shown with the error
}

INSTANTIATE_TEST_SUITE_P(
    Documents, DataErrorTest,
    ::testing::Values(
        DataErrorCase{"school_state_missing", Json{{"omit", {"school_state.json"}}}, {}, "暂时无法读取课程数据，请刷新重试。"},
        DataErrorCase{"day_plan_corrupt", Json{{"corrupt", {"daily_quests.json"}}}, {}, "暂时无法读取课程数据，请刷新重试。"},
        DataErrorCase{"completion_records_corrupt", Json{{"corrupt", {"task_completion.json"}}}, {},
                      "本地课表或任务记录暂时无法读取，已保留原文件；请重新同步或检查文件。"},
        DataErrorCase{"timetable_corrupt", Json{{"timetable", true}},
                      [](const TempProject& p) { p.writeFile(QStringLiteral("data/personal_schedule.json"), "{\"meetings\": ["); },
                      "本地课表或任务记录暂时无法读取，已保留原文件；请重新同步或检查文件。"},
        DataErrorCase{"confirmed_timetable_empty", Json{{"timetable", true}},
                      [](const TempProject& p) { p.writeDocument(QStringLiteral("personal_schedule.json"), Json::object()); },
                      "已确认的个人课表暂时无法读取，请检查本地课表。"}),
    [](const ::testing::TestParamInfo<DataErrorCase>& info) { return std::string(info.param.name); });

TEST_F(WhistleStoreTest, ABrokenReloadKeepsTheLastGoodSnapshotAndShowsItsError)
{
    ASSERT_TRUE(runStandIn().succeeded());
    auto store = makeStore();
    waitForIdle(*store);
    const TaskList tasks = store->tasks();
    ASSERT_FALSE(tasks.isEmpty());
    // Select a task, then damage the documents: the load yields no snapshot.
    store->setSelectedTask(tasks.front());
    project.writeFile(QStringLiteral("data/task_completion.json"), "not json");
    loadAndWait(*store);
    EXPECT_EQ(store->tasks(), tasks);
    EXPECT_TRUE(store->dataError());
    EXPECT_EQ(store->snapshotApplyCount(), 1);
    EXPECT_EQ(store->selectedTask(), std::optional<TaskItem>(tasks.front()));
}

TEST_F(WhistleStoreTest, DocumentsOfAnotherOwnerAreIgnored)
{
    ASSERT_TRUE(runStandIn().succeeded());
    for (const char* name : {"task_completion.json", "external_grade_state.json", "academic_task_history.json"}) {
        Json document = project.readJson(QStringLiteral("data/") + QString::fromUtf8(name));
        document["owner"] = "another-student";
        project.writeDocument(QString::fromUtf8(name), document);
    }
    auto store = makeStore();
    waitForIdle(*store);
    ASSERT_FALSE(store->generation().isEmpty());
    EXPECT_TRUE(store->completionDocument().empty());
    EXPECT_TRUE(store->externalDocument().empty());
    EXPECT_TRUE(store->historyRows().empty());
    EXPECT_EQ(store->historyWarning(), QStringLiteral("历史记录暂不可读取；当前任务仍可查看，原文件未改动。"));
}

TEST_F(WhistleStoreTest, DayPlanOfAnOlderSchoolStateIsNotAdopted)
{
    ASSERT_TRUE(runStandIn().succeeded());
    Json plan = project.readJson(QStringLiteral("data/daily_quests.json"));
    plan["school_state_generated_at_utc"] = "2020-01-01T00:00:00Z";
    project.writeDocument(QStringLiteral("daily_quests.json"), plan);
    auto store = makeStore();
    waitForIdle(*store);
    EXPECT_TRUE(store->generation().isEmpty());
    EXPECT_FALSE(store->dataError());
    EXPECT_EQ(store->snapshotApplyCount(), 0);
}

TEST_F(WhistleStoreTest, SetupIsNeededUntilTheConfigurationSaysComplete)
{
    ASSERT_TRUE(runStandIn().succeeded());
    for (const Json& setup : {Json("true"), Json(false)}) {
        writeSetUpConfig(Json{{"setup_complete", setup}});
        auto store = makeStore();
        EXPECT_TRUE(store->setupNeeded());
        waitForIdle(*store);
        EXPECT_TRUE(store->setupNeeded());
        EXPECT_TRUE(store->tasks().isEmpty());
    }
    // Complete, but no token and no reusable connection.
    writeSetUpConfig(Json::object());
    QFile::remove(project.filePath(QStringLiteral("secrets/canvas_token")));
    auto store = makeStore();
    waitForIdle(*store);
    EXPECT_TRUE(store->setupNeeded());
}

TEST_F(WhistleStoreTest, ReadOnlyProjectLoadsOnceAndStartsNothing)
{
    ASSERT_TRUE(runStandIn().succeeded());
    writeSetUpConfig(Json{{"daily_writes_enabled", false}});
    auto store = makeStore();
    waitForIdle(*store);
    EXPECT_FALSE(store->generation().isEmpty());
    EXPECT_FALSE(store->usage());
    EXPECT_FALSE(store->hasCoverageTimer());
    EXPECT_FALSE(store->hasWatcherTimer());
    EXPECT_FALSE(store->hasWakeObserver());
    EXPECT_FALSE(store->hasExternalController());
    EXPECT_EQ(clock.activeTimerCount(), 0);
    EXPECT_EQ(usageLog->created, 0);
    clock.advance(900s);
    EXPECT_EQ(store->autoSyncRequests().size(), 0);
    EXPECT_EQ(controllerLog->backgroundChecks, 0);
}

TEST_F(WhistleStoreTest, DesktopLaunchArmsEveryTimer)
{
    ASSERT_TRUE(runStandIn().succeeded());
    auto store = makeStore({QStringLiteral("/opt/Fernwhistle"), QStringLiteral("-x"), QStringLiteral("external-connect")});
    waitForIdle(*store);
    ASSERT_TRUE(store->usage());
    EXPECT_EQ(usageLog->created, 1);
    EXPECT_EQ(controllerLog->timerArmed, 1);
    EXPECT_TRUE(store->hasWatcherTimer());

    clock.advance(3s);
    EXPECT_EQ(store->autoSyncRequests(), QStringList{QStringLiteral("foreground")}); // three seconds after start
    ASSERT_TRUE(wakeHandler);
    wakeHandler();
    EXPECT_EQ(store->autoSyncRequests().last(), QStringLiteral("wake"));
    clock.advance(57s);
    EXPECT_EQ(store->autoSyncRequests().size(), 3); // the first 60-second tick
    EXPECT_EQ(controllerLog->backgroundChecks, 0);
    clock.advance(30s);
    EXPECT_EQ(controllerLog->backgroundChecks, 1); // 90 seconds after start
    clock.advance(810s);
    EXPECT_EQ(store->autoSyncRequests().size(), 17);
    EXPECT_EQ(controllerLog->backgroundChecks, 1);
}

// A sign-in of the controller ends before the program goes: the quit asks
// the controller once, after telling the views; a store that made no
// controller makes none for it. The desktop start asks the controller to
// end a sign-in an earlier run left; a check run does not.
TEST_F(WhistleStoreTest, AQuitEndsTheControllersSignIn)
{
    ASSERT_TRUE(runStandIn().succeeded());
    auto checking = makeStore({QStringLiteral("Fernwhistle"), QStringLiteral("--test-refresh")});
    auto desktop = makeStore();
    waitForIdle(*checking);
    waitForIdle(*desktop);
    ASSERT_TRUE(desktop->hasExternalController());
    EXPECT_EQ(controllerLog->leftSignInsEnded, 1);
    EXPECT_TRUE(controllerLog->actions.isEmpty());
    QStringList told;
    for (WhistleStore* store : {checking.get(), desktop.get()})
        QObject::connect(store, &WhistleStore::quitting, store, [&] { told.append(controllerLog->actions.join(' ') + "|views"); });
    ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
    EXPECT_EQ(told, QStringList({QStringLiteral("|views"), QStringLiteral("|views")}));
    EXPECT_EQ(controllerLog->actions, QStringList({QStringLiteral("quit")}));
    EXPECT_FALSE(checking->hasExternalController());
}

TEST_F(WhistleStoreTest, CheckOptionsRunWithoutAutomaticSyncs)
{
    ASSERT_TRUE(runStandIn().succeeded());
    struct Case {
        QStringList arguments;
        bool automatic;
    };
    const Case cases[] = {
        {{QStringLiteral("Fernwhistle"), QStringLiteral("--test-refresh")}, false},
        {{QStringLiteral("Fernwhistle"), QStringLiteral("--beta-ui-check")}, false},
        {{QStringLiteral("Fernwhistle"), QStringLiteral("--external-connect")}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        auto store = makeStore(c.arguments);
        waitForIdle(*store);
        EXPECT_TRUE(store->hasCoverageTimer());
        EXPECT_EQ(store->hasWatcherTimer(), c.automatic);
        EXPECT_EQ(store->hasExternalController(), c.automatic);
        EXPECT_EQ(store->hasWakeObserver(), c.automatic);
    }
}

TEST_F(WhistleStoreTest, CoverageTickReloadsOnlyWhileNoSyncIsBusy)
{
    ASSERT_TRUE(runStandIn().succeeded());
    auto store = makeStore({QStringLiteral("Fernwhistle"), QStringLiteral("--test-refresh")});
    waitForIdle(*store);
    QSignalSpy finished(store.get(), &WhistleStore::loadFinished);
    clock.advance(10s);
    EXPECT_TRUE(store->loading());
    ASSERT_TRUE(finished.wait(kWaitMs));

    store->setBusy(true);
    clock.advance(10s);
    EXPECT_FALSE(store->loading());
}

TEST_F(WhistleStoreTest, ReleasedStoreIgnoresLaterTicks)
{
    ASSERT_TRUE(runStandIn().succeeded());
    auto store = makeStore();
    waitForIdle(*store);
    ASSERT_TRUE(wakeHandler);
    store.reset();
    EXPECT_EQ(clock.activeTimerCount(), 0);
    EXPECT_FALSE(wakeHandler); // the wake observer went with the store
    clock.advance(900s); // nothing fires into a dead store
    EXPECT_EQ(controllerLog->backgroundChecks, 0);
}

TEST_F(WhistleStoreTest, SelectingAnotherTaskCountsAnActiveDay)
{
    ASSERT_TRUE(runStandIn().succeeded());
    auto store = makeStore();
    waitForIdle(*store);
    ASSERT_GE(store->tasks().size(), 2);
    store->setSelectedTask(store->tasks().at(0));
    store->setSelectedTask(store->tasks().at(0));
    EXPECT_EQ(usageLog->activeDays, 1);
    store->setSelectedTask(store->tasks().at(1));
    EXPECT_EQ(usageLog->activeDays, 2);
}

TEST_F(WhistleStoreTest, SyncProcessEndsWithALoadOfWhatTheEngineWrote)
{
    auto store = makeStore({QStringLiteral("Fernwhistle"), QStringLiteral("--test-refresh")});
    waitForIdle(*store);
    EXPECT_TRUE(store->generation().isEmpty());
    std::optional<bool> result;
    ASSERT_TRUE(store->launchSyncProcess({QStringLiteral("--run-source"), QStringLiteral("app"), QStringLiteral("--sync-mode"), QStringLiteral("fast")},
                                         false, false, [&result](bool ok) { result = ok; }));
    EXPECT_TRUE(store->hasSyncProcess());
    EXPECT_FALSE(store->launchSyncProcess({QStringLiteral("--run-source"), QStringLiteral("app")}, false, false, {}));
    ASSERT_TRUE(QTest::qWaitFor([&result] { return result.has_value(); }, kWaitMs));
    EXPECT_TRUE(*result);
    EXPECT_FALSE(store->hasSyncProcess());
    // The completion ran after the load of the new documents.
    EXPECT_FALSE(store->generation().isEmpty());
    EXPECT_FALSE(store->tasks().isEmpty());
}

TEST_F(WhistleStoreTest, ReleasedStoreIgnoresTheExitOfItsSync)
{
    auto store = makeStore({QStringLiteral("Fernwhistle"), QStringLiteral("--test-refresh")});
    waitForIdle(*store);
    project.writeJson(QStringLiteral("scenario.json"), Json{{"delay_seconds", 0.2}});
    ScopedEnv scenario("FERNWHISTLE_STANDIN_SCENARIO", project.filePath(QStringLiteral("scenario.json")).toUtf8());
    auto called = std::make_shared<bool>(false);
    ASSERT_TRUE(store->launchSyncProcess({QStringLiteral("--run-source"), QStringLiteral("app")}, false, false,
                                         [called](bool) { *called = true; }));
    store.reset();
    // The wait for the engine ends and posts the exit to a store that is gone.
    waitForGlobalQueueIdle();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(QFile::exists(project.filePath(QStringLiteral("data/school_state.json"))));
    EXPECT_FALSE(*called);
}

// The processor time of this process (every thread), which the load's own
// work decides; wall time on a shared two-core machine mostly measures the
// other tests running beside it.
qint64 processCpuMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<qint64>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

TEST_F(WhistleStoreTest, HeavySemesterLoadsInReasonableTime)
{
    ASSERT_TRUE(runStandIn(Json{{"heavy", true}}).succeeded());
    QElapsedTimer timer;
    timer.start();
    const qint64 cpuAtStart = processCpuMs();
    auto store = makeStore();
    waitForIdle(*store);
    const qint64 cpuMs = processCpuMs() - cpuAtStart;
    EXPECT_GT(store->tasks().size(), 1000);
    EXPECT_LT(cpuMs, 30000);
    RecordProperty("heavy_load_ms", static_cast<int>(timer.elapsed()));
    RecordProperty("heavy_load_cpu_ms", static_cast<int>(cpuMs));
}

} // namespace
} // namespace fw::test
