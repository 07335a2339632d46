// Engine syncs against the stand-in: the message of a failed user sync, the
// busy state, what a success asks for afterwards, automatic runs, refusals,
// a failed launch, and the sync status and coverage observations.
#include "sync_fixture.h"

#include "core/store/sync_runs.h"
#include "language_fixture.h"
#include "temp_bundle.h"

#include <unistd.h>

namespace fw::test {
namespace {

using namespace std::chrono_literals;

const char* const kBusy = "已有同步正在进行，请稍后刷新。";
const char* const kAuthorization = "Canvas 授权不可用，请在设置中查看有效期。";
const char* const kNetwork = "网络或 Canvas 暂时不可用，请稍后重试。";
const char* const kGeneric = "同步未完成，请稍后重试。";

struct MessageCase {
    int status;
    const char* output;
    const char* message;
};

TEST(SyncFailureMessage, FirstMatchingRuleDecides)
{
    const auto chinese = pinnedLanguage(UILanguage::Chinese);
    const MessageCase cases[] = {
        {75, "HTTP 401 token rejected", kBusy},
        {1, "GET /api/v1/courses -> status 401 Unauthorized", kAuthorization},
        {1, "403", kAuthorization},
        {1, "Invalid Access TOKEN", kAuthorization},
        {1, "401 and then a curl timeout", kAuthorization},
        {1, "curl: (6) Could not resolve host", kNetwork},
        {1, "read TIMEOUT after 30s", kNetwork},
        {1, "4O1 looks like a status but is not", kGeneric},
        {1, "", kGeneric},
        {-1, "Traceback (most recent call last)", kGeneric},
    };
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.output);
        EXPECT_EQ(syncFailureMessage(c.status, QString::fromUtf8(c.output), *chinese), QString::fromUtf8(c.message));
    }
}

TEST(SyncFailureMessage, IncompleteConfigurationFollowsTheInterfaceLanguage)
{
    const QString output = QStringLiteral("config.json 缺少必要字段：项目配置不存在或无法读取。token");
    const auto chinese = pinnedLanguage(UILanguage::Chinese);
    const auto english = pinnedLanguage(UILanguage::English);
    EXPECT_TRUE(syncFailureMessage(1, output, *chinese).startsWith(QStringLiteral("保存的连接配置不完整。")));
    EXPECT_TRUE(syncFailureMessage(1, output, *english).startsWith(QStringLiteral("The saved connection settings are incomplete.")));
    EXPECT_EQ(syncFailureMessage(75, output, *english), QString::fromUtf8(kBusy));
}

// Names an incident for sources that wait on the student's consent, as the
// usage store of the product services does for that state.
class ConsentUsage final : public BetaUsageStore {
public:
    void markFirstValueStart(bool, bool, const QDateTime&) override {}
    void recordUsageEvent(int, const QDateTime&, const AcademicCalendar&) override {}
    std::optional<QString> incidentReason(const QStringList& codes, bool manual) const override
    {
        if (manual)
            return QStringLiteral("manual_verification_required");
        if (codes.contains(QStringLiteral("consent_required")))
            return QStringLiteral("consent_required");
        return std::nullopt;
    }
    void recordSyncEvents(const QList<BetaCoverageObservation>& observations, const QDateTime&) override
    {
        recorded.append(observations);
    }
    void update(bool first, bool second, const QDateTime&) override { updates.append({first, second}); }

    QList<QList<BetaCoverageObservation>> recorded;
    QList<std::pair<bool, bool>> updates;
};

