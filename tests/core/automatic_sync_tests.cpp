// The automatic sync decision on the store's timers and wake-ups, the
// background agent probe, the outdated background copy check and the agent
// installation job.
#include "sync_fixture.h"

#include "core/platform_error.h"
#include "platform/property_list.h"
#include "temp_bundle.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <unistd.h>

namespace fw::test {
namespace {

using namespace std::chrono_literals;

class AutomaticSyncTest : public SyncStoreTest {
protected:
    std::unique_ptr<WhistleStore> desktopStore()
    {
        auto store = makeStore({QStringLiteral("Fernwhistle")});
        waitForIdle(*store);
        settle();
        return store;
    }

    // The run source the last sync wrote into its status.
    QString lastRunSource() const
    {
        return stringValue(project.readJson(QStringLiteral("data/sync_status.json")), "run_source");
    }

    // Fires the next 60-second tick and reports whether it started a sync.
    bool tickStartsASync(WhistleStore& store)
    {
        clock.advance(60s);
        const bool started = store.hasSyncProcess();
        EXPECT_FALSE(store.busy()); // automatic runs are never busy
        waitUntil([&store] { return !store.hasSyncProcess() && !store.loading(); });
        settle();
        return started;
    }
};

TEST_F(AutomaticSyncTest, NothingStartsBeforeTheFirstSnapshot)
{
    auto store = desktopStore();
    ASSERT_TRUE(store->generation().isEmpty());
    clock.advance(3s);
    EXPECT_FALSE(store->hasSyncProcess());
    EXPECT_FALSE(tickStartsASync(*store));
    ASSERT_TRUE(wakeHandler);
    wakeHandler();
    EXPECT_FALSE(store->hasSyncProcess());
}

TEST_F(AutomaticSyncTest, TimerWakeAndLaunchCheckStartFastSyncsWhenDue)
{
    ASSERT_TRUE(runStandIn().succeeded());
    auto store = desktopStore();
    ASSERT_FALSE(store->generation().isEmpty());

    // Three seconds after launch.
    clock.advance(3s);
    EXPECT_TRUE(store->hasSyncProcess());
    EXPECT_FALSE(store->busy());
    ASSERT_TRUE(waitUntil([&] { return !store->hasSyncProcess() && !store->loading(); }));
    settle();
    EXPECT_EQ(lastRunSource(), QStringLiteral("foreground"));
    EXPECT_EQ(stringValue(project.readJson(QStringLiteral("data/sync_status.json")), "sync_mode"), QStringLiteral("fast"));

    // At wake.
    ASSERT_TRUE(wakeHandler);
    wakeHandler();
    EXPECT_TRUE(store->hasSyncProcess());
    ASSERT_TRUE(waitUntil([&] { return !store->hasSyncProcess() && !store->loading(); }));
    settle();
    EXPECT_EQ(lastRunSource(), QStringLiteral("wake"));

    // Each refusal is silent and leaves the next tick free to start.
    store->setSetupNeeded(true);
    EXPECT_FALSE(tickStartsASync(*store));
    store->setSetupNeeded(false);
    store->setConnecting(true);
    EXPECT_FALSE(tickStartsASync(*store));
    store->setConnecting(false);
    writeSetUpConfig(Json{{"daily_writes_enabled", false}});
    EXPECT_FALSE(tickStartsASync(*store));
    writeSetUpConfig(Json::object());
    EXPECT_TRUE(tickStartsASync(*store));
    EXPECT_EQ(lastRunSource(), QStringLiteral("foreground"));
    EXPECT_FALSE(store->error());
}

TEST_F(AutomaticSyncTest, RunningSyncKeepsTicksFromStartingAnother)
{
    ASSERT_TRUE(runStandIn().succeeded());
    auto store = makeStore({QStringLiteral("Fernwhistle")});
    waitForIdle(*store);
    std::optional<bool> result;
    store->startEngineSync(false, false, QStringLiteral("app"), [&](bool ok) { result = ok; });
    ASSERT_TRUE(store->hasSyncProcess());
    clock.advance(60s);
    wakeHandler();
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    // A second engine run beside the first would have met the lock (75).
    EXPECT_TRUE(*result);
    EXPECT_FALSE(store->error());
}

struct ProbeCase {
    const char* label;
    std::optional<int> status;
    bool enabled;
};

TEST_F(AutomaticSyncTest, AgentProbePrintsTheLabelledTarget)
{
    const ProbeCase cases[] = {
        {"local.fernwhistle.beta.sync", 0, true},
        {"local.fernwhistle.beta.sync", 113, false},
        {"local.fernwhistle.beta.sync", std::nullopt, false}, // no service manager
    };
    ASSERT_TRUE(runStandIn().succeeded());
    auto store = makeStore({QStringLiteral("Fernwhistle"), QStringLiteral("--test-refresh")});
    waitForIdle(*store);
    settle();
    for (const ProbeCase& c : cases) {
        SCOPED_TRACE(c.label);
        Json config = store->config();
        config["launch_agent_label"] = c.label;
        store->setConfig(config);
        store->setAutomaticEnabled(!c.enabled);
        agents.commands.clear();
        agents.answer = [status = c.status](const QStringList&) { return status; };
        bool done = false;
        store->refreshAutomaticStatus([&done] { done = true; });
        ASSERT_TRUE(waitUntil([&done] { return done; }));
        EXPECT_EQ(store->automaticEnabled(), c.enabled);
        ASSERT_EQ(agents.commands.size(), 1);
        EXPECT_EQ(agents.commands.first(),
                  (QStringList{QStringLiteral("print"), QStringLiteral("gui/%1/%2").arg(::getuid()).arg(QString::fromUtf8(c.label))}));
    }

    // No background job was ever installed: nothing to ask about.
    Json config = store->config();
    config.erase("launch_agent_label");
    for (const Json& noLabel : {Json(), Json("")}) {
        if (!noLabel.is_null())
            config["launch_agent_label"] = noLabel;
        store->setConfig(config);
        store->setAutomaticEnabled(true);
        agents.commands.clear();
        agents.answer = [](const QStringList&) { return std::optional<int>(0); };
        bool done = false;
        store->refreshAutomaticStatus([&done] { done = true; });
        ASSERT_TRUE(waitUntil([&done] { return done; }));
        EXPECT_FALSE(store->automaticEnabled());
        settle();
        EXPECT_TRUE(agents.commands.isEmpty()) << agents.commands.first().join(' ').toStdString();
    }

    // A read-only project asks nothing and reads as not enabled.
    writeSetUpConfig(Json{{"daily_writes_enabled", false}});
    store->setAutomaticEnabled(true);
    agents.commands.clear();
    bool done = false;
    store->refreshAutomaticStatus([&done] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_FALSE(store->automaticEnabled());
    settle();
    EXPECT_TRUE(agents.commands.isEmpty());
}

struct CopyCase {
    const char* name;
    Json config;
    std::optional<Json> installed; // Info.plist of the installed copy; none: no copy
    Json running;
    bool testing;
    bool outdated;
};

Json readyConfig()
{
    return Json{{"setup_complete", true}, {"auto_sync_enabled", true}};
}

Json beta(const char* version)
{
    Json info{{"CFBundleIdentifier", "local.fernwhistle.beta"}};
    if (version)
        info["CFBundleShortVersionString"] = version;
    return info;
}

TEST(BackgroundCopy, OutdatedOnlyWhenOurCopyRunsAnotherVersion)
{
    const Json running{{"CFBundleShortVersionString", "0.9.2"}};
    const CopyCase cases[] = {
        {"same_version", readyConfig(), beta("0.9.2"), running, false, false},
        {"older_copy", readyConfig(), beta("0.9.1"), running, false, true},
        {"testing", readyConfig(), beta("0.9.1"), running, true, false},
        {"setup_as_text", Json{{"setup_complete", "true"}, {"auto_sync_enabled", true}}, beta("0.9.1"), running, false, false},
        {"auto_sync_off", Json{{"setup_complete", true}}, beta("0.9.1"), running, false, false},
        {"no_copy", readyConfig(), std::nullopt, running, false, false},
        {"someone_elses_copy", readyConfig(), Json{{"CFBundleIdentifier", "org.example.other"}, {"CFBundleShortVersionString", "0.1"}},
         running, false, false},
        {"copy_without_version", readyConfig(), beta(nullptr), running, false, true},
        {"program_without_version", readyConfig(), beta("0.9.2"), Json::object(), false, true},
        {"neither_has_a_version", readyConfig(), beta(nullptr), Json::object(), false, false},
        {"version_as_number", readyConfig(), Json{{"CFBundleIdentifier", "local.fernwhistle.beta"}, {"CFBundleShortVersionString", 1}},
         Json::object(), false, false},
    };
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        ScopedEnv homeEnv("HOME", home.path().toLocal8Bit());
        ScopedEnv testingEnv("FERNWHISTLE_TESTING", c.testing ? "1" : "0");
        TempBundle bundle(c.running);
        if (c.installed) {
            const QString resources = home.path() + QStringLiteral("/.local/lib/fernwhistle/Resources");
            ASSERT_TRUE(QDir().mkpath(resources));
            QFile plist(resources + QStringLiteral("/Info.plist"));
            ASSERT_TRUE(plist.open(QIODevice::WriteOnly));
            plist.write(propertyListXml(*c.installed));
        }
        auto scratch = WhistleStore::initSnapshotStore(home.path(), QString(), StoreServices{});
        EXPECT_EQ(scratch->isBackgroundCopyOutdated(c.config), c.outdated);
    }
}

// Records installations; a chosen failure is thrown as the installer does.
struct InstallLog {
    std::atomic<int> calls = 0;
    std::atomic<bool> enabled = false;
    QString project;
    std::optional<QString> failure;
    std::function<void()> effect;
};

class InstallTest : public SyncStoreTest {
protected:
    std::unique_ptr<WhistleStore> storeWithInstaller(const QStringList& arguments, bool withInstaller = true)
    {
        StoreServices s = services(arguments);
        if (withInstaller) {
            s.installBackgroundSync = [log = install](bool enabled, const QString& project) {
                ++log->calls;
                log->enabled = enabled;
                log->project = project;
                if (log->effect)
                    log->effect();
                if (log->failure)
                    throw makeNSError(QStringLiteral("Fernwhistle"), 2, *log->failure);
            };
        }
        return std::make_unique<WhistleStore>(project.path(), s);
    }