TEST(CoverageObservations, KeysReasonsAndResolution)
{
    const Json status{{"task_source_coverage",
                       {{"courses",
                         Json::array({Json{{"academic_sources",
                                            Json::array({Json{{"course_id", 42}, {"source_id", ""}, {"source", "gradescope"},
                                                              {"task_state", "COVERED"}},
                                                         Json{{"source_id", "webwork-1"}, {"connection_state", "connected"}},
                                                         Json{{"course_id", 7}, {"source_id", "mm"}, {"connection_state", "Connected"}},
                                                         Json{{"course_id", "7"}, {"source_id", "consent"},
                                                              {"task_state", "consent_required"}, {"state", "covered"}},
                                                         Json{{"course_id", 7}, {"source_id", "manual"}, {"state", "covered_by_fallback"},
                                                              {"human_action_required", true},
                                                              {"manual_verification_required", true}},
                                                         Json{{"course_id", 7}, {"source_id", "half"}, {"state", "covered_by_generic_reader"},
                                                              {"human_action_required", true},
                                                              {"manual_verification_required", 1}}})}},
                                      Json("not a course")})}}}};
    ConsentUsage usage;
    const QList<BetaCoverageObservation> observations = coverageObservations(status, usage);
    const QList<BetaCoverageObservation> expected{
        {QStringLiteral("42|gradescope"), std::nullopt, true},
        {QStringLiteral("0|webwork-1"), std::nullopt, true},
        {QStringLiteral("7|mm"), std::nullopt, false},
        {QStringLiteral("0|consent"), QStringLiteral("consent_required"), false},
        {QStringLiteral("7|manual"), QStringLiteral("manual_verification_required"), false},
        {QStringLiteral("7|half"), std::nullopt, true},
    };
    EXPECT_EQ(observations, expected);
    EXPECT_TRUE(coverageObservations(Json::object(), usage).isEmpty());
    EXPECT_EQ(lowercasedValues({"a", "b", "c"}, Json{{"a", "MiXed"}, {"b", 3}}),
              (QStringList{QStringLiteral("mixed"), QString(), QString()}));
}

class SyncRunTest : public SyncStoreTest {};

TEST_F(SyncRunTest, UserSyncIsBusyUntilItsDocumentsAreLoadedAndThenAsksForTheExternalCheck)
{
    writeSetUpConfig(Json{{"launch_agent_label", "local.fernwhistle.beta.sync"}});
    auto store = syncedStore();
    ASSERT_TRUE(store->automaticEnabled()); // the first load's probe
    store->setAutomaticEnabled(false);
    agents.commands.clear();
    store->setError(QStringLiteral("an older message"));
    const int activeDays = usageLog->activeDays;

    std::optional<bool> result;
    int answers = 0;
    store->startEngineSync(true, false, QStringLiteral("app"), [&](bool ok) {
        result = ok;
        ++answers;
    });
    EXPECT_TRUE(store->busy());
    EXPECT_TRUE(store->fullSyncRunning());
    EXPECT_TRUE(store->syncPresentation()->active());
    EXPECT_FALSE(store->error());
    EXPECT_TRUE(store->hasSyncProcess());
    EXPECT_EQ(usageLog->activeDays, activeDays + 1);

    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(*result);
    EXPECT_FALSE(store->busy());
    EXPECT_FALSE(store->fullSyncRunning());
    EXPECT_FALSE(store->syncPresentation()->active());
    EXPECT_FALSE(store->error());
    EXPECT_EQ(store->justSynced(), std::optional<QDateTime>(clock.now()));
    EXPECT_FALSE(store->hasSyncProcess());
    EXPECT_EQ(controllerLog->backgroundChecks, 0); // asked on the next turn of the main queue
    ASSERT_TRUE(waitUntil([&] { return controllerLog->backgroundChecks == 1; }));

    // A full sync re-probes the background agent; the status it wrote is shown.
    ASSERT_TRUE(waitUntil([&] { return store->automaticEnabled(); }));
    ASSERT_FALSE(agents.commands.isEmpty());
    EXPECT_EQ(agents.commands.first(),
              (QStringList{QStringLiteral("print"), QStringLiteral("gui/%1/local.fernwhistle.beta.sync").arg(::getuid())}));
    ASSERT_TRUE(waitUntil([&] { return store->syncPresentation()->health() == QStringLiteral("READY_WITH_LIMITATIONS")
                                       || store->syncPresentation()->health() == QStringLiteral("READY"); }));
    EXPECT_TRUE(store->syncPresentation()->lastSuccess());
    EXPECT_FALSE(store->syncPresentation()->details().empty());

    // A fast sync does not probe.
    agents.commands.clear();
    result.reset();
    store->startEngineSync(false, false, QStringLiteral("app"), [&](bool ok) { result = ok; });
    EXPECT_FALSE(store->fullSyncRunning());
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    settle();
    EXPECT_TRUE(agents.commands.isEmpty());
    EXPECT_EQ(answers, 1);
}

// The shared interface language, pinned for one test.
class SharedLanguage {
public:
    explicit SharedLanguage(UILanguage language) : m_preference(pinnedLanguage(language))
    {
        UILanguagePreference::setSharedForTesting(m_preference.get());
    }
    ~SharedLanguage() { UILanguagePreference::setSharedForTesting(nullptr); }

private:
    std::unique_ptr<UILanguagePreference> m_preference;
};

struct FailureCase {
    const char* name;
    Json scenario;
    const char* message; // nullptr: success
};

class SyncFailureTest : public SyncStoreTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SyncFailureTest, MessageFollowsStatusAndOutputAfterTheReload)
{
    const FailureCase& c = GetParam();
    const SharedLanguage language(UILanguage::Chinese);
    auto store = syncedStore();
    useScenario(c.scenario);
    const int applied = store->snapshotApplyCount();
    std::optional<bool> result;
    store->startEngineSync(false, false, QStringLiteral("app"), [&](bool ok) { result = ok; });
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    settle();

    EXPECT_FALSE(store->busy());
    EXPECT_GT(store->snapshotApplyCount(), applied); // the documents the run wrote were loaded first
    if (c.message) {
        EXPECT_FALSE(*result);
        EXPECT_EQ(store->error(), std::optional<QString>(QString::fromUtf8(c.message)));
        EXPECT_FALSE(store->justSynced());
        EXPECT_EQ(controllerLog->backgroundChecks, 0);
    } else {
        EXPECT_TRUE(*result);
        EXPECT_FALSE(store->error());
        EXPECT_TRUE(store->justSynced());
        EXPECT_EQ(controllerLog->backgroundChecks, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    StandIn, SyncFailureTest,
    ::testing::Values(
        FailureCase{"another_sync", Json{{"exit_status", 75}, {"output", "HTTP 401"}}, kBusy},
        FailureCase{"unauthorised", Json{{"exit_status", 1}, {"output", "HTTP 401 token rejected"}}, kAuthorization},
        FailureCase{"forbidden", Json{{"exit_status", 1}, {"output", "status=403"}}, kAuthorization},
        FailureCase{"token_in_any_case", Json{{"exit_status", 1}, {"output", "Canvas Token expired"}}, kAuthorization},
        FailureCase{"curl", Json{{"exit_status", 1}, {"output", "curl: (28) Operation timed out"}}, kNetwork},
        FailureCase{"timeout_in_capitals", Json{{"exit_status", 1}, {"output", "READ TIMEOUT"}}, kNetwork},
        FailureCase{"anything_else", Json{{"exit_status", 3}, {"output", "engine crashed"}}, kGeneric},
        FailureCase{"success_mentioning_401", Json{{"output", "fetched 401 items"}}, nullptr}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(SyncRunTest, AutomaticRunsNeverSpeakButClearAMessageOnSuccess)
{
    auto store = syncedStore();
    store->setError(QStringLiteral("an older message"));

    useScenario(Json{{"exit_status", 1}, {"output", "HTTP 401"}});
    std::optional<bool> result;
    store->startEngineSync(false, true, QStringLiteral("foreground"), [&](bool ok) { result = ok; });
    EXPECT_FALSE(store->busy());
    EXPECT_FALSE(store->syncPresentation()->active());
    EXPECT_TRUE(store->hasSyncProcess());
    // A user request while it runs is refused although nothing looks busy.
    std::optional<bool> refused;
    store->startEngineSync(false, false, QStringLiteral("app"), [&](bool ok) { refused = ok; });
    EXPECT_EQ(refused, std::optional<bool>(false));
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(*result);
    EXPECT_EQ(store->error(), std::optional<QString>(QStringLiteral("an older message")));

    clearScenario();
    result.reset();
    store->startEngineSync(false, true, QStringLiteral("wake"), [&](bool ok) { result = ok; });
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    settle();
    EXPECT_TRUE(*result);
    EXPECT_FALSE(store->error());
    EXPECT_FALSE(store->justSynced());
    EXPECT_EQ(controllerLog->backgroundChecks, 0);
}

TEST_F(SyncRunTest, ReadOnlyProjectOnlyReloads)
{
    auto store = syncedStore();
    writeSetUpConfig(Json{{"daily_writes_enabled", false}});
    const int activeDays = usageLog->activeDays;
    std::optional<bool> result;
    store->startEngineSync(true, false, QStringLiteral("app"), [&](bool ok) { result = ok; });
    EXPECT_FALSE(store->hasSyncProcess());
    EXPECT_FALSE(store->busy());
    EXPECT_TRUE(store->loading());
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(*result);
    EXPECT_EQ(usageLog->activeDays, activeDays);
}

TEST_F(SyncRunTest, BusyStoreRefusesButStillCountsTheRequest)
{
    auto store = syncedStore();
    store->setBusy(true);
    const int activeDays = usageLog->activeDays;
    std::optional<bool> result;
    store->startEngineSync(false, false, QStringLiteral("app"), [&](bool ok) { result = ok; });
    EXPECT_EQ(result, std::optional<bool>(false));
    EXPECT_FALSE(store->hasSyncProcess());
    EXPECT_EQ(usageLog->activeDays, activeDays + 1);
}

TEST_F(SyncRunTest, EngineThatCannotStartShowsTheLaunchMessage)
{
    ASSERT_TRUE(runStandIn().succeeded());
    // A bundle without the interpreter and the engine.
    TempBundle bundle(Json{{"CFBundleShortVersionString", "1.0"}});
    auto store = makeStore({QStringLiteral("Fernwhistle"), QStringLiteral("--test-refresh")});
    waitForIdle(*store);
    loadAndWait(*store); // queued behind the first load's status read
    settle();
    ASSERT_FALSE(store->generation().isEmpty());
    std::optional<bool> result;
    store->startEngineSync(true, false, QStringLiteral("app"), [&](bool ok) { result = ok; });
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(*result);
    EXPECT_EQ(store->error(), std::optional<QString>(QStringLiteral("无法启动同步，请重新打开应用后重试。")));
    EXPECT_EQ(store->syncPresentation()->health(), QStringLiteral("ERROR"));
    EXPECT_FALSE(store->syncPresentation()->active());
    EXPECT_FALSE(store->busy());
    EXPECT_FALSE(store->fullSyncRunning());
    EXPECT_FALSE(store->hasSyncProcess());

    // An automatic run that cannot start says nothing.
    store->setError(std::nullopt);
    result.reset();
    store->startEngineSync(false, true, QStringLiteral("foreground"), [&](bool ok) { result = ok; });
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(store->error());
    EXPECT_EQ(store->syncPresentation()->health(), QStringLiteral("ERROR"));
}

TEST_F(SyncRunTest, SyncStatusIsPublishedAndItsCoverageRecorded)
{
    auto usage = std::make_shared<ConsentUsage>();
    StoreServices s = services({QStringLiteral("Fernwhistle"), QStringLiteral("--test-refresh")});
    s.makeUsageStore = [usage](const QString&, const QString&, const QString&) { return usage; };
    project.writeDocument(QStringLiteral("sync_status.json"),
                          Json{{"last_success_at", "2026-09-14T08:30:00Z"},
                               {"health", "READY"},
                               {"task_source_coverage",
                                {{"courses", Json::array({Json{{"academic_sources",
                                                                Json::array({Json{{"course_id", 42},
                                                                                  {"source", "gradescope"},
                                                                                  {"task_state", "consent_required"}}})}}})}}}});
    auto store = std::make_unique<WhistleStore>(project.path(), s);
    // The first load's completion refreshes the status.
    ASSERT_TRUE(waitUntil([&] { return !usage->recorded.isEmpty(); }));
    EXPECT_EQ(store->syncPresentation()->health(), QStringLiteral("READY"));
    EXPECT_EQ(store->syncPresentation()->lastSuccess(),
              std::optional<QDateTime>(QDateTime(QDate(2026, 9, 14), QTime(8, 30), QTimeZone::utc())));
    EXPECT_EQ(usage->recorded.last(),
              (QList<BetaCoverageObservation>{{QStringLiteral("42|gradescope"), QStringLiteral("consent_required"), false}}));
    EXPECT_EQ(usage->updates.last(), std::make_pair(false, true));

    // A malformed status changes nothing.
    project.writeFile(QStringLiteral("data/sync_status.json"), "{\"health\": ");
    const qsizetype recorded = usage->recorded.size();
    store->refreshTaskSourceCoverage();
    loadAndWait(*store); // runs after the status read on the load queue
    settle();
    EXPECT_EQ(store->syncPresentation()->health(), QStringLiteral("READY"));
    EXPECT_EQ(usage->recorded.size(), recorded);
}

} // namespace
} // namespace fw::test