    std::shared_ptr<InstallLog> install = std::make_shared<InstallLog>();
};

TEST_F(InstallTest, OutdatedCopyIsReinstalledAtLaunch)
{
    ASSERT_TRUE(runStandIn().succeeded());
    QTemporaryDir home;
    ScopedEnv homeEnv("HOME", home.path().toLocal8Bit());
    const QString resources = home.path() + QStringLiteral("/.local/lib/fernwhistle/Resources");
    ASSERT_TRUE(QDir().mkpath(resources));
    QFile plist(resources + QStringLiteral("/Info.plist"));
    ASSERT_TRUE(plist.open(QIODevice::WriteOnly));
    plist.write(propertyListXml(Json{{"CFBundleIdentifier", "local.fernwhistle.beta"}, {"CFBundleShortVersionString", "0.0.1-old"}}));
    plist.close();
    writeSetUpConfig(Json{{"auto_sync_enabled", true}});

    auto store = storeWithInstaller({QStringLiteral("Fernwhistle"), QStringLiteral("--test-refresh")});
    ASSERT_TRUE(waitUntil([&] { return install->calls == 1 && !store->scheduleBusy(); }));
    EXPECT_TRUE(install->enabled);
    EXPECT_EQ(install->project, project.path());
}

TEST_F(InstallTest, OneInstallationAtATimeThenReloadAndProbe)
{
    ASSERT_TRUE(runStandIn().succeeded());
    auto store = storeWithInstaller({QStringLiteral("Fernwhistle"), QStringLiteral("--test-refresh")});
    waitForIdle(*store);
    settle();
    // The installer records its agent label in the configuration.
    install->effect = [this] { writeSetUpConfig(Json{{"launch_agent_label", "local.fernwhistle.beta.sync"}}); };
    agents.commands.clear();
    store->updateBackgroundSync(false);
    EXPECT_TRUE(store->scheduleBusy());
    store->updateBackgroundSync(true);
    ASSERT_TRUE(waitUntil([&] { return !store->scheduleBusy(); }));
    EXPECT_EQ(install->calls, 1);
    EXPECT_FALSE(install->enabled);
    // The probe uses the configuration the reload brought in.
    ASSERT_TRUE(waitUntil([&] { return !agents.commands.isEmpty(); }));
    EXPECT_EQ(agents.commands.last().last(), QStringLiteral("gui/%1/local.fernwhistle.beta.sync").arg(::getuid()));
    EXPECT_FALSE(store->error());
}

TEST_F(InstallTest, FailureShowsItsMessageAndReprobes)
{
    ASSERT_TRUE(runStandIn().succeeded());
    auto store = storeWithInstaller({QStringLiteral("Fernwhistle"), QStringLiteral("--test-refresh")});
    waitForIdle(*store);
    settle();
    install->failure = QStringLiteral("无法安装自动同步。");
    store->setAutomaticEnabled(true);
    agents.answer = [](const QStringList&) { return std::optional<int>(4); };
    store->updateBackgroundSync(true);
    ASSERT_TRUE(waitUntil([&] { return !store->scheduleBusy(); }));
    EXPECT_EQ(store->error(), std::optional<QString>(QStringLiteral("无法安装自动同步。")));
    ASSERT_TRUE(waitUntil([&] { return !store->automaticEnabled(); }));
}

TEST_F(InstallTest, WithoutAnInstallerNothingIsInstalledAndNothingSaid)
{
    ASSERT_TRUE(runStandIn().succeeded());
    auto store = storeWithInstaller({QStringLiteral("Fernwhistle"), QStringLiteral("--test-refresh")}, false);
    waitForIdle(*store);
    store->updateBackgroundSync(true);
    EXPECT_TRUE(store->scheduleBusy());
    ASSERT_TRUE(waitUntil([&] { return !store->scheduleBusy(); }));
    EXPECT_FALSE(store->error());
}

} // namespace
} // namespace fw::test
